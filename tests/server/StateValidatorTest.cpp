// The validator of a player's state: the ETag of every answer that carries
// the state, and the 304 of a poll that names it. Through the game service
// over a real world, with a clock the test moves: what the state shows
// moves the validator, time alone and what only the request tells of (a
// notice, the map) do not, and only the player's own token ever learns
// that nothing changed.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ServiceFixture.h"
#include "server/Armies.h"

namespace server_tests {
namespace {

constexpr int64_t kHour = 3600;

// Three players, alice, bob and carol, whose requests go straight to the
// game service with the headers a client would send.
class StateValidatorTest : public ServiceTest {
  protected:
    struct Player {
        int id = 0;
        std::string bearer;
        std::string p;  // the id and the first village as path segments
        std::string v;
    };

    void SetUp() override {
        ServiceTest::SetUp();
        if (HasFatalFailure()) return;
        alice_ = join("alice");
        bob_ = join("bobby");
        carol_ = join("carol");
    }

    Player join(const std::string& name) {
        Player player;
        server::Answer registered = service_->handle("/game/register/" + name + "/code");
        rapidjson::Document answer = parsed(registered);
        if (!answer.HasMember("token")) {
            ADD_FAILURE() << registered.body;
            return player;
        }
        player.id = answer["player"]["id"].GetInt();
        player.bearer = std::string("Bearer ") + answer["token"].GetString();
        player.p = std::to_string(player.id);
        player.v = std::to_string(parsed(poll(player))["villages"][0]["id"].GetInt());
        return player;
    }

    server::Answer ask(const Player& as, const std::string& path, std::string_view ifNoneMatch = {}) {
        return service_->handle("/" + path, as.bearer, ifNoneMatch);
    }
    server::Answer poll(const Player& player, std::string_view ifNoneMatch = {}) {
        return ask(player, "game/player/" + player.p, ifNoneMatch);
    }

    static rapidjson::Document parsed(const server::Answer& answer) {
        rapidjson::Document document;
        document.Parse(answer.body.c_str());
        return document;
    }

    // The answer's ETag, "" when it has none.
    static std::string etagOf(const server::Answer& answer) {
        for (const auto& [name, value] : answer.headers) {
            if (name == "ETag") return value;
        }
        return "";
    }

    void advance(int64_t seconds) { clock_ += seconds; }

