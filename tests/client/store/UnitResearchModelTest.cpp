/*
 * Checks the unit catalog, which is read from a JSON file, and the research rows, which are
 * imported into the database, along with the rule that ties a unit to its research building.
 * Catalog tests write units.json into the test's folder and must then call reload(), since
 * UnitModel is a single shared instance. Research tests import rows and read them back by village
 * or by unit type, and the last test combines imported buildings with units made by hand.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "store/BuildingModel.h"
#include "store/DateText.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"

namespace {

using UnitResearchModelTest = StoreTest;

TEST_F(UnitResearchModelTest, TheUnitCatalogKeepsFileOrderAndReadsIntegersOnly) {
    writeFile("units.json", R"([
        {"ident": 303, "name": "Archer", "wood": 100, "stone": 80, "iron": 40, "crop": 30, "time": 600,
         "population": 1, "attack": 30, "daTroop": 20, "daCavalry": 10, "daArcher": 25, "speed": 6,
         "booty": 50, "from": 105, "requires": 106, "level": 2},
        {"ident": 301, "name": "Pikeman", "wood": "100", "stone": 1.5, "iron": 4294967296, "crop": null,
         "time": {"s": 1}, "speed": 3.0},
        42,
        {"ident": 303, "name": "duplicate id"}
    ])");
    // The instance outlives a single test, so without a reload it could still hold units from an
    // earlier file.
    UnitModel::Instance()->reload();
    std::vector<Unit> units = UnitModel::Instance()->getUnits();
    // The repeated id 303 remains in the list as a third unit; only the lookup by id settles on
    // the first. An entry of the wrong kind is dropped, but a member of the wrong type costs just
    // that member, which reads as 0.
    ASSERT_EQ(units.size(), 3u) << "the element that is not an object is skipped";
    EXPECT_EQ(units[0].ident, 303);
    EXPECT_EQ(units[1].ident, 301);

    Unit archer = UnitModel::Instance()->getUnitById(303);
    EXPECT_EQ(archer.name, "Archer") << "the first unit with the id";
    EXPECT_EQ(archer.wood, 100);
    EXPECT_EQ(archer.stone, 80);
    EXPECT_EQ(archer.iron, 40);
    EXPECT_EQ(archer.crop, 30);
    EXPECT_EQ(archer.time, 600);
    EXPECT_EQ(archer.population, 1);
    EXPECT_EQ(archer.attack, 30);
    EXPECT_EQ(archer.daTroop, 20);
    EXPECT_EQ(archer.daCavalry, 10);
    EXPECT_EQ(archer.daArcher, 25);
    EXPECT_EQ(archer.speed, 6);
    EXPECT_EQ(archer.booty, 50);
    EXPECT_EQ(archer.from, 105);
    // The JSON member "requires" supplies requiredBuilding, and "level" is the level that building
    // needs.
    EXPECT_EQ(archer.requiredBuilding, 106);
    EXPECT_EQ(archer.level, 2);

    Unit odd = UnitModel::Instance()->getUnitById(301);
    EXPECT_EQ(odd.wood, 0) << "a text where an integer belongs";
    EXPECT_EQ(odd.stone, 0) << "a decimal";
    EXPECT_EQ(odd.iron, 0) << "beyond 32 bits";
    EXPECT_EQ(odd.crop, 0) << "null";
    EXPECT_EQ(odd.time, 0) << "an object";
    EXPECT_EQ(odd.speed, 3) << "an integral decimal is an integer";

    Unit none = UnitModel::Instance()->getUnitById(399);
    EXPECT_EQ(none.ident, 0);
    EXPECT_EQ(none.name, "");
}

// The three contents are an empty file, valid JSON that is not an array, and an array that breaks
// off. Each must leave an empty catalog, not the units of the previous load.
TEST_F(UnitResearchModelTest, AMissingOrBrokenUnitCatalogIsEmpty) {
    for (const char* contents : {"", "{\"ident\": 301}", "[{"}) {
        writeFile("units.json", contents);
        UnitModel::Instance()->reload();
        EXPECT_TRUE(UnitModel::Instance()->getUnits().empty()) << contents;
        EXPECT_EQ(UnitModel::Instance()->getUnitById(301).ident, 0);
    }
}

// The rows are imported as 305, 301, 303 and must come back sorted by type within the village.
// Both villages have type 301, so a lookup that ignored the village could return the wrong row.
TEST_F(UnitResearchModelTest, ResearchesAreReadPerVillageByType) {
    ResearchModel::insertResearches(parse(R"([
        {"village_id": 1, "unit_id": 305, "level": 2, "end": "2030-01-02 03:04:05", "ready": 0},
        {"village_id": 2, "unit_id": 301, "level": 7, "end": "", "ready": 1},
        {"village_id": 1, "unit_id": 301, "level": 1, "ready": 1},
        {"village_id": 1, "unit_id": 303, "level": 0, "end": "2030-01-02 03:04:05"}
    ])"));
    std::vector<Research> village1 = ResearchModel::getResearchesIn(1);
    ASSERT_EQ(village1.size(), 3u) << "only the asked village";
    EXPECT_EQ(village1[0].type, 301);
    EXPECT_EQ(village1[1].type, 303);
    EXPECT_EQ(village1[2].type, 305);

    // The names cross over here: the JSON "ready" flag is stored as done, while the field ready
    // holds the time read from "end". Lookups take the unit type first, then the village.
    Research running = ResearchModel::getResearchFor(305, 1);
    EXPECT_EQ(running.village, 1);
    EXPECT_EQ(running.level, 2);
    EXPECT_EQ(running.done, 0) << "the JSON \"ready\" flag";
    EXPECT_EQ(running.ready, store::timeFromText("2030-01-02 03:04:05")) << "the JSON \"end\" text";
    // Without an end time the field is -1 and not 0, because timeFromText answers -1 for a text
    // too short to hold a date and time.
    EXPECT_EQ(ResearchModel::getResearchFor(301, 2).ready, -1) << "an empty end text";
    EXPECT_EQ(ResearchModel::getResearchFor(301, 1).ready, -1) << "a missing one";
    EXPECT_EQ(ResearchModel::getResearchFor(301, 2).done, 1);
    // A village of 0 marks a research that was not found.
    EXPECT_EQ(ResearchModel::getResearchFor(309, 1).village, 0) << "not found";
}

// Village 7 has building 106 at level 3, so a unit asking for level 3 passes and one asking for
// level 4 does not. A required building of 0 means no requirement: the level of 5 is then ignored,
// even for a village without any buildings.
TEST_F(UnitResearchModelTest, AUnitNeedsItsResearchBuildingAtItsLevel) {
    BuildingModel::inserBuildings(parse(R"([{"id": 1, "type": 106, "level": 3, "village_id": 7}])"));
    auto unit = [](int building, int level) {
        Unit u;
        u.ident = 301;
        u.requiredBuilding = building;
        u.level = level;
        return u;
    };
    EXPECT_TRUE(ResearchModel::checkRequredBuilding(unit(0, 5), 99)) << "no requirement, no buildings";
    EXPECT_TRUE(ResearchModel::checkRequredBuilding(unit(106, 3), 7));
    EXPECT_FALSE(ResearchModel::checkRequredBuilding(unit(106, 4), 7));
    EXPECT_FALSE(ResearchModel::checkRequredBuilding(unit(106, 1), 8)) << "another village";
}

}  // namespace
