/*
 * Checks the request path that each client action hands to the transport and how texts are escaped
 * inside it. A test calls an action on the ServerSide singleton, then compares lastPath(), or the
 * whole URL in sent, with a literal. The fixture plays as player 42, whose id turns up in many
 * paths although the caller does not pass it. sent grows with each request of a test, so checks
 * after several actions look at the newest entry.
 */
#include "net/ServerSide.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "client/app/GameFixture.h"
#include "net/UrlEncoding.h"
#include "store/PlayerModel.h"

namespace {

using testing_support::GameTest;

class ServerSideTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Set after the base set-up, so 42 is the current id when a test body starts. Expected
        // paths such as alliances/leave/42 depend on it.
        game().setPlayerId(42);
    }
    static ServerSide& server() { return *ServerSide::getInstance(); }
};

// The arguments go in the order of the fields, not of the path: build(5, 104, 12, 1, 7) is
// expected as building/create/12/1/7/104. The five values differ, so a swapped pair shows. Upgrade
// and sell send the ident 5 alone.
Build build(int ident, int building, int village, int inner, int position) {
    Build b;
    b.ident = ident;
    b.building = building;
    b.village = village;
    b.inner = inner;
    b.position = position;
    return b;
}

TEST_F(ServerSideTest, EveryActionSendsItsPath) {
    // Player 42 is in alliance 9 by the store's own record of him.
    rapidjson::Document players;
    // updateAlliance("Red", "new") gets no alliance id, yet its path holds 9. That number has to
    // come from the row with id 42; taking the first row would give 3.
    json::parse(R"([{"id":41,"alliance_id":3},{"id":42,"alliance_id":9}])", players);
    PlayerModel::insertPlayers(players);

    struct Case {
        std::function<void()> send;
        const char* path;
    };
    // Several actions reorder their arguments: trainUnit(12, 303, 25) becomes 303/25/12,
    // claimPrize(500, "defend") puts the text before the number, and createForumPost(0, 9, ...)
    // sends 9 before 0.
    const Case cases[] = {
        {[] { server().getPlayersNames(); }, "game/players"},
        {[] { server().registerPlayer("Ann", "c0de"); }, "game/register/Ann/c0de"},
        {[] { server().getWorldData(); }, "game/world"},
        {[] { server().updateGameData(); }, "game/player/42"},
        {[] { server().newBuilding(build(5, 104, 12, 1, 7)); }, "building/create/12/1/7/104"},
        {[] { server().upgradeBuilding(build(5, 104, 12, 1, 7)); }, "building/upgrade/5"},
        {[] { server().sellBuilding(build(5, 104, 12, 1, 7)); }, "building/sell/5"},
        {[] { server().speedUp(12); }, "village/speedup/12"},
        {[] { server().researchUnit(12, 303); }, "village/research/12/303"},
        {[] { server().improveUnit(12, 303); }, "village/improve/12/303"},
        {[] { server().trainUnit(12, 303, 25); }, "training/create/303/25/12"},
        {[] { server().foundVillageAt(12, -4, 0); }, "village/create/12/-4/0"},
        {[] { server().renameVillage(12, "Oak Hill"); }, "village/rename/12/Oak%20Hill"},
        {[] { server().setMessageRead(8); }, "messages/read/8/42"},
        {[] { server().removeMessage(8); }, "messages/delete/8/42"},
        {[] { server().sendMessage(7, "Hi there", "a/b"); }, "messages/create/42/7/Hi%20there/a%2Fb"},
        {[] { server().sendMessageToAlliance("All", "go"); }, "messages/alliance/42/All/go"},
        {[] { server().setReportRead(3); }, "reports/read/3"},
        {[] { server().removeReport(3); }, "reports/delete/3"},
        {[] { server().createAlliance("Red Oak", "We grow."); }, "alliances/create/42/Red%20Oak/We%20grow."},
        {[] { server().updateAlliance("Red", "new"); }, "alliances/update/9/Red/new"},
        {[] { server().invitePlayerToAlliance(41, 9); }, "alliances/invite/9/41"},
        {[] { server().acceptInvitation(15); }, "alliances/accept/42/15"},
        {[] { server().acceptPlayer(16); }, "alliances/accept/42/16"},
        {[] { server().joinAlliance(9); }, "alliances/request/9/42"},
        {[] { server().kickPlayerFromAlliance(41); }, "alliances/kick/41"},
        {[] { server().leaveAlliance(); }, "alliances/leave/42"},
        {[] { server().forumThreadsForAlliance(0); }, "forum/alliance/0"},
        {[] { server().forumGetThread(77); }, "forum/thread/77"},
        {[] { server().createForumPost(0, 9, "New", "first"); }, "forum/42/9/0/New/first"},
        {[] { server().createForumPost(77, 0, "Re", "second"); }, "forum/42/0/77/Re/second"},
        {[] { server().buyItem("shield"); }, "products/item/shield/42"},
        {[] { server().buyResources(12, "crop", 1500); }, "resources/buy/12/crop/1500"},
        {[] { server().exchangeResources(12, "wood", "iron", 300); }, "resources/exchange/12/wood/iron/300"},
        {[] { server().sendResources(12, 13, "100-0-50-0"); }, "resources/send/12/13/100-0-50-0"},
        {[] { server().sendArmy(12, 20, 2, "1:3:0-4:5:2"); }, "armies/send/12/20/2/1:3:0-4:5:2"},
        {[] { server().returnArmy(20, 12, 42, "1:3:0"); }, "armies/return/20/12/42/1:3:0/42"},
        {[] { server().claimPrize(500, "defend"); }, "player/claim/42/defend/500"},
    };
    for (const Case& c : cases) {
        size_t before = sent.size();
        c.send();
        // Demands exactly one request per action. It is fatal because without a new request
        // lastPath() would describe an earlier one.
        ASSERT_EQ(sent.size(), before + 1) << c.path;
        EXPECT_EQ(lastPath(), c.path);
    }
}

