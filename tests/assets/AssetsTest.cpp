// The built assets against what the game needs of them: every picture of the
// generator's frame list in the atlas or beside it at its listed size, every
// picture name the client's sources spell out present, short sound effects,
// and catalogs in the game's formats that hold the types the screens rely on.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = ARDENMARK_BUILD_ASSETS;

// The repository: tests/data lies two folders below it.
fs::path sourceDir() {
#ifdef ARDENMARK_SOURCE_DIR
    return ARDENMARK_SOURCE_DIR;
#else
    return fs::path(ARDENMARK_TEST_DATA).parent_path().parent_path();
#endif
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

rapidjson::Document parseJson(const std::string& name) {
    rapidjson::Document doc;
    doc.Parse(readFile(kAssets + "/" + name).c_str());
    return doc;
}

bool isDecimalText(const rapidjson::Value& v) {
    return v.IsString() && v.GetStringLength() > 0 &&
           std::string(v.GetString()).find_first_not_of("0123456789") == std::string::npos;
}

// The type numbers of the catalogs as the build wrote them.
struct CatalogTypes {
    std::vector<int> buildings, units;
};

CatalogTypes catalogTypes() {
    CatalogTypes types;
    auto buildings = parseJson("buildings.json");
    auto units = parseJson("units.json");
    if (buildings.IsArray())
        for (const auto& b : buildings.GetArray())
            if (b.IsObject() && b.HasMember("ident") && isDecimalText(b["ident"]))
                types.buildings.push_back(std::stoi(b["ident"].GetString()));
    if (units.IsArray())
        for (const auto& u : units.GetArray())
            if (u.IsObject() && u.HasMember("ident") && u["ident"].IsInt())
                types.units.push_back(u["ident"].GetInt());
    return types;
}

// The names a "%d" name stands for: building types for names starting with
// "b", unit types for "u"; any other (say "map%d.png") for the digits 0–9.
std::vector<std::string> expand(const std::string& name, const CatalogTypes& types) {
    size_t at = name.find("%d");
    if (at == std::string::npos) return {name};
    std::vector<int> numbers = name[0] == 'b'   ? types.buildings
                               : name[0] == 'u' ? types.units
                                                : std::vector<int>{};
    if (numbers.empty() && name[0] != 'b' && name[0] != 'u')
        for (int i = 0; i < 10; ++i) numbers.push_back(i);
    std::vector<std::string> out;
    for (int n : numbers) out.push_back(name.substr(0, at) + std::to_string(n) + name.substr(at + 2));
    return out;
}

bool pictureExists(const std::string& name) {
    return engine::SpriteFrameCache::instance().hasFrame(name) || fs::is_regular_file(kAssets + "/" + name);
}

// Every picture name spelled inside a string literal of the source text:
// "b%d.png", or "wood.png" inside an HTML fragment. A bare ".png" suffix
// that code appends to a built name has no name of its own and is skipped.
std::set<std::string> pictureNamesIn(const std::string& source) {
    std::set<std::string> names;
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    static const std::regex picture(R"re((?:^|[^A-Za-z0-9_%@])([A-Za-z0-9_%@]+\.png)\b)re");
    for (auto l = std::sregex_iterator(source.begin(), source.end(), literal); l != std::sregex_iterator();
         ++l) {
        std::string text = (*l)[1];
        for (auto p = std::sregex_iterator(text.begin(), text.end(), picture); p != std::sregex_iterator();
             ++p)
            names.insert((*p)[1]);
    }
    return names;
}

// The names of a source text that no asset answers; "%d" names must
// exist for every number they stand for, except the digit patterns, of
// which one existing is taken as the code's own range.
std::vector<std::string> missingPictures(const std::string& source, const CatalogTypes& types) {
    std::vector<std::string> missing;
    for (const std::string& name : pictureNamesIn(source)) {
        auto names = expand(name, types);
        bool digits = name.find("%d") != std::string::npos && name[0] != 'b' && name[0] != 'u';
        size_t found = 0;
        for (const auto& one : names) {
            if (pictureExists(one))
                ++found;
            else if (!digits)
                missing.push_back(one + (one == name ? "" : " (from " + name + ")"));
        }
        if (names.empty() || (digits && found == 0)) missing.push_back(name);
    }
    return missing;
}

class AssetsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::FileUtils::instance().setSearchPaths({kAssets});
        atlasLoaded_ = engine::SpriteFrameCache::instance().addFramesFromFile("sprites.plist");
    }
    void SetUp() override { ASSERT_TRUE(atlasLoaded_) << "the atlas does not load from " << kAssets; }

    static bool atlasLoaded_;
};

