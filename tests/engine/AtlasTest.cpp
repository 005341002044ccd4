// The atlas: frames read from XML property lists (format 2 and format 3 key
// names), drawn by sprites with rotation and trimming undone, and bad input
// (garbage, missing files, frames off the texture) refused without a crash.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrameCache;
using engine::Vec2;
using testing_support::sameColor;

// Unlike each of the picture colours below, so a sample of it shows that nothing was drawn there.
const Color kBackground(40, 60, 80);
const Color kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// One frame as the tests describe it. The same value is written into a list by plistFor() and
// later compared with what the cache read back.
struct FrameSpec {
    std::string name;
    Rect rect;  // in the texture, with the frame's own (unrotated) width and height
    // When set, the frame takes up height × width in the texture: a 160 × 80 rect covers 80 × 160
    // texels from the same origin.
    bool rotated = false;
    // How far the trimmed picture's centre lies from the centre of the untrimmed one, with y
    // pointing up.
    Vec2 offset;
    // Size before trimming. Tests that leave it out expect the frame to count as untrimmed, with
    // the size of its rect.
    Size source;
};

// Writes a rect in the list's nested form, so Rect(32, 0, 160, 80) becomes "{{32,0},{160,80}}".
// Fractions are cut off, so specs should use whole numbers to compare equal after reading.
std::string rectText(const Rect& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    return "{{" + n(r.minX()) + "," + n(r.minY()) + "},{" + n(r.size.width) + "," + n(r.size.height) + "}}";
}

std::string pairText(float a, float b) {
    return "{" + std::to_string(static_cast<int>(a)) + "," + std::to_string(static_cast<int>(b)) + "}";
}

// A property list has no nesting between a key and its value: the value is simply the element that
// follows the key.
std::string entry(const char* key, const std::string& value) {
    return "<key>" + std::string(key) + "</key><string>" + value + "</string>\n";
}

// Booleans are written as an empty element named true or false, not as a string, so entry() cannot
// serve for them.
std::string flag(const char* key, bool value) {
    return "<key>" + std::string(key) + "</key>" + (value ? "<true/>" : "<false/>") + "\n";
}

// A property list in the key names of format 2 or 3.
std::string plistFor(const std::vector<FrameSpec>& frames, int format, const std::string& textureFile = "") {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n";
    // Names go into the XML unescaped, so a spec's name must not contain characters such as & or
    // <.
    for (const FrameSpec& f : frames) {
        text += "<key>" + f.name + "</key><dict>\n";
        // Both branches carry the same facts under different key names. A format other than 3 gets
        // the format 2 names.
        if (format == 3) {
            text += entry("spriteSize", pairText(f.rect.size.width, f.rect.size.height));
            text += entry("spriteOffset", pairText(f.offset.x, f.offset.y));
            text += entry("spriteSourceSize", pairText(f.source.width, f.source.height));
            text += entry("textureRect", rectText(f.rect));
            text += flag("textureRotated", f.rotated);
        } else {
            text += entry("frame", rectText(f.rect));
            text += entry("offset", pairText(f.offset.x, f.offset.y));
            text += flag("rotated", f.rotated);
            text += entry("sourceSize", pairText(f.source.width, f.source.height));
        }
        text += "</dict>\n";
    }
    text += "</dict>\n<key>metadata</key><dict>\n<key>format</key><integer>" + std::to_string(format) +
            "</integer>\n";
    // Left out entirely when no name is given, which makes the reader derive the texture from the
    // list's own name.
    if (!textureFile.empty()) text += entry("textureFileName", textureFile);
    text += entry("size", "{256,256}") + "</dict>\n</dict></plist>\n";
    return text;
}

// The test atlas, 256 × 256:
//   plain       20 × 10 red at (0, 0)
//   turned      160 × 80, stored turned a quarter clockwise in x 32..112,
//               y 0..160; unturned its quadrants are red, green (top) and
//               blue, yellow (bottom)
//   trimmed     40 × 40 green of a 128 × 128 picture, centre moved (20, 24)
//   trimmedLow  40 × 40 blue of a 128 × 128 picture, centre moved (-20, -24)
const std::vector<FrameSpec> kFrames = {
    {"plain.png", Rect(0, 0, 20, 10), false, Vec2(0, 0), Size(20, 10)},
    {"turned.png", Rect(32, 0, 160, 80), true, Vec2(0, 0), Size(160, 80)},
    {"trimmed.png", Rect(128, 0, 40, 40), false, Vec2(20, 24), Size(128, 128)},
    {"trimmedLow.png", Rect(128, 64, 40, 40), false, Vec2(-20, -24), Size(128, 128)},
};

