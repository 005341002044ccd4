/*
 * Keeps the Player table: an import replaces its rows, and the getters turn rows back into Player
 * records. Every read starts from one shared SELECT and goes through one row reader, so column
 * order is agreed in a single place. The getters differ only in the WHERE and ORDER BY text they
 * append. Nothing is cached here; each call queries the connection that Database holds.
 */
#include "store/PlayerModel.h"

#include <array>
#include <string_view>

#include "engine/Log.h"
#include "rules/Winners.h"
#include "store/Database.h"
#include "store/DateText.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

// The column order is the index order readPlayer relies on, so change both together. The trailing
// space lets a clause be appended directly.
const std::string kSelect =
    "SELECT ident, alliance, name, population, attacking, defending, robbing, shield, request FROM Player ";

constexpr std::array<std::string_view, 7> kSortable = {"ident",     "alliance",  "name",   "population",
                                                       "attacking", "defending", "robbing"};

// The population a player counts with when the server sends none.
constexpr int kDefaultPopulation = 3;

Player readPlayer(const Statement& row) {
    Player player;
    player.ident = row.columnInt(0);
    player.alliance = row.columnInt(1);
    player.name = row.columnText(2);
    player.population = row.columnInt(3);
    player.attacking = row.columnInt(4);
    player.defending = row.columnInt(5);
    player.robbing = row.columnInt(6);
    // The column holds the server's text; one shorter than 19 characters becomes -1 here.
    player.shield = store::timeFromText(row.columnText(7));
    player.request = row.columnInt(8);
    return player;
}

// The ORDER BY clause for a column of kSortable; any other name orders by
// ident, and only the known names ever reach the SQL.
std::string orderBy(const std::string& column, bool ascending) {
    std::string_view order = "ident";
    for (std::string_view known : kSortable) {
        if (known == column) order = known;
    }
    // True only when no known name matched: "shield" is logged and sorts by ident, while "ident"
    // itself passes silently.
    if (order != column)
        engine::logOnce(engine::LogLevel::Warning, "store", "players have no column " + column);
    // The direction applies to the column alone; rowid stays ascending, so ties keep table order
    // even under DESC.
    return "ORDER BY " + std::string(order) + (ascending ? " ASC" : " DESC") + ", rowid";
}

std::vector<Player> readPlayers(Statement statement) {
    std::vector<Player> players;
    while (statement.step()) players.push_back(readPlayer(statement));
    return players;
}

}  // namespace

void PlayerModel::clearData() { store::clearTable(schema::kPlayer, "Player"); }

void PlayerModel::insertPlayers(const rapidjson::Value& array) {
    // Opened before the delete, so that emptying and refilling the table share one transaction.
    Database::Batch batch;
    clearData();
    // Request is a literal 0 in the SQL, so nine columns take eight parameters and name is number
    // 8.
    store::insertRows(
        "INSERT INTO Player (ident, alliance, population, attacking, defending, robbing, shield, request, "
        "name) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "id"))
                .bind(2, json::getInt(item, "alliance_id"))
                .bind(3, json::getInt(item, "population", kDefaultPopulation))
                .bind(4, json::getInt(item, "attacking"))
                .bind(5, json::getInt(item, "defending"))
                .bind(6, json::getInt(item, "robbing"))
                .bind(7, json::getString(item, "shield"))
                .bind(8, json::getString(item, "name"));
        });
}

Player PlayerModel::getPlayer(int ident) {
    // If an id occurs twice, the row inserted first wins.
    Statement statement = Database::getInstance()->query(kSelect + "WHERE ident = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, ident);
    return statement.step() ? readPlayer(statement) : Player{};
}

std::vector<Player> PlayerModel::getPlayers(const std::string& column, bool ascending) {
    return readPlayers(Database::getInstance()->query(kSelect + orderBy(column, ascending)));
}

std::vector<Player> PlayerModel::getPlayers(const std::string& column) { return getPlayers(column, false); }

std::vector<Player> PlayerModel::getPlayers() { return getPlayers("ident", true); }

std::vector<Player> PlayerModel::getPlayersButTheWorld(const std::string& column, bool ascending) {
    Statement statement =
        Database::getInstance()->query(kSelect + "WHERE ident <> ? " + orderBy(column, ascending));
    statement.bind(1, rules::kWorldPlayer);
    return readPlayers(std::move(statement));
}

// Alliance 0 gives the players who have none.
std::vector<Player> PlayerModel::getPlayersInAlliance(int alliance) {
    Statement statement = Database::getInstance()->query(kSelect + "WHERE alliance = ? ORDER BY rowid");
    statement.bind(1, alliance);
    return readPlayers(std::move(statement));
}

std::string PlayerModel::getPlayerName(int ident) {
    const Player player = getPlayer(ident);
    // A missing player comes back with ident 0, so id 42 without a row yields "42". Id 0 always
    // yields "0", even if a row is stored under it.
    if (ident != 0 && player.ident == ident && !player.name.empty()) return player.name;
    return std::to_string(ident);
}
