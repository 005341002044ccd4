/*
 * Checks the two kinds of data the building store holds: the catalog of building types, read from
 * buildings.json, and the standing buildings, filled from a JSON array. Catalog tests write the
 * file, call insertBuildings and read the types back. Whether a second import reads the file again
 * depends on what this database connection has already loaded, so closing the database stands for
 * a new run. Standing buildings go in through inserBuildings, a different method despite the
 * similar name. getBuilding with one argument answers from the catalog, and with two it looks for
 * a type standing in a village.
 */
#include "store/BuildingModel.h"

#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace {

// Adds the one file these tests need: insertBuildings reads whatever writeCatalog wrote last,
// provided the catalog is not already loaded.
class BuildingModelTest : public StoreTest {
  protected:
    void writeCatalog(const std::string& text) { writeFile("buildings.json", text); }
};

// The shape of the shipped catalog: numbers as texts, "^" for apostrophes,
// "requires" only where there is a prerequisite.
const char* kCatalog = R"([
    {"ident": "101", "name": "Main Building", "description": "The village^s heart",
     "cost": {"wood": "70", "stone": "40", "iron": "60", "crop": "20", "time": "2000", "popelation": "2"}},
    {"ident": "106", "name": "Academy", "description": "Say \"research\"\nhere",
     "cost": {"wood": "220", "stone": "160", "iron": "90", "crop": "40", "time": "3000", "popelation": "4"},
     "requires": {"building": 101, "level": 3}},
    {"ident": "200", "name": "Neither side"},
    "not an object",
    {"ident": 201, "name": "Woodcutter", "cost": {"wood": 40, "stone": "x", "iron": 1.5}}
])";

TEST_F(BuildingModelTest, TheCatalogIsReadFromItsTextNumbers) {
    writeCatalog(kCatalog);
    BuildingModel::insertBuildings();

    Building main = BuildingModel::getBuilding(101);
    EXPECT_EQ(main.name, "Main Building");
    // The catalog writes "village^s"; the caret becomes an apostrophe on the way in.
    EXPECT_EQ(main.description, "The village's heart");
    EXPECT_EQ(main.wood, 70);
    EXPECT_EQ(main.stone, 40);
    EXPECT_EQ(main.iron, 60);
    EXPECT_EQ(main.crop, 20);
    EXPECT_EQ(main.time, 2000);
    EXPECT_EQ(main.popelation, 2);
    EXPECT_EQ(main.req_id, 0) << "no \"requires\", no prerequisite";
    EXPECT_EQ(main.req_level, 0);

    Building academy = BuildingModel::getBuilding(106);
    // kCatalog is a raw string, so its \" and \n reach the JSON parser as escapes and come out as
    // real quotes and a real line break.
    EXPECT_EQ(academy.description, "Say \"research\"\nhere");
    EXPECT_EQ(academy.req_id, 101);
    EXPECT_EQ(academy.req_level, 3);

    // This entry gives its ident as a number while the others give it as text; both forms must
    // lead to the same kind of key.
    Building field = BuildingModel::getBuilding(201);
    EXPECT_EQ(field.wood, 40) << "a plain number is taken too";
    EXPECT_EQ(field.stone, 0) << "a text that is not a number counts as missing";
    EXPECT_EQ(field.iron, 0) << "so does a decimal";
    EXPECT_EQ(field.time, 0);

    // An unknown type answers with an empty Building, so ident 0 is how a caller recognises that
    // nothing was found.
    Building none = BuildingModel::getBuilding(999);
    EXPECT_EQ(none.ident, 0);
    EXPECT_EQ(none.name, "");
    // Five elements go in and four rows come out. Type 200 is stored even though neither side
    // lists it.
    EXPECT_EQ(rows("Buildings"), 4) << "the element that is not an object is skipped";
}

