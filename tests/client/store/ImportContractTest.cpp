// What every table's insert does with what a state document may hand it:
// which tables a member that is missing or not an array empties, and which
// it keeps; and that members of the wrong type and array elements that are
// not objects neither crash an import nor stop the rows after them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StoreFixture.h"
#include "store/AllianceModel.h"
#include "store/ArmyModel.h"
#include "store/BuildingModel.h"
#include "store/MapModel.h"
#include "store/MessageModel.h"
#include "store/MovementModel.h"
#include "store/PlayerModel.h"
#include "store/QueueModel.h"
#include "store/ReportModel.h"
#include "store/RequestModel.h"
#include "store/ResearchModel.h"
#include "store/VillageModel.h"
#include "store/WinnerModel.h"

namespace {

using ImportContractTest = StoreTest;

// One row of the import contract. The name is the SQL table name, which rows() pastes into its
// query, so it must match the schema and not the model class. The flag records whether a value
// that is not an array leaves the old rows in place.
struct Table {
    const char* name;
    std::function<void(const rapidjson::Value&)> insert;
    bool keepsRowsWithoutAnArray;
};

// Both table-driven tests below walk this list, so a table added here is covered by both. Armies,
// Movements and MapItems keep their rows when the value is not an array; the others are emptied by
// it.
const Table kTables[] = {
    {"Villages", VillageModel::insertVillages, false},   {"Builds", BuildingModel::inserBuildings, false},
    {"Queue", QueueModel::insertQueue, false},           {"Research", ResearchModel::insertResearches, false},
    {"Armies", ArmyModel::insertArmies, true},           {"Movements", MovementModel::insertMovements, true},
    {"Message", MessageModel::insertMessages, false},    {"Report", ReportModel::insertReports, false},
    {"Requests", RequestModel::insertRequests, false},   {"Player", PlayerModel::insertPlayers, false},
    {"Alliance", AllianceModel::insertAlliances, false}, {"Winners", WinnerModel::insertWinners, false},
    {"MapItems", MapModel::insertMapItems, true},
};

TEST_F(ImportContractTest, AMemberThatIsNotAnArrayEmptiesOrKeepsItsTable) {
    const char* notArrays[] = {"null", "{}", "0", "\"text\"", "true"};
    for (const Table& table : kTables) {
        for (const char* value : notArrays) {
            // Two rows are put back before each value, because the value before it may have
            // emptied the table. The ASSERT confirms that start, without which a final count of 0
            // would prove nothing.
            table.insert(parse(R"([{"id": 1}, {"id": 2}])"));
            ASSERT_EQ(rows(table.name), 2) << table.name;
            table.insert(parse(value));
            EXPECT_EQ(rows(table.name), table.keepsRowsWithoutAnArray ? 2 : 0)
                << table.name << " given " << value;
        }
        // This matters most for the tables that keep their rows: they still hold two at this
        // point, and an empty array, unlike null, must clear them.
        table.insert(parse("[]"));
        EXPECT_EQ(rows(table.name), 0) << table.name << ": an empty array always empties";
    }
}

TEST_F(ImportContractTest, ElementsThatAreNotObjectsAreSkipped) {
    // One good row between every other kind of element, and one object whose
    // every member has the wrong type: two rows, and no crash.
    const char* array = R"([1, "text", null, true, [{"id": 5}], {"id": 7, "name": "kept"}, 2.5,
        {"id": {"nested": 1}, "x": [1], "y": "3", "name": 12, "player_id": 2147483648, "title": null,
         "village_id": 1.5, "type": false, "end": 20260101}])";
    // Of the eight elements only the two objects make rows. The object inside the nested array is
    // not unpacked, and the last object still counts although its id is itself an object.
    for (const Table& table : kTables) {
        table.insert(parse(array));
        EXPECT_EQ(rows(table.name), 2) << table.name;
    }
}

// Integers are taken only when the JSON number is integral and fits 32 bits: 3.0 is read as 3,
// while 2.5 and 2147483648 are stored as 0 rather than rounded or clamped.
TEST_F(ImportContractTest, MembersOfTheWrongTypeCountAsMissing) {
    struct Case {
        const char* value;
        int stored;
        const char* note;
    } cases[] = {
        {"42", 42, "an integer"},
        {"-7", -7, "a negative one"},
        {"3.0", 3, "an integral decimal"},
        {"2.5", 0, "a fraction"},
        {"2147483648", 0, "beyond 32 bits"},
        {"-2147483649", 0, "below 32 bits"},
        {"1e300", 0, "far beyond"},
        {"null", 0, "null"},
        {"{\"v\": 1}", 0, "an object"},
        {"[1]", 0, "an array"},
        {"true", 0, "a flag"},
    };
    for (const Case& c : cases) {
        // The same raw JSON value is pasted in as population and as name, so each case checks the
        // integer and the text reader at once. The id stays 1 because each import replaces the one
        // before it.
        MapModel::insertMapItems(parse(std::string(R"([{"id": 1, "x": 9, "y": 9, "population": )") + c.value +
                                       R"(, "name": )" + c.value + "}]"));
        MapItem item = MapModel::getVillageById(1);
        EXPECT_EQ(item.population, c.stored) << c.note;
        EXPECT_EQ(item.name, "") << "a " << c.note << " is no name";
    }
    // Conversion goes in neither direction: the text "12" does not become a number, just as the
    // number 42 above did not become a name.
    MapModel::insertMapItems(parse(R"([{"id": 1, "population": "12", "name": "12"}])"));
    EXPECT_EQ(MapModel::getVillageById(1).population, 0) << "a number as text is no number";
    EXPECT_EQ(MapModel::getVillageById(1).name, "12") << "but it is a name";
}