// Paints an opaque block. Coordinates are the surface's own, with y counted down from the top,
// unlike the scene positions used when drawing.
void fill(SDL_Surface* surface, int x, int y, int w, int h, Color c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(surface, &r, SDL_MapRGBA(surface->format, c.r, c.g, c.b, 255));
}

// Draws the sheet that kFrames describes, so the two must be changed together. Returns false if
// the surface cannot be made or the file cannot be saved.
bool writeAtlasPng(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Whatever is not painted below stays fully transparent.
    SDL_FillRect(s, nullptr, 0);
    fill(s, 0, 0, 20, 10, kRed);
    // Turned clockwise, the top left quadrant goes to the top right, and so on.
    fill(s, 32, 0, 40, 80, kBlue);
    // The upright top row, red then green, becomes the right column read downwards: red at y 0..80
    // and green at y 80..160. The bottom row, blue then yellow, becomes the left column in the
    // same way.
    fill(s, 72, 0, 40, 80, kRed);
    fill(s, 32, 80, 40, 80, kYellow);
    fill(s, 72, 80, 40, 80, kGreen);
    fill(s, 128, 0, 40, 40, kGreen);
    fill(s, 128, 64, 40, 40, kBlue);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts hits of needle, resuming one character after each, so overlapping hits count too: "aa"
// occurs twice in "aaa".
size_t occurrences(const std::string& haystack, const std::string& needle) {
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

// Gives each test a temporary folder that already holds atlas.png and is on the search path, so
// tests can name files without a folder. The base SetUp() runs first.
class AtlasTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(writeAtlasPng(dir_.file("atlas.png")));
        engine::FileUtils::instance().setSearchPaths({dir_.path()});
    }

    SpriteFrameCache& cache() { return SpriteFrameCache::instance(); }

    testing_support::TempDir dir_;
};

// The parameter is the list format, so the same expectations run against both sets of key names.
class AtlasFormatTest : public AtlasTest, public ::testing::WithParamInterface<int> {};

TEST_P(AtlasFormatTest, FramesKeepRectRotationOffsetAndOriginalSize) {
    writeText(dir_.file("atlas.plist"), plistFor(kFrames, GetParam(), "atlas.png"));
    ASSERT_TRUE(cache().addFramesFromFile("atlas.plist"));
    EXPECT_EQ(cache().frameCount(), kFrames.size());
    for (const FrameSpec& expected : kFrames) {
        SCOPED_TRACE(expected.name);
        auto frame = cache().frame(expected.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->name, expected.name);
        // The rect is expected as listed even for turned.png: 160 × 80, with width and height not
        // swapped. Only the rotated flag tells that the texels lie turned.
        EXPECT_EQ(frame->rect, expected.rect);
        EXPECT_EQ(frame->rotated, expected.rotated);
        EXPECT_EQ(frame->offset, expected.offset);
        EXPECT_EQ(frame->originalSize, expected.source);
        ASSERT_NE(frame->texture, nullptr);
        EXPECT_EQ(frame->texture->width(), 256);
    }
    // Every frame shares the one texture.
    EXPECT_EQ(cache().frame("plain.png")->texture, cache().frame("turned.png")->texture);
}

INSTANTIATE_TEST_SUITE_P(Formats, AtlasFormatTest, ::testing::Values(2, 3));

// Covers two of the ways to find the texture: atlas.plist names none and falls back to atlas.png,
// while second.plist gets its texture as an argument. The format test above covers a name inside
// the list.
TEST_F(AtlasTest, TextureIsTheGivenOneOrNamedByTheListOrNamedAfterIt) {
    writeText(dir_.file("atlas.plist"), plistFor(kFrames, 2));  // names no texture
    EXPECT_TRUE(cache().addFramesFromFile("atlas.plist"));
    ASSERT_TRUE(writeAtlasPng(dir_.file("other.png")));
    writeText(dir_.file("second.plist"),
              plistFor({{"other-plain.png", Rect(0, 0, 20, 10), false, {}, {}}}, 2));
    // No second.png exists, so this can succeed only by using the argument.
    EXPECT_TRUE(cache().addFramesFromFile("second.plist", "other.png"));
    auto frame = cache().frame("other-plain.png");
    ASSERT_NE(frame, nullptr);
    // The second list must add to the cache without replacing the first: plain.png is still there,
    // with its own texture.
    EXPECT_NE(frame->texture, cache().frame("plain.png")->texture);
    // Without a source size the frame is untrimmed.
    EXPECT_EQ(frame->originalSize, Size(20, 10));
}

