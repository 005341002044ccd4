/*
 * Checks how map squares and villages are imported from JSON and read back by id, by place, by
 * window and as a whole list. A typical test parses a document, hands it to an insert that
 * replaces the table's contents, and compares what the lookups return. Some go past the models to
 * the database itself, to inspect query plans, roll back an import or write a row by plain SQL.
 * StoreTest gives each test its own database folder, so rows do not carry over from one test to
 * the next.
 */
#include <gtest/gtest.h>

#include <string>

#include <sqlite3.h>

#include "StoreFixture.h"
#include "store/MapModel.h"
#include "store/VillageModel.h"

namespace {

using MapVillageModelTest = StoreTest;

// Two rows share the square (-3, 7). The lookup by place must settle on the one imported first,
// while the second stays reachable by its id. The quotes in the first name must come back
// unchanged.
TEST_F(MapVillageModelTest, MapSquaresAreFoundByPlaceAndById) {
    MapModel::insertMapItems(parse(R"([
        {"id": 11, "player_id": 5, "name": "Oak's \"Hill\"", "parent_id": 2, "x": -3, "y": 7, "population": 120},
        {"id": 12, "player_id": 6, "name": "second at the same square", "x": -3, "y": 7},
        {"id": 13, "x": 0, "y": 0}
    ])"));
    MapItem found = MapModel::getVillageAt(-3, 7);
    EXPECT_EQ(found.ident, 11) << "the first row of the square";
    EXPECT_EQ(found.player, 5);
    EXPECT_EQ(found.name, "Oak's \"Hill\"");
    EXPECT_EQ(found.parent, 2);
    EXPECT_EQ(found.x, -3);
    EXPECT_EQ(found.y, 7);
    EXPECT_EQ(found.population, 120);
    EXPECT_EQ(MapModel::getVillageById(12).name, "second at the same square");
    EXPECT_EQ(MapModel::getVillageAt(0, 0).ident, 13);

    // These are the coordinates of the stored square swapped, so a lookup that mixed up x and y
    // would find a row here.
    MapItem empty = MapModel::getVillageAt(7, -3);
    EXPECT_EQ(empty.ident, 0);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(MapModel::getVillageById(99).ident, 0);
}

// Column 3 of EXPLAIN QUERY PLAN is SQLite's description of a step. It names the index used and
// mentions a TEMP B-TREE when rows have to be sorted. With all indexed columns fixed by equality,
// an index delivers its entries in rowid order, so the first row of a square comes without a sort.
TEST_F(MapVillageModelTest, MapLookupsGoThroughAnIndexInTableOrder) {
    MapModel::insertMapItems(parse(R"([{"id": 1, "x": 1, "y": 1}])"));
    for (const char* where : {"x = 1 AND y = 1", "ident = 1"}) {
        Statement plan =
            Database::getInstance()->query(std::string("EXPLAIN QUERY PLAN SELECT ident FROM MapItems ") +
                                           "WHERE " + where + " ORDER BY rowid LIMIT 1");
        std::string steps;
        while (plan.step()) steps += plan.columnText(3) + "; ";
        EXPECT_NE(steps.find("INDEX MapItems"), std::string::npos) << steps;
        EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << "no sort per lookup: " << steps;
    }
}

TEST_F(MapVillageModelTest, LookupsFollowEveryChangeOfTheTable) {
    // The world map reads the same squares again and again; what it reads
    // must follow each import, rollback and write made by other means.
    Database* db = Database::getInstance();
    MapModel::insertMapItems(parse(R"([{"id": 1, "x": 1, "y": 1}])"));
    ASSERT_EQ(MapModel::getVillageAt(1, 1).ident, 1);
    // Asking for a square before it exists matters: if the miss were remembered, the lookup after
    // the import below would still answer 0.
    ASSERT_EQ(MapModel::getVillageAt(2, 2).ident, 0);

    ASSERT_TRUE(db->beginTransaction());
    MapModel::insertMapItems(parse(R"([{"id": 2, "x": 2, "y": 2}])"));
    EXPECT_EQ(MapModel::getVillageAt(2, 2).ident, 2) << "inside the import";
    EXPECT_EQ(MapModel::getVillageAt(1, 1).ident, 0);
    // The import had replaced id 1 by id 2. The rollback undoes that in the database, and the
    // lookups must return to the old map although no insert function runs at this point.
    ASSERT_TRUE(db->rollbackTransaction());
    EXPECT_EQ(MapModel::getVillageAt(1, 1).ident, 1) << "back after the rollback";
    EXPECT_EQ(MapModel::getVillageAt(2, 2).ident, 0);

    // This row bypasses MapModel, so lookups cannot rely on insertMapItems alone to learn that the
    // table has changed.
    ASSERT_EQ(db->execute("INSERT INTO MapItems (ident, x, y) VALUES (3, 3, 3)"), SQLITE_OK);
    EXPECT_EQ(MapModel::getVillageAt(3, 3).ident, 3) << "a row written by plain SQL";
    MapModel::insertMapItems(parse("[]"));
    EXPECT_EQ(MapModel::getVillageAt(1, 1).ident, 0) << "an emptied map";

    MapModel::insertMapItems(parse(R"([{"id": 4, "x": -2147483648, "y": 2147483647}])"));
    EXPECT_EQ(MapModel::getVillageAt(-2147483648, 2147483647).ident, 4) << "the ends of the int range";
    EXPECT_EQ(MapModel::getVillageAt(2147483647, -2147483648).ident, 0);
}

// The bounds are inclusive and the rows are sorted by x, then y. In the first case id 2 at (-2,
// -3) comes first, then 7 at (0, -1), 3 at (0, 1) and 1 at (2, 0). Id 4 is dropped because id 3
// was imported earlier on its square; 5 and 6 lie one step outside.
TEST_F(MapVillageModelTest, AWindowGivesItsVillagesOneASquareInOrderOfXThenY) {
    MapModel::insertMapItems(parse(R"([
        {"id": 1, "name": "right edge", "x": 2, "y": 0},
        {"id": 2, "name": "lower left corner", "x": -2, "y": -3},
        {"id": 3, "name": "first on its square", "x": 0, "y": 1, "player_id": 4, "population": 9},
        {"id": 4, "name": "second on that square", "x": 0, "y": 1},
        {"id": 5, "name": "just outside", "x": 3, "y": 0},
        {"id": 6, "name": "just below", "x": 0, "y": -4},
        {"id": 7, "name": "same column, lower", "x": 0, "y": -1},
        {"id": 8, "x": -2147483648, "y": 2147483647}
    ])"));
    // Reduces a window to its ids in the order returned, so a single comparison covers content,
    // order and duplicates.
    auto idents = [](int minX, int minY, int maxX, int maxY) {
        std::vector<int> found;
        for (const MapItem& item : MapModel::getVillagesIn(minX, minY, maxX, maxY))
            found.push_back(item.ident);
        return found;
    };
    struct Case {
        const char* note;
        int minX, minY, maxX, maxY;
        std::vector<int> idents;
    };
    // An inverted window is an empty result, not an error, and its bounds are not swapped. In the
    // last case id 8 comes before 3 because its x is the smallest int; ids 2 and 7 fall out
    // because their y is below 0.
    const Case cases[] = {
        {"both ends of both ranges belong to the window", -2, -3, 2, 1, {2, 7, 3, 1}},
        {"a single square", 0, 1, 0, 1, {3}},
        {"a window with nothing in it", 10, 10, 20, 20, {}},
        {"an inverted window", 2, 1, -2, -3, {}},
        {"the ends of the int range", -2147483648, 0, 0, 2147483647, {8, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idents(c.minX, c.minY, c.maxX, c.maxY), c.idents) << c.note;
    }
    MapItem first = MapModel::getVillagesIn(0, 1, 0, 1).at(0);
    EXPECT_EQ(first, MapModel::getVillageAt(0, 1)) << "the whole record, as the single lookup reads it";

    // An index on x and then y already yields the order asked for, with rowid as the tie-breaker.
    // Sorting by y first would need the separate sort step that the last check forbids.
    Statement plan = Database::getInstance()->query(
        "EXPLAIN QUERY PLAN SELECT ident FROM MapItems WHERE x BETWEEN 0 AND 1 AND y BETWEEN 0 AND 1 "
        "ORDER BY x, y, rowid");
    std::string steps;
    while (plan.step()) steps += plan.columnText(3) + "; ";
    EXPECT_NE(steps.find("INDEX MapItemsAt"), std::string::npos) << steps;
    EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << "no sort of the window: " << steps;
}

// The rows are imported once before the loop, so they must survive all four values in turn. The
// object with id 3 is not taken for a map of one row.
TEST_F(MapVillageModelTest, AMapMemberThatIsNotAnArrayKeepsTheMap) {
    MapModel::insertMapItems(parse(R"([{"id": 1, "x": 1, "y": 1}, {"id": 2, "x": 2, "y": 2}])"));
    for (const char* notAnArray : {"null", R"({"id": 3})", "5", R"("map")"}) {
        MapModel::insertMapItems(parse(notAnArray));
        EXPECT_EQ(rows("MapItems"), 2) << notAnArray;
    }
    MapModel::insertMapItems(parse("[]"));
    EXPECT_EQ(rows("MapItems"), 0) << "an empty array is an empty map";
}

// The ids 30, 10, 20 are deliberately unsorted, so a list ordered by id would fail. Stock is
// rounded down on import: 1234.9 becomes 1234, 99.999 becomes 99 and -0.5 becomes -1, where a cast
// to int would give 0.
TEST_F(MapVillageModelTest, VillagesComeBackInTheServersOrderWithFlooredStock) {
    VillageModel::insertVillages(parse(R"([
        {"id": 30, "x": 4, "y": -2, "parent_id": 1, "wood": 1234.9, "stone": 10, "iron": -0.5, "crop": 99.999,
         "stores": 8000, "granaries": 6000, "name": "Smith's Farm"},
        {"id": 10, "name": "line\nbreak"},
        {"id": 20}
    ])"));
    std::vector<Village> villages = VillageModel::getVillages();
    // This has to be an ASSERT, since the lines after it index the vector.
    ASSERT_EQ(villages.size(), 3u);
    EXPECT_EQ(villages[0].ident, 30);
    EXPECT_EQ(villages[1].ident, 10);
    EXPECT_EQ(villages[2].ident, 20);

    const Village& v = villages[0];
    EXPECT_EQ(v.posX, 4);
    EXPECT_EQ(v.posY, -2);
    EXPECT_EQ(v.parent, 1);
    EXPECT_EQ(v.wood, 1234.0f);
    EXPECT_EQ(v.stone, 10.0f);
    EXPECT_EQ(v.iron, -1.0f) << "floored, not truncated";
    EXPECT_EQ(v.crop, 99.0f);
    EXPECT_EQ(v.stores, 8000);
    EXPECT_EQ(v.granaries, 6000);
    EXPECT_EQ(v.name, "Smith's Farm");
    EXPECT_EQ(VillageModel::getVillage(10).name, "line\nbreak");
    EXPECT_EQ(VillageModel::getVillage(20).wood, 0.0f) << "missing members are 0";
    EXPECT_EQ(VillageModel::getVillage(99).ident, 0);
}

TEST_F(MapVillageModelTest, AMissingVillagesMemberEmptiesTheTable) {
    VillageModel::insertVillages(parse(R"([{"id": 1}])"));
    // A default-constructed rapidjson value is null. Villages are emptied by it, whereas the map
    // keeps its rows in the same situation.
    rapidjson::Value missing;
    VillageModel::insertVillages(missing);
    EXPECT_TRUE(VillageModel::getVillages().empty());
}

// The limit is 255 bytes, not characters. With 254 letters before it, the two-byte é would end at
// byte 256; cutting at 255 would leave half a character and invalid UTF-8, so the text goes back
// to 254. After 253 letters the same é ends exactly at 255 and stays.
TEST_F(MapVillageModelTest, LongNamesAreCutAtACharacterBoundary) {
    const std::string a254(254, 'a');
    struct Case {
        std::string name, stored;
        const char* note;
    } cases[] = {
        {std::string(255, 'a'), std::string(255, 'a'), "255 bytes fit"},
        {std::string(300, 'a'), std::string(255, 'a'), "ASCII is cut at 255"},
        {a254 + "é", a254, "a two-byte character across the limit goes whole"},
        {a254 + "🙂x", a254, "so does a four-byte one"},
        {std::string(253, 'a') + "é", std::string(253, 'a') + "é", "ends exactly at 255"},
    };
    for (const Case& c : cases) {
        // The document is built through the rapidjson API rather than from text. The name is
        // copied into the document's allocator, and PushBack moves the village into the array, so
        // the document must live until the insert returns.
        rapidjson::Document doc;
        doc.SetArray();
        rapidjson::Value village(rapidjson::kObjectType);
        village.AddMember("id", 1, doc.GetAllocator());
        village.AddMember("name", rapidjson::Value(c.name.c_str(), doc.GetAllocator()), doc.GetAllocator());
        doc.PushBack(village, doc.GetAllocator());
        VillageModel::insertVillages(doc);
        EXPECT_EQ(VillageModel::getVillage(1).name, c.stored) << c.note;
    }
}

}  // namespace