TEST_F(ImportContractTest, AWholeImportInOneTransactionKeepsEveryRowInOrder) {
    std::string map = "[";
    // The ids run down from 2000 to 1 while the rows go in, so insertion order and id order are
    // opposite and a sort by id would show. Each row gets a square of its own: i = 1999 gives x =
    // 1999 % 50 = 49, y = 1999 / 50 = 39 and id 1, which is looked up at the end.
    for (int i = 0; i < 2000; ++i) {
        map += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(2000 - i) + R"(, "x": )" +
               std::to_string(i % 50) + R"(, "y": )" + std::to_string(i / 50) + "}";
    }
    map += "]";
    Database* db = Database::getInstance();
    // Both imports run inside a transaction that the caller has opened, so an insert must work
    // there and leave the final commit to the caller.
    ASSERT_TRUE(db->beginTransaction());
    MapModel::insertMapItems(parse(map));
    VillageModel::insertVillages(parse(R"([{"id": 2}, {"id": 1}])"));
    ASSERT_TRUE(db->commitTransaction());

    // The order is read with plain SQL by rowid, which follows insertion into the emptied table
    // and does not depend on any ordering in the model.
    Statement order = db->query("SELECT ident FROM MapItems ORDER BY rowid");
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(order.step());
        ASSERT_EQ(order.columnInt(0), 2000 - i);
    }
    // A further step must find nothing, which rules out surplus rows after the 2000 expected ones.
    EXPECT_FALSE(order.step());
    EXPECT_EQ(MapModel::getVillageAt(49, 39).ident, 1);
    EXPECT_EQ(VillageModel::getVillages().at(0).ident, 2);
}

// A lookup that finds nothing answers with a record that is zero (and
// empty) in every field, never with a row read before or half a record,
// also while the table holds rows with every field set.
TEST_F(ImportContractTest, ALookupThatFindsNothingIsZeroInEveryField) {
    // The tables are filled with non-zero fields first, so that a lookup returning a neighbouring
    // row or leftover values cannot pass for an empty record.
    VillageModel::insertVillages(parse(R"([{"id": 5, "x": 3, "y": 4, "parent_id": 2, "wood": 10, "stone": 11,
        "iron": 12, "crop": 13, "stores": 900, "granaries": 800, "name": "Oak"}])"));
    MapModel::insertMapItems(parse(R"([{"id": 5, "x": 3, "y": 4, "parent_id": 2, "population": 7,
        "player_id": 8, "name": "Oak"}])"));
    MessageModel::insertMessages(parse(R"([{"id": 3, "is_read": 1, "sender": 8, "receiver": 9,
        "title": "Hi", "text": "Body", "created_at": "2026-01-02 03:04:05"}])"));
    PlayerModel::insertPlayers(parse(R"([{"id": 8, "alliance_id": 2, "population": 7, "attacking": 1,
        "defending": 2, "robbing": 3, "name": "Ann"}])"));
    AllianceModel::insertAlliances(parse(R"([{"id": 2, "player_id": 8, "population": 7, "attacking": 1,
        "defending": 2, "robbing": 3, "name": "Red", "description": "We"}])"));
    ReportModel::insertReports(parse(R"([{"id": 4, "is_read": 1, "title": "War", "body": "{}",
        "created_at": "2026-01-02 03:04:05"}])"));
    BuildingModel::inserBuildings(parse(R"([{"id": 1, "type": 104, "side": 1, "level": 3, "position": 6,
        "village_id": 5}])"));

    // Most keys miss a stored row by one step: village 6 beside 5, square (3, 5) beside (3, 4),
    // position 7 beside 6, type 105 beside 104. Comparing with a value-initialised record checks
    // the fields together, not just the id that callers use to recognise a miss.
    EXPECT_EQ(VillageModel::getVillage(6), Village{});
    EXPECT_EQ(MapModel::getVillageById(6), MapItem{});
    EXPECT_EQ(MapModel::getVillageAt(3, 5), MapItem{});
    EXPECT_EQ(MessageModel::getMessage(2), Message{});
    EXPECT_EQ(PlayerModel::getPlayer(9), Player{});
    EXPECT_EQ(AllianceModel::getAlliance(3), Alliance{});
    EXPECT_EQ(ReportModel::getReport(5), Report{});
    EXPECT_EQ(BuildingModel::getBuildingAt(5, 1, 7), Build{});
    EXPECT_EQ(BuildingModel::getBuilding(5, 105), Build{});
    EXPECT_EQ(BuildingModel::getBuilding(999), Building{});
    // No research is imported in this test, so this is the lookup in an empty table. The unit type
    // comes first and the village second.
    EXPECT_EQ(ResearchModel::getResearchFor(301, 5), Research{});
}

}  // namespace