TEST_F(AtlasTest, RotatedAndTrimmedFramesDrawTheirPixelsInPlace) {
    writeText(dir_.file("atlas.plist"), plistFor(kFrames, 2, "atlas.png"));
    ASSERT_TRUE(cache().addFramesFromFile("atlas.plist"));
    engine::Scene& scene = runScene();
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    // Positions a sprite by its centre and hands it to the scene. The returned pointer does not
    // own it and is good for as long as the scene keeps the sprite.
    auto place = [&](const char* frame, Vec2 at) {
        auto sprite = Sprite::createWithFrame(frame);
        sprite->setPosition(at);
        return scene.addChild(std::move(sprite));
    };
    Sprite* turned = place("turned.png", Vec2(200, 600));    // box x 120..280, y 560..640
    Sprite* trimmed = place("trimmed.png", Vec2(400, 300));  // box x 336..464, y 236..364
    place("trimmedLow.png", Vec2(600, 300));                 // box x 536..664, y 236..364
    drawFrame();

    EXPECT_EQ(turned->contentSize(), Size(160, 80));
    // Scene y points up, so y 620 samples the upper half and y 580 the lower. A wrong turn or a
    // mirrored picture would put at least two colours in the wrong quadrant.
    EXPECT_TRUE(sameColor(pixelAt(160, 620), kRed));
    EXPECT_TRUE(sameColor(pixelAt(240, 620), kGreen));
    EXPECT_TRUE(sameColor(pixelAt(160, 580), kBlue));
    EXPECT_TRUE(sameColor(pixelAt(240, 580), kYellow));
    EXPECT_TRUE(sameColor(pixelAt(115, 600), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(285, 600), kBackground));
    // Five units above the box. Drawn without undoing the turn, the picture would be 80 × 160 and
    // cover y 520..680, this point included.
    EXPECT_TRUE(sameColor(pixelAt(200, 645), kBackground));

    // The trimmed pixels lie at x 400..440, y 304..344 of the untrimmed box.
    EXPECT_EQ(trimmed->contentSize(), Size(128, 128));
    // The centre of the moved pixels: 400 + 20 and 300 + 24.
    EXPECT_TRUE(sameColor(pixelAt(420, 324), kGreen));
    // This point and the next catch an offset with a flipped sign: with x flipped the pixels would
    // cover x 360..400, with y flipped y 256..296. Both points lie inside the untrimmed box, where
    // the cut-away margin must stay empty.
    EXPECT_TRUE(sameColor(pixelAt(380, 324), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(420, 290), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(450, 324), kBackground));
    // Moved the other way: x 560..600, y 256..296.
    EXPECT_TRUE(sameColor(pixelAt(580, 276), kBlue));
    // The same check for the negative offset: a flipped x would cover x 600..640 and a flipped y
    // would cover y 304..344.
    EXPECT_TRUE(sameColor(pixelAt(620, 276), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(580, 320), kBackground));
}