bool AssetsTest::atlasLoaded_ = false;

struct ListedPicture {
    std::string name, where;
    int width = 0, height = 0;
};

// The generator's own list (NAME WIDTH HEIGHT atlas|file|both PAINTER ...),
// expanded as the generator does: a line naming one picture of a "%d"
// line itself takes that picture's place.
std::vector<ListedPicture> listedPictures(const CatalogTypes& types) {
    std::istringstream list(readFile(sourceDir() / "assets/src/frames.txt"));
    std::vector<ListedPicture> lines;
    std::set<std::pair<std::string, bool>> named;
    for (std::string row; std::getline(list, row);) {
        std::istringstream words(row.substr(0, row.find('#')));
        ListedPicture line;
        if (!(words >> line.name >> line.width >> line.height >> line.where)) continue;
        lines.push_back(line);
        if (line.name.find("%d") == std::string::npos) named.insert({line.name, line.where != "file"});
    }
    std::vector<ListedPicture> out;
    for (const auto& line : lines) {
        bool pattern = line.name.find("%d") != std::string::npos;
        for (const std::string& name : expand(line.name, types)) {
            if (pattern && named.count({name, line.where != "file"})) continue;
            out.push_back({name, line.where, line.width, line.height});
        }
    }
    return out;
}

TEST_F(AssetsTest, EveryListedPictureIsThereAtItsListedSize) {
    CatalogTypes types = catalogTypes();
    auto pictures = listedPictures(types);
    for (const auto& p : pictures) {
        if (p.where != "file") {
            auto frame = engine::SpriteFrameCache::instance().frame(p.name);
            ASSERT_TRUE(frame) << p.name << " is not in the atlas";
            EXPECT_EQ(frame->rect.size.width, p.width) << p.name;
            EXPECT_EQ(frame->rect.size.height, p.height) << p.name;
        }
        if (p.where != "atlas") {
            auto picture = engine::Texture::fromFile(kAssets + "/" + p.name);
            ASSERT_TRUE(picture) << p.name << " is not a picture file beside the atlas";
            EXPECT_EQ(picture->width(), p.width) << p.name;
            EXPECT_EQ(picture->height(), p.height) << p.name;
        }
    }
    // Every catalog type has its three pictures, so the list is far from empty.
    EXPECT_GT(pictures.size(), 3 * (types.buildings.size() + types.units.size()));
    for (const char* file : {"fonts/bookletter.ttf", "fonts/Helvetica.ttf"})
        EXPECT_TRUE(fs::is_regular_file(kAssets + "/" + file)) << file;
}

TEST_F(AssetsTest, EveryPictureTheClientNamesExists) {
    CatalogTypes types = catalogTypes();
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir() / "client")) {
        std::string extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        for (const std::string& name : missingPictures(readFile(entry.path()), types))
            ADD_FAILURE() << entry.path().string() << " names " << name << ", which no asset provides";
    }
}

