// Accounts: only a player's own token acts for him, registrations sent again
// take their player back with a new token, and no secret is kept in the
// clear.

#include <fstream>
#include <iterator>
#include <vector>

#include "ServerFixture.h"
#include "server/Database.h"

namespace server_tests {
namespace {

class AccountsTest : public ServerFixture {
  protected:
    // Runs SQL on the world beside the running server.
    void sql(const std::string& statement) {
        std::string error;
        std::unique_ptr<server::Database> db = server::Database::open(worldLocation(), error);
        ASSERT_TRUE(db) << error;
        EXPECT_TRUE(db->exec(statement.c_str())) << statement;
    }

    // Every byte the world keeps on disk; on PostgreSQL, every row of every
    // table as text.
    std::string worldBytes() {
        std::string bytes;
        if (onPostgres()) {
            std::string error;
            std::unique_ptr<server::Database> db = server::Database::open(worldLocation(), error);
            EXPECT_TRUE(db) << error;
            if (!db) return bytes;
            std::vector<std::string> tables;
            server::Query names =
                db->query("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'");
            while (names.step()) tables.push_back(names.text(0));
            for (const std::string& table : tables) {
                std::string select = "SELECT CAST(t AS TEXT) FROM " + table + " t";
                server::Query rows = db->query(select.c_str());
                while (rows.step()) bytes += rows.text(0) + "\n";
            }
            EXPECT_NE(bytes.find("Wildfolk"), std::string::npos);
            return bytes;
        }
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream file(folder_.file(std::string("world.db3") + suffix), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return bytes;
    }

    std::string registration(const std::string& name, const std::string& code) {
        return getWith("game/register/" + name + "/" + code, "").body;
    }
};

std::string tokenIn(const std::string& body) {
    rapidjson::Document answer;
    answer.Parse(body.c_str());
    return answer.IsObject() && answer.HasMember("token") ? answer["token"].GetString() : "";
}

int idIn(const std::string& body) {
    rapidjson::Document answer;
    answer.Parse(body.c_str());
    return answer.IsObject() && answer.HasMember("player") ? answer["player"]["id"].GetInt() : -1;
}

// Someone who knows a victim's ids tries every kind of request on the
// victim's account and objects, without a token, with his own, with a made
// up one and with the victim's in the wrong form. Each is turned away with
// a plain-text 401, and neither the victim's state nor the world moves.
TEST_F(AccountsTest, NoOneButThePlayerActsForHim) {
    int victim = registerPlayer("Victim");
    int attacker = registerPlayer("Attacker");
    std::string p = std::to_string(victim);
    std::string a = std::to_string(attacker);
    std::string v = std::to_string(villageOf(victim));
    std::string av = std::to_string(villageOf(attacker));
    std::string building = std::to_string(state(victim)["buildings"][0]["id"].GetInt());

    // The victim's own things: a letter, an alliance with a forum thread, a
    // report.
    rapidjson::Document wrote = jsonAs(victim, "messages/create/" + p + "/" + p + "/Private/words");
    std::string message = std::to_string(wrote["messages"][0]["id"].GetInt());
    int order = jsonAs(victim, "alliances/create/" + p + "/Order/x")["player"]["alliance_id"].GetInt();
    ASSERT_GT(order, 0);
    std::string o = std::to_string(order);
    rapidjson::Document threads = jsonAs(victim, "forum/" + p + "/" + o + "/0/Plans/secret");
    std::string thread = std::to_string(threads["threads"][0]["id"].GetInt());
    sql("INSERT INTO reports (player_id, title, body, created_at) VALUES (" + p + ", 'Battle', 'b', 0)");
    std::string report = std::to_string(state(victim)["reports"][0]["id"].GetInt());

    const std::string victimBefore = getAs(victim, "game/player/" + p).body;
    const std::string attackerBefore = getAs(attacker, "game/player/" + a).body;
    const std::string world = get("game/world").body;
    const std::string forum = getAs(victim, "forum/alliance/" + o).body;

    const std::string paths[] = {
        "game/player/" + p,
        "player/claim/" + p + "/attack/50",
        "building/create/" + v + "/1/2/102",
        "building/upgrade/" + building,
        "building/sell/" + building,
        "village/speedup/" + v,
        "village/create/" + v + "/5/5",
        "village/rename/" + v + "/Stolen",
        "village/research/" + v + "/301",
        "village/improve/" + v + "/301",
        "training/create/301/1/" + v,
        "armies/send/" + v + "/" + av + "/0/301:1:0",
        "armies/return/" + v + "/" + av + "/" + p + "/301:1:0/" + p,
        "resources/buy/" + v + "/wood/250",
        "resources/exchange/" + v + "/wood/stone/100",
        "resources/send/" + v + "/" + av + "/100-0-0-0",
        "products/item/plus/" + p,
        "messages/create/" + p + "/" + a + "/Forged/letter",
        "messages/alliance/" + p + "/Forged/letter",
        "messages/read/" + message,
        "messages/read/" + message + "/" + p,
        "messages/delete/" + message,
        "messages/delete/" + message + "/" + p,
        "reports/read/" + report,
        "reports/delete/" + report,
        "alliances/create/" + p + "/Other/x",
        "alliances/update/" + o + "/Taken/over",
        "alliances/invite/" + o + "/" + a,
        "alliances/accept/" + p + "/1",
        "alliances/request/" + o + "/" + p,
        "alliances/kick/" + p,
        "alliances/leave/" + p,
        "forum/alliance/" + o,
        "forum/thread/" + thread,
        "forum/" + p + "/0/0/Forged/post",
        "forum/" + p + "/" + o + "/" + thread + "/Forged/reply",
    };
    const std::string victimToken = tokenOf(victim);
    const std::string credentials[] = {
        "",
        bearer(tokenOf(attacker)),
        bearer(std::string(64, 'a')),
        "Bearer " + victimToken + "0",
        "Bearer " + victimToken.substr(1),
        "Basic " + victimToken,
        victimToken,
    };
    for (const std::string& path : paths) {
        for (const std::string& credential : credentials) {
            Reply reply = getWith(path, credential);
            EXPECT_EQ(reply.status, 401) << path << " with \"" << credential.substr(0, 8) << "\"";
            EXPECT_EQ(reply.body.find('{'), std::string::npos) << path;
        }
    }
    EXPECT_EQ(getAs(victim, "game/player/" + p).body, victimBefore);
    EXPECT_EQ(getAs(attacker, "game/player/" + a).body, attackerBefore);
    EXPECT_EQ(get("game/world").body, world);
    EXPECT_EQ(getAs(victim, "forum/alliance/" + o).body, forum);
    // What names no player stays open to anyone.
    for (const char* open : {"game/players", "game/world", "forum/alliance/0"})
        EXPECT_EQ(getWith(open, "").status, 200) << open;
    // The victim's own token still does everything.
    EXPECT_STREQ(jsonAs(victim, "village/rename/" + v + "/Home")["villages"][0]["name"].GetString(), "Home");
}

// The answer to a registration may be lost after the server kept it: the
// same name and code again give the same player a new token, and the token
// before it stops working. Without a code nothing tells the first sender
// from anyone else, so nothing is handed out again.
TEST_F(AccountsTest, RegistrationSentAgainTakesThePlayerBackWithANewToken) {
    std::string first = registration("Lost%20Answer", "device-7");
    int player = idIn(first);
    ASSERT_GT(player, 1);
    std::string oldToken = tokenIn(first);
    ASSERT_EQ(oldToken.size(), 64u);
    std::string path = "game/player/" + std::to_string(player);
    EXPECT_EQ(getWith(path, bearer(oldToken)).status, 200);

    std::string again = registration("Lost%20Answer", "device-7");
    EXPECT_EQ(idIn(again), player);
    std::string newToken = tokenIn(again);
    EXPECT_EQ(newToken.size(), 64u);
    EXPECT_NE(newToken, oldToken);
    EXPECT_EQ(getWith(path, bearer(oldToken)).status, 401);
    EXPECT_EQ(getWith(path, bearer(newToken)).status, 200);

    // Another code, or none, gets nothing and revokes nothing.
    for (const char* code : {"device-8", ""}) {
        std::string refused = registration("Lost%20Answer", code);
        EXPECT_EQ(idIn(refused), 0) << code;
        EXPECT_EQ(tokenIn(refused), "") << code;
    }
    EXPECT_EQ(getWith(path, bearer(newToken)).status, 200);

    std::string codeless = registration("No%20Code", "");
    int other = idIn(codeless);
    ASSERT_GT(other, player);
    EXPECT_EQ(idIn(registration("No%20Code", "")), 0);
    EXPECT_EQ(getWith("game/player/" + std::to_string(other), bearer(tokenIn(codeless))).status, 200);
}

// Names a reader cannot tell apart are one name: spaces at the ends are
// trimmed, invisible and direction characters refused, and case and
// compatibility forms do not make a new name.
TEST_F(AccountsTest, LookAlikeNamesAreRefused) {
    ASSERT_GT(idIn(registration("Attacker", "first")), 1);
    const char* lookAlikes[] = {
        "attacker",
        "ATTACKER",
        "%20Attacker",
        "Attacker%20",
        "%C2%A0Attacker",                    // no-break space
        "Atta%E2%80%8Bcker",                 // zero-width space
        "Attacker%E2%80%8D",                 // zero-width joiner
        "%E2%80%AEAttacker",                 // right-to-left override
        "Attacker%E2%81%A6",                 // left-to-right isolate
        "%EF%BC%A1%EF%BD%94%EF%BD%94acker",  // full-width letters
    };
    for (const char* name : lookAlikes) {
        std::string answer = registration(name, "second");
        EXPECT_EQ(idIn(answer), 0) << name;
        EXPECT_EQ(tokenIn(answer), "") << name;
    }
    // Trimmed, a name is kept as the world shows it.
    EXPECT_GT(idIn(registration("%20%20Red%20Fox%20", "third")), 1);
    std::string names = get("game/players").body;
    EXPECT_NE(names.find("\"name\":\"Red Fox\""), std::string::npos) << names;
    EXPECT_EQ(names.find("ttacker\""), names.rfind("ttacker\"")) << names;  // one Attacker
}

TEST_F(AccountsTest, TokensAndCodesAreKeptOnlyAsHashes) {
    std::string answer = registration("Keeper", "code-4f9a2c61d0");
    std::string token = tokenIn(answer);
    ASSERT_EQ(token.size(), 64u);
    stop();  // everything on disk, the log folded into the file
    std::string bytes = worldBytes();
    EXPECT_NE(bytes.find("Keeper"), std::string::npos);
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(bytes.find("code-4f9a2c61d0"), std::string::npos);
}

// A world kept before accounts had tokens: its codes are in the clear and
// its players have no token column. Opening it hashes the codes, and the
// player's device takes its account back by registering again.
TEST_F(AccountsTest, AnOlderWorldIsUpgradedAndItsPlayersRecover) {
    if (onPostgres()) GTEST_SKIP() << "worlds on PostgreSQL were made with tokens";
    int player = idIn(registration("Oldtimer", "old-device"));
    ASSERT_GT(player, 1);
    stop();
    sql("DROP INDEX players_token; ALTER TABLE players DROP COLUMN token_hash;"
        "UPDATE players SET code = 'old-device' WHERE name = 'Oldtimer';"
        "DELETE FROM meta WHERE key = 'codes_hashed';");
    start();
    std::string again = registration("Oldtimer", "old-device");
    EXPECT_EQ(idIn(again), player);
    EXPECT_EQ(getWith("game/player/" + std::to_string(player), bearer(tokenIn(again))).status, 200);
    stop();
    EXPECT_EQ(worldBytes().find("old-device"), std::string::npos);
}

}  // namespace
}  // namespace server_tests