    Player alice_;
    Player bob_;
    Player carol_;
};

bool isQuotedHex(const std::string& etag) {
    if (etag.size() != 34 || etag.front() != '"' || etag.back() != '"') return false;
    for (size_t index = 1; index + 1 < etag.size(); ++index) {
        if (!std::isxdigit(static_cast<unsigned char>(etag[index])) ||
            std::isupper(static_cast<unsigned char>(etag[index])))
            return false;
    }
    return true;
}

// Three hours grow the projected stocks and the document's time; the
// validator stays, and a poll that holds it is answered 304 with nothing
// but the validator again.
TEST_F(StateValidatorTest, AnUnchangedStateIsAnswered304AsTimeGoesBy) {
    server::Answer first = poll(alice_);
    ASSERT_EQ(first.status, 200) << first.body;
    const std::string etag = etagOf(first);
    EXPECT_TRUE(isQuotedHex(etag)) << etag;

    server::Answer again = poll(alice_, etag);
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(etagOf(again), etag);

    advance(3 * kHour);
    server::Answer later = poll(alice_);
    ASSERT_EQ(later.status, 200) << later.body;
    EXPECT_EQ(etagOf(later), etag);
    EXPECT_GT(parsed(later)["villages"][0]["wood"].GetInt64(),
              parsed(first)["villages"][0]["wood"].GetInt64());
    EXPECT_NE(parsed(later)["time"], parsed(first)["time"]);
    EXPECT_EQ(poll(alice_, etag).status, 304);
}

// One world through a sequence of events, each row seen from alice's
// polls: the validator she held before the row either still holds (304)
// or has moved (a full 200 with a new validator, which then holds in its
// turn). When the row is an action of hers, its answer carries her
// validator as it stands afterwards. The attack comes last: its arrival
// would change everything after it.
TEST_F(StateValidatorTest, WhatTheStateShowsMovesTheValidatorAndNothingElseDoes) {
    int alliance = 0;
    auto nothing = [] {};
    auto later = [this](int64_t seconds) { return [this, seconds] { advance(seconds); }; };
    // Bob's actions are all taken: a row that stays must not stay because
    // nothing happened.
    auto byBob = [this](std::string path) {
        return [this, path] {
            server::Answer answer = ask(bob_, path);
            EXPECT_EQ(answer.status, 200) << path;
            EXPECT_FALSE(parsed(answer).HasMember("notice")) << path << ": " << answer.body;
        };
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;  // before alice's validator is taken
        std::function<void()> event;    // what happens around her, or
        std::string own;                // an action of hers
        bool moves;
    };
    const Case cases[] = {
        {"a day passes: stocks and time move, the state does not", nothing, later(24 * kHour), "", false},
        // The answer says why; the state it shows is the one she had.
        {"her refused exchange", nothing, nothing, "resources/exchange/" + alice_.v + "/wood/stone/1000000",
         false},
        {"her construction", nothing, nothing, "building/create/" + alice_.v + "/0/5/201", true},
        // The read that follows advances the world first: the finished job
        // is written before the validator is worked out.
        {"her construction finishes", nothing, later(2 * kHour), "", true},
        {"a letter from bob", nothing,
         byBob("messages/create/" + bob_.p + "/" + alice_.p + "/Hello/Neighbour"), "", true},
        {"a letter from bob to carol", nothing,
         byBob("messages/create/" + bob_.p + "/" + carol_.p + "/Hello/There"), "", false},
        // Village names are only on the map, which is no part of the state.
        {"bob renames his village", nothing, byBob("village/rename/" + bob_.v + "/Far%20Keep"), "", false},
        // Everyone's players list shows bob's population.
        {"bob's construction finishes", byBob("building/create/" + bob_.v + "/0/5/201"), later(2 * kHour), "",
         true},
        {"bob invites her to his alliance",
         [&] {
             server::Answer founded = ask(bob_, "alliances/create/" + bob_.p + "/Order/x");
             alliance = parsed(founded)["player"]["alliance_id"].GetInt();
         },
         [&] { ask(bob_, "alliances/invite/" + std::to_string(alliance) + "/" + alice_.p); }, "", true},
        // Every alliance is in everyone's state, its name with it.
        {"bob renames his alliance", nothing,
         [&] { byBob("alliances/update/" + std::to_string(alliance) + "/New%20Order/x")(); }, "", true},
        {"bob's attack on her village",
         [&] {
             int home = std::stoi(bob_.v);
             ASSERT_TRUE(world_->write([&](server::WorldContext& context) {
                 server::Armies(context).add(bob_.id, home, home, {301, 5, 0});
             }));
         },
         byBob("armies/send/" + bob_.v + "/" + alice_.v + "/2/301:5:0"), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const std::string before = etagOf(poll(alice_));
        c.event();
        server::Answer own = c.own.empty() ? server::Answer{} : ask(alice_, c.own);
        server::Answer after = poll(alice_, before);
        if (c.moves) {
            ASSERT_EQ(after.status, 200);
            EXPECT_FALSE(after.body.empty());
            EXPECT_NE(etagOf(after), before);
            EXPECT_EQ(poll(alice_, etagOf(after)).status, 304) << "the new validator holds";
        } else {
            EXPECT_EQ(after.status, 304) << after.body;
            EXPECT_EQ(etagOf(after), before);
        }
        if (!c.own.empty()) {
            EXPECT_EQ(own.status, 200) << own.body;
            EXPECT_EQ(etagOf(own), etagOf(after)) << "her action's answer carries her validator";
            EXPECT_EQ(parsed(own).HasMember("notice"), !c.moves) << own.body;
        }
    }
}

// The same poll with each form of If-None-Match; an action is answered in
// full whatever the request holds, also one that was refused and so left
// the state as it was.
TEST_F(StateValidatorTest, IfNoneMatchNamesTheValidatorInEveryFormHttpAllows) {
    const std::string etag = etagOf(poll(alice_));
    const std::string hex = etag.substr(1, etag.size() - 2);
    const std::string bobs = etagOf(poll(bob_));
    const std::string state = "game/player/" + alice_.p;
    const std::string refused = "resources/exchange/" + alice_.v + "/wood/stone/1000000";
    struct Case {
        const char* what;
        std::string path;
        std::string ifNoneMatch;
        int status;
    };
    const Case cases[] = {
        {"the validator itself", state, etag, 304},
        {"last in a list", state, "\"0123\", " + etag, 304},
        {"inside a list without spaces", state, "\"a\"," + etag + ",\"b\"", 304},
        {"weak", state, "W/" + etag, 304},
        {"weak, in a list", state, "\"a\" , W/" + etag, 304},
        {"any state at all", state, "*", 304},
        {"none sent", state, "", 200},
        {"another validator", state, "\"0123\"", 200},
        {"another player's validator", state, bobs, 200},
        {"the digits without quotes", state, hex, 200},
        {"the closing quote missing", state, "\"" + hex, 200},
        {"one digit short", state, "\"" + hex.substr(1) + "\"", 200},
        {"lower-case weak mark (HTTP spells it W/)", state, "w/" + etag, 200},
        {"an action sent with the validator", refused, etag, 200},
        {"an action sent with *", refused, "*", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server::Answer answer = ask(alice_, c.path, c.ifNoneMatch);
        EXPECT_EQ(answer.status, c.status) << c.ifNoneMatch;
        EXPECT_EQ(etagOf(answer), etag);
        EXPECT_EQ(answer.body.empty(), c.status == 304) << answer.body;
    }
}

// The token is checked before anything is compared: a request that may
// not read the state learns nothing of it, not even that it is unchanged.
TEST_F(StateValidatorTest, OnlyThePlayersOwnTokenIsAnswered304) {
    const std::string etag = etagOf(poll(alice_));
    struct Case {
        const char* what;
        std::string authorization;
    };
    const Case cases[] = {
        {"no token", ""},
        {"bob's token", bob_.bearer},
        {"a token of the wrong shape", "Bearer 1234"},
        {"a well-formed token no one holds", "Bearer " + std::string(64, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& held : {etag, std::string("*")}) {
            server::Answer answer = service_->handle("/game/player/" + alice_.p, c.authorization, held);
            EXPECT_EQ(answer.status, 401) << held;
            EXPECT_EQ(etagOf(answer), "");
        }
    }
}

}  // namespace
}  // namespace server_tests
