// ardenmark-assetgen: makes every asset of the game from the inputs kept in
// assets/src — the frame list, the palette and the catalog sources — and the
// game's fonts. Writes the atlas (sprites.png, sprites.plist), the picture
// files, buildings.json and units.json into the output folder, the sound
// effects as WAV files into the work folder, and a contact sheet of every
// picture. Exits 1 with one line naming the input at fault.

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "assetgen/Atlas.h"
#include "assetgen/Catalog.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/FrameList.h"
#include "assetgen/PictureFactory.h"
#include "assetgen/SoundSynth.h"
#include "assetgen/TextFile.h"

namespace {

using namespace assetgen;

// One string for each flag. An empty string means the flag was not given, and parseOptions relies
// on that to find missing ones, so a new field needs an entry in its table and in the usage text
// too.
struct Options {
    std::string frames, palette, buildings, units, out, work, sheet;
    FontFiles fonts;
};

// Looks each flag up in a table of pointers into `o`, so a value lands straight in its field. The
// pairs may come in any order, and a repeated flag keeps its last value.
bool parseOptions(int argc, char** argv, Options& o) {
    std::map<std::string, std::string*> flags = {{"--frames", &o.frames},
                                                 {"--palette", &o.palette},
                                                 {"--buildings", &o.buildings},
                                                 {"--units", &o.units},
                                                 {"--out", &o.out},
                                                 {"--work", &o.work},
                                                 {"--sheet", &o.sheet},
                                                 {"--serif", &o.fonts.serif},
                                                 {"--serif-bold", &o.fonts.serifBold},
                                                 {"--sans", &o.fonts.sans},
                                                 {"--sans-bold", &o.fonts.sansBold}};
    // Steps over flag and value together. The bound `i + 1 < argc` keeps argv[i + 1] a real
    // argument, so a lone last flag is not read here.
    for (int i = 1; i + 1 < argc; i += 2) {
        auto flag = flags.find(argv[i]);
        if (flag == flags.end()) return false;
        *flag->second = argv[i + 1];
    }
    // Every flag is required; one passed with an empty value counts as missing.
    for (auto& [name, value] : flags)
        if (value->empty()) return false;
    // The program name plus whole pairs gives an odd count: all eleven flags make 1 + 22 = 23. An
    // even count means a flag was left without its value.
    return argc % 2 == 1;
}

// Returns the exit code, so main can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "ardenmark-assetgen: %s\n", message.c_str());
    return 1;
}

// Draws every picture of the list into the atlas, the output folder and the
// contact sheet.
bool drawPictures(const std::vector<FrameSpec>& frames, const PictureFactory& factory, const Options& o,
                  Atlas& atlas, ContactSheet& sheet, std::string& error) {
    // Two sets, because the atlas and the output folder are separate name spaces: a name may be
    // listed once for each, but not twice for the same one.
    std::set<std::string> atlasNames, fileNames;
    for (const FrameSpec& frame : frames) {
        // insert().second is false when the name is already there. The test on the destination
        // comes first, so a name is recorded only where the picture goes.
        bool fresh = (!frame.inAtlas() || atlasNames.insert(frame.name).second) &&
                     (!frame.asFile() || fileNames.insert(frame.name).second);
        if (!fresh) {
            error = "line " + std::to_string(frame.line) + ": " + frame.name + " is listed twice";
            return false;
        }
        auto canvas = factory.paint(frame, error);
        if (!canvas) return false;
        if (frame.inAtlas()) atlas.add(frame.name, canvas->surface());
        // Picture files are written as the loop runs, so a failure at a later frame leaves the
        // earlier ones in the folder.
        if (frame.asFile() && !canvas->writePng(o.out + "/" + frame.name)) {
            error = o.out + "/" + frame.name + ": cannot be written";
            return false;
        }
        // Both is tested first, which leaves inAtlas() to tell apart only the single destinations.
        const char* where = frame.destination == Destination::Both ? "atlas + file"
                            : frame.inAtlas()                      ? "atlas"
                                                                   : "file";
        sheet.add(frame.name, where, canvas->surface());
    }
    return true;
}

bool writeSounds(const std::string& work, std::string& error) {
    // The && chain stops at the first file that fails, so later sounds are not attempted and the
    // message names just the folder.
    bool ok = SoundSynth::writeWav(work + "/click.wav", SoundSynth::click()) &&
              SoundSynth::writeWav(work + "/clank.wav", SoundSynth::clank()) &&
              SoundSynth::writeWav(work + "/building.wav", SoundSynth::building());
    if (!ok) error = work + ": the sound files cannot be written";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o))
        return fail(
            "usage: ardenmark-assetgen --frames F --palette F --buildings F --units F --serif F --serif-bold "
            "F --sans F --sans-bold F --out DIR --work DIR --sheet PNG");
    std::string error;
    Palette palette;
    Catalog catalog;
    FrameList list;
    Fonts fonts;
    // The || chain stops at the first input that fails, so `error` is reported before another load
    // can touch it. Nothing is drawn until all four have loaded.
    if (!palette.load(o.palette, error) || !catalog.load(o.buildings, o.units, error) ||
        !list.load(o.frames, error) || !fonts.load(o.fonts, error))
        return fail(error);
    PictureFactory factory(palette, fonts, catalog);
    if (!factory.checkLooks(catalog, error)) return fail(error);

    Atlas atlas;
    ContactSheet sheet(fonts);
    // The list is expanded against the catalog, so the catalog must be loaded by now. The expanded
    // list is a temporary that lasts until the call returns.
    if (!drawPictures(list.expand(catalog), factory, o, atlas, sheet, error)) return fail(error);
    // Packing comes after the last add and before the texture and plist are written.
    if (!atlas.pack(error)) return fail(error);
    if (!atlas.writeTexture(o.out + "/sprites.png") ||
        !writeTextFile(o.out + "/sprites.plist", atlas.plist("sprites.png")))
        return fail(o.out + ": the atlas cannot be written");
    if (!writeTextFile(o.out + "/buildings.json", catalog.buildingsJson()) ||
        !writeTextFile(o.out + "/units.json", catalog.unitsJson()))
        return fail(o.out + ": the catalogs cannot be written");
    if (!writeSounds(o.work, error)) return fail(error);
    if (!sheet.write(o.sheet)) return fail(o.sheet + ": cannot be written");
    // The width in this message is fixed text; only the frame count and the height are read from
    // the atlas.
    std::printf("ardenmark-assetgen: %zu atlas frames in a 2048 x %d texture\n", atlas.frames().size(),
                atlas.height());
    return 0;
}