// Each text is tried as the last segment and as two neighbours. A slash left raw in the first
// would add a segment and shift the second.
TEST_F(ServerSideTest, OutsideTextsAreOneEncodedSegment) {
    struct Case {
        const char* text;
        const char* segment;
    };
    // Escaping works on UTF-8 bytes, so the one letter ë becomes the two escapes %C3%AB. The
    // percent sign is escaped too, 100% to 100%25, or the server would read it as the start of an
    // escape. Dots are unreserved, so in ../.. only the slash changes.
    const Case cases[] = {
        {"Hi there", "Hi%20there"},
        {"a/b", "a%2Fb"},
        {"100%", "100%25"},
        {"Zoë", "Zo%C3%AB"},
        {"-._~", "-._~"},
        {"a+b?c#d&e=f", "a%2Bb%3Fc%23d%26e%3Df"},
        {"../..", "..%2F.."},
        {"line\nbreak", "line%0Abreak"},
        {"", ""},
    };
    for (const Case& c : cases) {
        server().renameVillage(1, c.text);
        EXPECT_EQ(lastPath(), std::string("village/rename/1/") + c.segment) << '"' << c.text << '"';
        server().sendMessage(2, c.text, c.text);
        EXPECT_EQ(lastPath(), std::string("messages/create/42/2/") + c.segment + "/" + c.segment);
    }
}

TEST_F(ServerSideTest, RegistrationEncodesNameAndPlayerCode) {
    struct Case {
        const char* name;
        const char* code;
        const char* path;
    };
    const Case cases[] = {
        {"Ann Lee", "", "game/register/Ann%20Lee/"},
        {"Ann", "0f3a9c-x_y.z~", "game/register/Ann/0f3a9c-x_y.z~"},
        // A code from the push service cannot add segments or a query.
        {"Ann", "a/b?c", "game/register/Ann/a%2Fb%3Fc"},
        {"Åsa/1", "%", "game/register/%C3%85sa%2F1/%25"},
    };
    for (const Case& c : cases) {
        server().registerPlayer(c.name, c.code);
        EXPECT_EQ(lastPath(), c.path);
    }
}

// Texts the client composes go out as written; anything else cannot break
// out of its segment.
TEST_F(ServerSideTest, ComposedSegmentsStayInTheirSegment) {
    // The colons stay raw here, while url_encode would turn each into %3A. The next text holds
    // slashes, which have no place in a composed segment, so both become %2F.
    server().sendArmy(1, 2, 0, "1:3:0-4:5:2");
    EXPECT_EQ(lastPath(), "armies/send/1/2/0/1:3:0-4:5:2");
    server().buyResources(1, "wood/../x", 250);
    EXPECT_EQ(lastPath(), "resources/buy/1/wood%2F..%2Fx/250");
    server().sendArmy(1, 2, 0, "");
    EXPECT_EQ(lastPath(), "armies/send/1/2/0/");
}

// Switches the id between requests on the same singleton, so an id copied at construction would
// show up as a stale number. An id of 0 is sent like the others.
TEST_F(ServerSideTest, PlayerIdIsTheCurrentOne) {
    game().setPlayerId(0);
    server().updateGameData();
    EXPECT_EQ(lastPath(), "game/player/0");
    // Registered after the singleton was made.
    game().setPlayerId(1234);
    server().updateGameData();
    EXPECT_EQ(lastPath(), "game/player/1234");
    server().leaveAlliance();
    EXPECT_EQ(lastPath(), "alliances/leave/1234");
}

TEST(UrlEncodingTest, EncodesEveryByteButTheUnreservedOnes) {
    const std::string unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    for (int byte = 0; byte < 256; ++byte) {
        // The count constructor gives byte 0 a string of length one. Above 127 the char may be
        // negative, so url_encode has to treat it as unsigned for 255 to come out as %FF.
        std::string text(1, static_cast<char>(byte));
        std::string encoded = url_encode(text);
        if (unreserved.find(text) != std::string::npos) {
            EXPECT_EQ(encoded, text) << byte;
        } else {
            // Room for the percent sign, two hex digits and the terminator. byte stays between 0
            // and 255, so two digits suffice: 10 prints as %0A.
            char expected[4];
            std::snprintf(expected, sizeof expected, "%%%02X", byte);
            EXPECT_EQ(encoded, expected) << byte;
        }
    }
    // The colon tells the two functions apart: the loop requires %3A from url_encode, while
    // composed_segment keeps it. A space is escaped by both.
    EXPECT_EQ(composed_segment("1:3:0-4:5:2"), "1:3:0-4:5:2");
    EXPECT_EQ(composed_segment("a b"), "a%20b");
}

TEST_F(ServerSideTest, RequestsGoUnderTheBaseUrl) {
    // Both trailing slashes are dropped, which leaves a single slash between the base and
    // game/world in the joined URL.
    Http::setBaseUrl("http://127.0.0.1:8080//");
    EXPECT_EQ(Http::getBaseUrl(), "http://127.0.0.1:8080");
    ServerSide::getInstance()->getWorldData();
    // Also requires that set-up itself sent nothing, since sent[0] is read as the request made
    // here.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "http://127.0.0.1:8080/game/world");
}

}  // namespace