TEST_F(AssetsTest, SourceScanCatchesMissingAndPatternNames) {
    // The scan above passes on code without pictures; this shows what it
    // catches, on a made-up source text.
    const std::string source = R"src(
        auto a = Sprite::createWithFrame("wood.png");
        auto b = format("b%d.png", type);
        html += "<img src=\"crop.png\" alt=\"\" />";
        html += std::to_string(unit) + ".png\" width=\"16\"";
        auto c = Sprite::create("no_such_picture.png");
        auto d = format("map%d.png", kind);
    )src";
    EXPECT_EQ(pictureNamesIn(source),
              (std::set<std::string>{"wood.png", "b%d.png", "crop.png", "no_such_picture.png", "map%d.png"}));
    CatalogTypes types = catalogTypes();
    EXPECT_EQ(missingPictures(source, types), std::vector<std::string>{"no_such_picture.png"});
    types.buildings.push_back(199);
    EXPECT_EQ(missingPictures(source, types),
              (std::vector<std::string>{"b199.png (from b%d.png)", "no_such_picture.png"}));
}

// The length of an MPEG-1 layer III stream from its frame headers; -1 when
// the bytes are not one.
double mp3Seconds(const std::string& bytes) {
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[i])); };
    size_t at = 0;
    if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() >= 10)
        at = 10 + ((byte(6) << 21) | (byte(7) << 14) | (byte(8) << 7) | byte(9));
    size_t frames = 0;
    int rate = 0;
    while (at + 4 <= bytes.size()) {
        uint32_t h = (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
        int bitrate = kBitrates[(h >> 12) & 15], frameRate = kRates[(h >> 10) & 3];
        if ((h & 0xfffe0000) != 0xfffa0000 || bitrate == 0 || frameRate == 0) {
            // A short tag after the last frame is fine; anything else is not MP3.
            if (frames > 0 && bytes.size() - at <= 128) break;
            return -1;
        }
        rate = frameRate;
        at += 144 * bitrate * 1000 / rate + ((h >> 9) & 1);
        ++frames;
    }
    return rate > 0 ? frames * 1152.0 / rate : -1;
}

TEST(AssetSoundsTest, EffectsAreShortMp3s) {
    for (const char* name : {"click.mp3", "clank.mp3", "building.mp3"}) {
        double seconds = mp3Seconds(readFile(kAssets + "/" + name));
        EXPECT_GT(seconds, 0.03) << name << " is no MP3 with sound in it";
        EXPECT_LT(seconds, 1.0) << name;
    }
}

class CatalogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        buildings_ = parseJson("buildings.json");
        units_ = parseJson("units.json");
        ASSERT_TRUE(buildings_.IsArray()) << "buildings.json is not a JSON array";
        ASSERT_TRUE(units_.IsArray()) << "units.json is not a JSON array";
        for (const auto& b : buildings_.GetArray()) {
            ASSERT_TRUE(b.IsObject() && b.HasMember("ident") && isDecimalText(b["ident"]));
            buildingById_[std::stoi(b["ident"].GetString())] = &b;
        }
        for (const auto& u : units_.GetArray()) {
            ASSERT_TRUE(u.IsObject() && u.HasMember("ident") && u["ident"].IsInt());
            unitById_[u["ident"].GetInt()] = &u;
        }
    }

    // The building a type needs first, or 0.
    int prerequisiteOf(int type) const {
        const auto& b = *buildingById_.at(type);
        return b.HasMember("requires") ? b["requires"]["building"].GetInt() : 0;
    }

    rapidjson::Document buildings_, units_;
    std::map<int, const rapidjson::Value*> buildingById_, unitById_;
};