// Types below 200 belong to the centre, types above it to the outer side, and 200 itself to
// neither. The idents are deliberately unsorted in the file: 106 before 101 and 204 before 201
// show that the order is not by number.
TEST_F(BuildingModelTest, SidesSplitAtTwoHundredInFileOrder) {
    writeCatalog(
        R"([{"ident": "106"}, {"ident": "204"}, {"ident": "101"}, {"ident": "200"}, {"ident": "201"}])");
    BuildingModel::insertBuildings();
    std::vector<int> centre, outer;
    for (const Building& b : BuildingModel::getBuildingsforSide(true)) centre.push_back(b.ident);
    for (const Building& b : BuildingModel::getBuildingsforSide(false)) outer.push_back(b.ident);
    EXPECT_EQ(centre, (std::vector<int>{106, 101}));
    EXPECT_EQ(outer, (std::vector<int>{204, 201}));
}

TEST_F(BuildingModelTest, WhenTheCatalogIsLoadedAgain) {
    // Without the marker type the catalog is reloaded on every import.
    writeCatalog(R"([{"ident": "102", "name": "first"}])");
    // This catalog lacks type 101, the marker, so the second import reads the file again and
    // replaces the row.
    BuildingModel::insertBuildings();
    writeCatalog(R"([{"ident": "102", "name": "second"}])");
    BuildingModel::insertBuildings();
    EXPECT_EQ(BuildingModel::getBuilding(102).name, "second");
    EXPECT_EQ(rows("Buildings"), 1) << "emptied before it is filled again";

    // With it, the catalog stays for the rest of the connection...
    writeCatalog(R"([{"ident": "101", "name": "loaded"}])");
    // The table still holds just type 102 here, so this import reads the file. From then on type
    // 101 is loaded and the import after it leaves the catalog alone.
    BuildingModel::insertBuildings();
    writeCatalog(R"([{"ident": "101", "name": "changed on disk"}])");
    BuildingModel::insertBuildings();
    EXPECT_EQ(BuildingModel::getBuilding(101).name, "loaded");

    // ...and the next run reads the asset again, so a new catalog is not
    // shadowed by an old save file.
    Database::getInstance()->close();
    // The save file still contains type 101 under the name "loaded". Finding that row is therefore
    // not enough to skip the import; it must have been loaded on the present connection.
    BuildingModel::insertBuildings();
    EXPECT_EQ(BuildingModel::getBuilding(101).name, "changed on disk");
}

TEST_F(BuildingModelTest, AMissingOrBrokenCatalogFileLosesNothing) {
    BuildingModel::insertBuildings();
    EXPECT_EQ(rows("Buildings"), 0) << "no file: an empty catalog";

    writeCatalog(R"([{"ident": "101", "name": "good"}])");
    BuildingModel::insertBuildings();
    // An empty file, JSON that breaks off, and valid JSON that is an object instead of an array.
    for (const char* broken : {"", "[{\"ident\": ", R"({"ident": "101"})"}) {
        // Without a new connection the loaded marker would skip the import, and the broken file
        // would never be read.
        Database::getInstance()->close();
        writeCatalog(broken);
        BuildingModel::insertBuildings();
        EXPECT_EQ(BuildingModel::getBuilding(101).name, "good") << "kept after reading: " << broken;
    }
}

