/*
 * Feeds JSON rows into the player, alliance, request and winner models and checks what their
 * queries give back: order, defaults for absent fields, and the answer for an id that is not
 * stored. Each test inserts its own rows first, since the fixture starts every test with a fresh
 * store. The parsed JSON belongs to the fixture and lives until the test ends. Most checks compare
 * whole lists of ids, so a wrong order fails as surely as a missing row.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "store/AllianceModel.h"
#include "store/DateText.h"
#include "store/PlayerModel.h"
#include "store/RequestModel.h"
#include "store/WinnerModel.h"

namespace {

using CommunityModelTest = StoreTest;

// Keeps the order and any duplicates of the query's result, so comparing two lists checks the
// sorting as well as the membership.
std::vector<int> ids(const std::vector<Player>& players) {
    std::vector<int> result;
    for (const Player& p : players) result.push_back(p.ident);
    return result;
}

// The rows are deliberately not in id order, so that table order (3, 1, 2, 4) can be told from id
// order. Players 3 and 2 tie on population, and player 4 has only an id and a name, to bring out
// the defaults. The apostrophe in O'Hara would end an SQL text literal early if the name were
// pasted in unescaped.
const char* kPlayers = R"([
    {"id": 3, "alliance_id": 1, "name": "O'Hara", "population": 50, "attacking": 7, "defending": 1, "robbing": 4,
     "shield": "2026-06-01 00:00:00"},
    {"id": 1, "alliance_id": 2, "name": "Ann", "population": 900, "attacking": 2},
    {"id": 2, "alliance_id": 1, "name": "Bob", "population": 50},
    {"id": 4, "name": "quiet"}
])";

TEST_F(CommunityModelTest, PlayersInRankingOrder) {
    PlayerModel::insertPlayers(parse(kPlayers));
    EXPECT_EQ(ids(PlayerModel::getPlayers("population")), (std::vector<int>{1, 3, 2, 4}))
        << "highest first; the tie of 3 and 2 keeps table order; the default population is 3";
    EXPECT_EQ(ids(PlayerModel::getPlayers()), (std::vector<int>{1, 2, 3, 4}));
    // Here true means lowest first: 2 and 4 have no attacking value and count as 0, then come 1
    // with 2 and 3 with 7.
    EXPECT_EQ(ids(PlayerModel::getPlayers("attacking", true)), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(ids(PlayerModel::getPlayersInAlliance(1)), (std::vector<int>{3, 2}));
    EXPECT_EQ(ids(PlayerModel::getPlayers("ident; DROP TABLE Player", true)), (std::vector<int>{1, 2, 3, 4}))
        << "an unknown column orders by id and never reaches the SQL";
    // Only player 3 has a robbing value; the other three tie at 0 and follow in table order.
    EXPECT_EQ(ids(PlayerModel::getPlayers("robbing")), (std::vector<int>{3, 1, 2, 4}));
}

// Ann (1) stands in for the world's own player here: the same orders
// without her, the unknown column's fallback included.
TEST_F(CommunityModelTest, PlayersButTheWorldLeaveOutTheWorldsOwnPlayerOnly) {
    PlayerModel::insertPlayers(parse(kPlayers));
    // Without the 900 of player 1, the tie at 50 leads, still in table order.
    EXPECT_EQ(ids(PlayerModel::getPlayersButTheWorld("population", false)), (std::vector<int>{3, 2, 4}));
    EXPECT_EQ(ids(PlayerModel::getPlayersButTheWorld("attacking", true)), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(ids(PlayerModel::getPlayersButTheWorld("ident; DROP TABLE Player", true)),
              (std::vector<int>{2, 3, 4}));
}

TEST_F(CommunityModelTest, PlayerValuesTheServerSendsOrTheirDefaults) {
    PlayerModel::insertPlayers(parse(kPlayers));
    Player sent = PlayerModel::getPlayer(3);
    EXPECT_EQ(sent.name, "O'Hara");
    EXPECT_EQ(sent.alliance, 1);
    EXPECT_EQ(sent.population, 50);
    EXPECT_EQ(sent.attacking, 7);
    EXPECT_EQ(sent.defending, 1);
    EXPECT_EQ(sent.robbing, 4);
    // The expected time goes through the same conversion as the stored one, so the check does not
    // depend on the machine's time zone.
    EXPECT_EQ(sent.shield, store::timeFromText("2026-06-01 00:00:00"));
    EXPECT_EQ(sent.request, 0);

    Player quiet = PlayerModel::getPlayer(4);
    EXPECT_EQ(quiet.population, 3);
    EXPECT_EQ(quiet.attacking + quiet.defending + quiet.robbing + quiet.alliance, 0);
    EXPECT_EQ(quiet.shield, -1) << "no shield text";

    // An unknown id gives an empty player rather than a failure; an ident of 0 is how a caller can
    // tell.
    Player none = PlayerModel::getPlayer(99);
    EXPECT_EQ(none.ident, 0);
    EXPECT_EQ(none.name, "");

    // A name the store lacks reads as the id.
    EXPECT_EQ(PlayerModel::getPlayerName(3), "O'Hara");
    EXPECT_EQ(PlayerModel::getPlayerName(99), "99");
    EXPECT_EQ(PlayerModel::getPlayerName(0), "0");
}

TEST_F(CommunityModelTest, AlliancesInRankingOrder) {
    AllianceModel::insertAlliances(parse(R"([
        {"id": 2, "player_id": 11, "name": "The \"Wolves\"", "description": "We're\nback", "population": 40,
         "attacking": 3},
        {"id": 1, "player_id": 12, "name": "Bears", "population": 90},
        {"id": 3, "player_id": 13, "name": "Quiet"}
    ])"));
    // Hides the function of the same name above, which takes players only.
    auto ids = [](const std::vector<Alliance>& alliances) {
        std::vector<int> result;
        for (const Alliance& a : alliances) result.push_back(a.ident);
        return result;
    };
    EXPECT_EQ(ids(AllianceModel::getAlliances("population")), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids(AllianceModel::getAlliances()), (std::vector<int>{1, 2, 3}));
    // Alliances 1 and 3 were sent no attacking value and tie at 0, ahead of the 3 of alliance 2.
    EXPECT_EQ(ids(AllianceModel::getAlliances("attacking", true)), (std::vector<int>{1, 3, 2}));

    Alliance wolves = AllianceModel::getAlliance(2);
    // Quotes and the line break must come back as the characters that the JSON escapes stand for.
    EXPECT_EQ(wolves.name, "The \"Wolves\"");
    EXPECT_EQ(wolves.description, "We're\nback");
    EXPECT_EQ(wolves.founder, 11);
    EXPECT_EQ(wolves.population, 40);
    EXPECT_EQ(wolves.attacking, 3);
    EXPECT_EQ(wolves.invited, 0);
    EXPECT_EQ(AllianceModel::getAlliance(3).population, 0) << "not sent: 0";
    EXPECT_EQ(AllianceModel::getAlliance(9).ident, 0);
    EXPECT_EQ(AllianceModel::getAlliance(9).name, "");
}

TEST_F(CommunityModelTest, InvitationsAndJoinRequestsAreApart) {
    RequestModel::insertRequests(parse(R"([
        {"id": 1, "player_id": 5, "alliance_id": 2, "invite": 1},
        {"id": 2, "player_id": 6, "alliance_id": 2, "invite": 0},
        {"id": 3, "player_id": 7, "alliance_id": 2}
    ])"));
    std::vector<Request> invitations = RequestModel::getInvitations();
    // Stops the test here on a wrong count, as the lines below index into the list.
    ASSERT_EQ(invitations.size(), 1u);
    EXPECT_EQ(invitations[0].ident, 1);
    EXPECT_EQ(invitations[0].player, 5);
    EXPECT_EQ(invitations[0].alliance, 2);
    std::vector<Request> requests = RequestModel::getRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].ident, 2);
    EXPECT_EQ(requests[1].ident, 3) << "a missing invite is a join request";
}

TEST_F(CommunityModelTest, WinnersByTypeThenPoints) {
    WinnerModel::insertWinners(parse(R"([
        {"type": "raid", "player_id": 1, "points": 10, "claimed": 0},
        {"type": "defend", "player_id": 2, "points": 5, "claimed": 1},
        {"type": "attack", "player_id": 3, "points": 7},
        {"type": "defend", "player_id": 4, "points": 50},
        {"type": "Attack", "player_id": 5, "points": 1},
        {"type": 1, "player_id": 6, "points": 1}
    ])"));
    // Types ascend, and within a type the points descend: of the two defenders, player 4 with 50
    // comes before player 2 with 5. Type texts match by exact case, so "Attack" falls to type 0
    // while "attack" is type 1.
    struct Expected {
        int player, type;
        const char* title;
    } expected[] = {
        {5, 0, ""},          {6, 0, ""},  // any other type text, and a number, are type 0
        {3, 1, "Attackers"}, {4, 2, "Defenders"}, {2, 2, "Defenders"}, {1, 3, "Raiders"},
    };
    std::vector<Winner> winners = WinnerModel::getWinners();
    ASSERT_EQ(winners.size(), std::size(expected));
    for (size_t i = 0; i < winners.size(); ++i) {
        EXPECT_EQ(winners[i].player, expected[i].player) << i;
        EXPECT_EQ(winners[i].type, expected[i].type) << i;
        EXPECT_EQ(winners[i].title, expected[i].title) << i;
    }
    // Index 4 is player 2, the one row sent with claimed set to 1.
    EXPECT_EQ(winners[4].claimed, 1);
}

}  // namespace