TEST_F(AtlasTest, MissingFramesAndFilesAreLoggedOnceAndDrawNothing) {
    engine::Scene& scene = runScene();
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    // Capturing spans loading and both draws, so a message repeated for each sprite, each attempt
    // or each drawn frame would be counted.
    testing::internal::CaptureStderr();
    Sprite* fromFrame = scene.addChild(Sprite::createWithFrame("nowhere-frame.png"));
    scene.addChild(Sprite::createWithFrame("nowhere-frame.png"));
    Sprite* fromFile = scene.addChild(Sprite::create("nowhere-file.png"));
    scene.addChild(Sprite::create("nowhere-file.png"));
    bool listRead = cache().addFramesFromFile("nowhere.plist");
    bool listReadAgain = cache().addFramesFromFile("nowhere.plist");
    // This list is well formed, but its texture does not exist. The whole list must be refused,
    // since its frames would have nothing to draw from.
    writeText(dir_.file("orphan.plist"), plistFor(kFrames, 2, "orphan.png"));
    bool orphanRead = cache().addFramesFromFile("orphan.plist");
    fromFrame->setPosition(300, 300);
    fromFile->setPosition(500, 500);
    drawFrame();
    // A second draw shows that a missing picture is not reported again with every frame.
    drawFrame();
    std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(listRead);
    EXPECT_FALSE(listReadAgain);
    EXPECT_FALSE(orphanRead);
    EXPECT_EQ(occurrences(logged, "nowhere-frame.png"), 1u) << logged;
    EXPECT_EQ(occurrences(logged, "nowhere-file.png"), 1u) << logged;
    EXPECT_EQ(occurrences(logged, "nowhere.plist"), 1u) << logged;
    EXPECT_EQ(occurrences(logged, "orphan.png"), 1u) << logged;
    EXPECT_FALSE(fromFrame->hasPicture());
    EXPECT_FALSE(fromFile->hasPicture());
    // The requested name stays readable even though no picture was found for it.
    EXPECT_EQ(fromFrame->pictureName(), "nowhere-frame.png");
    EXPECT_TRUE(sameColor(pixelAt(300, 300), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(500, 500), kBackground));
    // Also proves that orphan.plist left none of its frames behind when its texture failed to
    // load.
    EXPECT_EQ(cache().frameCount(), 0u);
}

// Names a screen builds from game data that the loaded atlas lacks (a unit
// or building type it has no picture for): nothing drawn, nothing to tap.
TEST_F(AtlasTest, FramesTheLoadedAtlasLacksDrawNothingAndTakeNoTap) {
    writeText(dir_.file("atlas.plist"), plistFor(kFrames, 2, "atlas.png"));
    ASSERT_TRUE(cache().addFramesFromFile("atlas.plist"));
    engine::Scene& scene = runScene();
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    // Messages about the missing frames are expected here. They are captured to keep the test
    // output quiet, and their text is not checked.
    testing::internal::CaptureStderr();
    Sprite* unit = scene.addChild(Sprite::createWithFrame("u0s.png"));
    Sprite* building = scene.addChild(Sprite::createWithFrame("b999.png"));
    unit->setPosition(200, 200);
    building->setPosition(400, 200);
    int fired = 0;
    auto menu = engine::Menu::create();
    menu->setPosition(600, 600);
    // The button's pictures are all missing from the atlas, so it has no size in any state.
    engine::MenuItem* button = menu->addItem(
        engine::MenuItem::create("u0s.png", "b999.png", "b999.png", [&fired](engine::Node*) { ++fired; }));
    scene.addChild(std::move(menu));
    drawFrame();
    testing::internal::GetCapturedStderr();

    for (const Sprite* sprite : {unit, building}) {
        EXPECT_FALSE(sprite->hasPicture());
        EXPECT_EQ(sprite->contentSize(), Size(0, 0));
    }
    EXPECT_EQ(button->contentSize(), Size(0, 0));
    for (Vec2 at : {Vec2(200, 200), Vec2(400, 200), Vec2(600, 600)})
        EXPECT_TRUE(sameColor(pixelAt(at.x, at.y), kBackground));
    engine::EventDispatcher& dispatcher = director_().eventDispatcher();
    // The touch lands exactly on the menu's position, where the button would be if it had a size.
    // An empty box must not be hit even at its own origin.
    dispatcher.touchBegan(Vec2(600, 600));
    dispatcher.touchEnded(Vec2(600, 600));
    EXPECT_EQ(fired, 0);
}