TEST_F(BuildingModelTest, StandingBuildingsBySlotTypeAndSide) {
    // Position 1 occurs on both sides of village 7 and again in village 8, so a slot is found
    // correctly only by village, side and position together.
    BuildingModel::inserBuildings(parse(R"([
        {"id": 1, "type": 201, "side": 0, "level": 2, "position": 1, "village_id": 7},
        {"id": 2, "type": 101, "side": 1, "level": 5, "position": 1, "village_id": 7},
        {"id": 3, "type": 106, "side": 1, "level": 1, "position": 4, "village_id": 7},
        {"id": 4, "type": 101, "side": 1, "level": 9, "position": 1, "village_id": 8}
    ])"));
    Build slot = BuildingModel::getBuildingAt(7, 1, 1);
    EXPECT_EQ(slot.ident, 2);
    EXPECT_EQ(slot.building, 101);
    EXPECT_EQ(slot.village, 7);
    EXPECT_EQ(slot.level, 5);
    EXPECT_EQ(slot.inner, 1);
    EXPECT_EQ(slot.position, 1);
    EXPECT_EQ(BuildingModel::getBuildingAt(7, 0, 1).building, 201) << "the other side of the same slot";

    Build empty = BuildingModel::getBuildingAt(7, 1, 2);
    // An empty slot answers with all six numbers at 0, which one sum covers.
    EXPECT_EQ(empty.ident + empty.building + empty.village + empty.level + empty.inner + empty.position, 0);
    // Type 101 stands in village 7 at level 5 and in village 8 at level 9, so 9 shows that the
    // village is taken into account. Type 106 does not stand in village 8 and yields level 0.
    EXPECT_EQ(BuildingModel::getBuilding(8, 101).level, 9) << "the asked village's building";
    EXPECT_EQ(BuildingModel::getBuilding(8, 106).level, 0);

    std::vector<int> all, centre;
    for (const Build& b : BuildingModel::getVillageBuildings(7)) all.push_back(b.ident);
    for (const Build& b : BuildingModel::getBuildingsIn(7, 1)) centre.push_back(b.ident);
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(centre, (std::vector<int>{2, 3}));

    // A default rapidjson value is null, which is what a missing member amounts to. Standing
    // buildings are cleared by it, while a broken catalog file keeps the old rows.
    rapidjson::Value missing;
    BuildingModel::inserBuildings(missing);
    EXPECT_TRUE(BuildingModel::getVillageBuildings(7).empty()) << "a missing member empties the table";
}

TEST_F(BuildingModelTest, PrerequisitesNeedTheTypeAtTheLevelInThatVillage) {
    BuildingModel::inserBuildings(parse(R"([
        {"id": 1, "type": 101, "level": 2, "village_id": 7},
        {"id": 2, "type": 101, "level": 4, "village_id": 7},
        {"id": 3, "type": 106, "level": 1, "village_id": 7},
        {"id": 4, "type": 110, "level": 9, "village_id": 8}
    ])"));
    // Makes a catalog type that carries nothing but a prerequisite; a type of 0 means that there
    // is none.
    auto needs = [](int type, int level) {
        Building building;
        building.ident = 150;
        building.req_id = type;
        building.req_level = level;
        return building;
    };
    // Village 7 has type 101 twice, at levels 2 and 4. Asking for level 3 succeeds through the
    // second one, and asking for 5 fails for both. Type 110 stands at level 9, but in village 8.
    struct Case {
        Building building;
        int village;
        bool met;
        const char* note;
    } cases[] = {
        {needs(0, 0), 99, true, "no prerequisite, even in a village without buildings"},
        {needs(106, 2), 7, false, "the prerequisite stands at a lower level"},
        {needs(106, 1), 7, true, "exactly the level"},
        {needs(101, 3), 7, true, "one of two instances is high enough"},
        {needs(101, 5), 7, false, "neither instance is"},
        {needs(110, 1), 7, false, "another village's building does not count"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildingModel::checkRequredBuilding(c.building, c.village), c.met) << c.note;
}

TEST_F(BuildingModelTest, SlotPositions) {
    // Slots 1, 5, 9, 13 and 17 each begin a row of four, with x changing between 100 and 50 from
    // row to row. Slot 21 stands alone at the left edge, and 0, 22 and -1 are the nearest values
    // outside the range.
    struct Case {
        int position;
        engine::Vec2 point;
    } cases[] = {
        {1, {100, 728}}, {4, {550, 728}}, {5, {50, 635}},   {8, {500, 635}},
        {9, {100, 546}}, {13, {50, 464}}, {17, {100, 370}}, {20, {550, 370}},
        {21, {0, 238}},  {0, {100, 728}}, {22, {100, 728}}, {-1, {100, 728}},  // outside 1-21: slot 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildingModel::getPostionFromInt(c.position), c.point) << c.position;
    EXPECT_EQ(BuildingModel::priceInLevel(100, 3), 274);
}

}  // namespace