TEST_F(CatalogTest, BuildingsAreInTheGameFormat) {
    for (const auto& [ident, b] : buildingById_) {
        SCOPED_TRACE("building " + std::to_string(ident));
        EXPECT_TRUE((ident > 100 && ident < 200) || (ident > 200 && ident < 300));
        ASSERT_TRUE((*b)["name"].IsString() && (*b)["description"].IsString());
        EXPECT_GT((*b)["name"].GetStringLength(), 0u);
        // Apostrophes travel as "^", which the store turns back.
        EXPECT_EQ(std::string((*b)["description"].GetString()).find('\''), std::string::npos);
        ASSERT_TRUE(b->HasMember("cost") && (*b)["cost"].IsObject());
        for (const char* key : {"wood", "stone", "iron", "crop", "time", "popelation"})
            EXPECT_TRUE((*b)["cost"].HasMember(key) && isDecimalText((*b)["cost"][key])) << key;
        EXPECT_GT(std::stoi((*b)["cost"]["time"].GetString()), 0);
        if (b->HasMember("requires")) {
            const auto& r = (*b)["requires"];
            ASSERT_TRUE(r.IsObject() && r.HasMember("building") && r["building"].IsInt() &&
                        r.HasMember("level") && r["level"].IsInt());
            EXPECT_TRUE(buildingById_.count(r["building"].GetInt())) << "requires an unknown building";
            EXPECT_GE(r["level"].GetInt(), 1);
            EXPECT_LE(r["level"].GetInt(), 20);
        }
    }
}

TEST_F(CatalogTest, HoldsEveryBuildingTheScreensGiveARole) {
    // 101 marks the catalog as loaded; 102/103 storage; 104 army and map
    // reach; 105/108/109/116 training; 106 research; 107 improvement; 110
    // market; 117 alliances; 120 never offered on a slot; 121 transport;
    // 201–204 the four resource fields.
    for (int type :
         {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 116, 117, 120, 121, 201, 202, 203, 204})
        EXPECT_TRUE(buildingById_.count(type)) << "no building " << type;
}

TEST_F(CatalogTest, EveryBuildingCanBeReachedFromNothing) {
    // A prerequisite chain that loops, or that needs a field from the
    // centre's own type range, would leave buildings that can never be built.
    for (const auto& [ident, b] : buildingById_) {
        std::set<int> seen;
        int type = ident;
        while (type != 0 && buildingById_.count(type) && seen.insert(type).second)
            type = prerequisiteOf(type);
        EXPECT_EQ(type, 0) << "building " << ident << " has a prerequisite chain that never ends";
    }
}

TEST_F(CatalogTest, UnitsAreInTheGameFormatAndTrainedInTrainingBuildings) {
    const std::set<int> training = {105, 108, 109, 116};
    std::set<int> trainingUsed;
    for (const auto& [ident, u] : unitById_) {
        SCOPED_TRACE("unit " + std::to_string(ident));
        ASSERT_TRUE((*u)["name"].IsString());
        for (const char* key : {"wood", "stone", "iron", "crop", "time", "population", "attack", "daTroop",
                                "daCavalry", "daArcher", "speed", "booty", "from", "requires", "level"}) {
            ASSERT_TRUE(u->HasMember(key) && (*u)[key].IsInt()) << key << " is not an integer";
            EXPECT_GE((*u)[key].GetInt(), 0) << key;
        }
        EXPECT_GT((*u)["speed"].GetInt(), 0);
        int from = (*u)["from"].GetInt(), prerequisite = (*u)["requires"].GetInt();
        EXPECT_TRUE(training.count(from)) << "trained in " << from << ", which is no training building";
        trainingUsed.insert(from);
        if (prerequisite != 0) {
            EXPECT_TRUE(buildingById_.count(prerequisite)) << "requires an unknown building";
        }
        EXPECT_EQ(prerequisite == 0, (*u)["level"].GetInt() == 0) << "a prerequisite goes with a level";
    }
    EXPECT_EQ(trainingUsed, training) << "every training building trains at least one unit";
}

TEST_F(CatalogTest, HoldsEveryUnitTheScreensGiveARole) {
    // 301–310 appear in battle reports, 310 is the cheap one to research,
    // 311 founds villages.
    for (int type = 301; type <= 311; ++type) EXPECT_TRUE(unitById_.count(type)) << "no unit " << type;
}

}  // namespace