// One list that must be refused. The label doubles as the test's name, so it has to be unique and
// made of letters and digits.
struct BadList {
    const char* what;
    std::string plist;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as BadList.
// Failures then print the label instead of the struct's raw bytes.
void PrintTo(const BadList& list, std::ostream* out) { *out << list.what; }

class AtlasRejectTest : public AtlasTest, public ::testing::WithParamInterface<BadList> {};

TEST_P(AtlasRejectTest, NothingIsAdded) {
    testing::internal::CaptureStderr();
    // The texture is valid and 256 × 256, so a refusal can come only from the list, and the edge
    // cases below are measured against that size.
    bool added = cache().addFramesFromText(GetParam().plist, engine::Texture::solid(256, 256, 0xffffffff));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(added);
    EXPECT_EQ(cache().frameCount(), 0u);
}

// The edge cases miss by a little: 200 + 60 and 250 + 10 both reach 260 in a texture of 256. The
// rotated one is 260 wide, which becomes its height once turned. The truncated list stops inside
// the first frame's entry, after a complete rect, so a usable start is not enough. The lambda
// turns each label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    BadLists, AtlasRejectTest,
    ::testing::Values(
        BadList{"NotXml", "this is { not a property list"}, BadList{"Empty", ""},
        BadList{"Truncated", plistFor(kFrames, 2).substr(0, 300)},
        BadList{"NoFrames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        BadList{"PastTheRightEdge", plistFor({{"a", Rect(200, 0, 60, 10), false, {}, {}}}, 2)},
        BadList{"PastTheBottom", plistFor({{"a", Rect(0, 250, 10, 10), false, {}, {}}}, 3)},
        BadList{"RotatedPastTheBottom", plistFor({{"a", Rect(0, 0, 260, 10), true, {}, {}}}, 2)},
        BadList{"NegativeOrigin", plistFor({{"a", Rect(-1, 0, 10, 10), false, {}, {}}}, 2)},
        BadList{"ZeroSize", plistFor({{"a", Rect(0, 0, 0, 10), false, {}, {}}}, 2)},
        BadList{"RectMissingNumbers",
                "<plist><dict><key>frames</key><dict><key>a</key><dict><key>frame</key>"
                "<string>{{0,0},{10}}</string></dict></dict></dict></plist>"},
        BadList{"EntryNotADict",
                "<plist><dict><key>frames</key><dict><key>a</key><string>{{0,0},{10,10}}</string>"
                "</dict></dict></plist>"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AtlasTest, BadFramesAreSkippedAndTheRestKept) {
    // The rotated frame fits only turned: 50 wide and 200 high in the texture.
    std::vector<FrameSpec> frames = {
        {"good", Rect(0, 0, 10, 10), false, {}, {}},
        {"outside", Rect(250, 0, 10, 10), false, {}, {}},
        {"fitsTurned", Rect(100, 0, 200, 50), true, {}, {}},
        {"fitsOnlyTurned", Rect(100, 0, 200, 50), false, {}, {}},
    };
    testing::internal::CaptureStderr();
    // Against 256 × 256, "outside" reaches x 260 and "fitsOnlyTurned" reaches x 300. The rotated
    // frame with the same rect covers x 100..150 and y 0..200, so it fits.
    bool added = cache().addFramesFromText(plistFor(frames, 2), engine::Texture::solid(256, 256, 0xffffffff));
    std::string logged = testing::internal::GetCapturedStderr();
    // One usable frame is enough for success; AtlasRejectTest covers lists that have none.
    EXPECT_TRUE(added);
    EXPECT_TRUE(cache().hasFrame("good"));
    EXPECT_TRUE(cache().hasFrame("fitsTurned"));
    EXPECT_FALSE(cache().hasFrame("outside"));
    EXPECT_FALSE(cache().hasFrame("fitsOnlyTurned"));
    // The message has to name the skipped frame, so that a bad list can be traced to its entry.
    EXPECT_NE(logged.find("outside"), std::string::npos) << logged;
}

// A reader that searched for the next dict after a key would skip the string and give "broken" the
// rect that belongs to "fine". Each key must be paired with the element directly after it.
TEST_F(AtlasTest, AnEntryThatIsNotADictDoesNotBorrowTheNextOnesRect) {
    std::string plist =
        "<plist><dict><key>frames</key><dict>"
        "<key>broken</key><string>oops</string>"
        "<key>fine</key><dict><key>frame</key><string>{{0,0},{10,12}}</string></dict>"
        "</dict></dict></plist>";
    EXPECT_TRUE(cache().addFramesFromText(plist, engine::Texture::solid(64, 64, 0xffffffff)));
    EXPECT_FALSE(cache().hasFrame("broken"));
    ASSERT_TRUE(cache().hasFrame("fine"));
    EXPECT_EQ(cache().frame("fine")->rect, Rect(0, 0, 10, 12));
}

TEST_F(AtlasTest, NullTextureIsRefused) {
    testing::internal::CaptureStderr();
    // The same frames load in the other tests, so only the null texture can cause the refusal.
    EXPECT_FALSE(cache().addFramesFromText(plistFor(kFrames, 2), nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cache().frameCount(), 0u);
}

}  // namespace
