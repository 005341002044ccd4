#pragma once
// A real game server on loopback for the server's tests: small catalogs of
// the tests' own in a temporary folder, a world file beside them (or a
// PostgreSQL database of the test's own, in the runs against PostgreSQL),
// a clock the test moves by hand, and an HTTP client that speaks to the
// server the way the game client does.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "server/GameServer.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

namespace server_tests {

// Numbers in buildings.json are texts, as in the game's own catalog.
inline const char* const kBuildings = R"([
  {"ident": "101", "name": "Hall", "description": "a^s hall",
   "cost": {"wood": "100", "stone": "100", "iron": "100", "crop": "100", "time": "900", "popelation": "2"}},
  {"ident": "102", "name": "Store", "description": "",
   "cost": {"wood": "100", "stone": "100", "iron": "100", "crop": "100", "time": "900", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "103", "name": "Granary", "description": "",
   "cost": {"wood": "100", "stone": "100", "iron": "100", "crop": "100", "time": "900", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "104", "name": "Overview", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "105", "name": "Drill", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "106", "name": "Academy", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 105, "level": 1}},
  {"ident": "107", "name": "Smithy", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 106, "level": 1}},
  {"ident": "110", "name": "Market", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "117", "name": "Embassy", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "121", "name": "Wagons", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 110, "level": 1}},
  {"ident": "201", "name": "Wood", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "202", "name": "Stone", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "203", "name": "Iron", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "204", "name": "Crop", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "0"}}
])";

inline const char* const kUnits = R"([
  {"ident": 301, "name": "Pike", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 300, "population": 1,
   "attack": 40, "daTroop": 30, "daCavalry": 20, "daArcher": 10, "speed": 6, "booty": 50,
   "from": 105, "requires": 0, "level": 0},
  {"ident": 302, "name": "Guard", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 300, "population": 2,
   "attack": 10, "daTroop": 50, "daCavalry": 40, "daArcher": 30, "speed": 5, "booty": 20,
   "from": 105, "requires": 106, "level": 1},
  {"ident": 311, "name": "Settler", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 300, "population": 1,
   "attack": 0, "daTroop": 10, "daCavalry": 10, "daArcher": 10, "speed": 5, "booty": 0,
   "from": 105, "requires": 0, "level": 0}
])";

struct Reply {
    int status = 0;
    std::string body;
};

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(folder_.file("buildings.json")) << kBuildings;
        std::ofstream(folder_.file("units.json")) << kUnits;
        start();
    }

    void TearDown() override { stop(); }

    server::ServerConfig config() {
        server::ServerConfig config;
        config.worldFile = folder_.file("world.db3");
        config.database = database_.url();
        config.assetsDir = folder_.path();
        config.clock = [this] { return clock_.load(); };
        config.keepAliveTimeout = std::chrono::seconds(1);
        return config;
    }

    void start() { start(config()); }

    void start(const server::ServerConfig& config) {
        server_ = std::make_unique<server::GameServer>(config);
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(std::chrono::seconds(10));
    }

    void stop() {
        client_.reset();
        if (server_) server_->stop();
        server_.reset();
    }

    // Requests carry the bearer token of the caller: the player registered
    // last, or the one speakAs() chose (0: no token at all). Every
    // registration answer's token is remembered for its player.
    void speakAs(int player) { caller_ = player; }
    std::string tokenOf(int player) const {
        auto found = tokens_.find(player);
        return found == tokens_.end() ? std::string() : found->second;
    }
    static std::string bearer(const std::string& token) { return token.empty() ? "" : "Bearer " + token; }

    Reply get(const std::string& path) const { return getWith(path, bearer(tokenOf(caller_))); }
    Reply getAs(int player, const std::string& path) const { return getWith(path, bearer(tokenOf(player))); }

    // With this Authorization header value ("" sends none).
    Reply getWith(const std::string& path, const std::string& authorization) const {
        httplib::Headers headers;
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        auto result = client_->Get(("/" + path).c_str(), headers);
        if (!result) return {};
        if (result->status == 200 && path.rfind("game/register/", 0) == 0) remember(result->body);
        return {result->status, result->body};
    }

    // Sends "/" + path byte for byte on a connection of its own, so that no
    // client library squashes "//" or resolves "." and ".." on the way.
    Reply rawGet(const std::string& path) const {
        std::string token = tokenOf(caller_);
        return rawGetWith(path, token.empty() ? "" : "Authorization: Bearer " + token + "\r\n");
    }

    // The same with extra header lines, each ending in CRLF.
    Reply rawGetWith(const std::string& path, const std::string& headerLines) const {
        int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (socket < 0) return {};
        timeval limit{10, 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server_->port()));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        std::string response;
        if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            std::string request = "GET /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                  headerLines + "\r\n";
            if (send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(request.size())) {
                char buffer[4096];
                for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;)
                    response.append(buffer, got);
            }
        }
        close(socket);
        // The server answers with a Content-Length and closes: the body is
        // everything after the head.
        size_t head = response.find("\r\n\r\n");
        if (head == std::string::npos || response.rfind("HTTP/1.1 ", 0) != 0) return {};
        return {std::atoi(response.c_str() + 9), response.substr(head + 4)};
    }

    rapidjson::Document json(const std::string& path) const { return parsed(path, get(path)); }
    rapidjson::Document jsonAs(int player, const std::string& path) const {
        return parsed(path, getAs(player, path));
    }

    static rapidjson::Document parsed(const std::string& path, const Reply& reply) {
        rapidjson::Document document;
        document.Parse(reply.body.c_str());
        EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
        EXPECT_FALSE(document.HasParseError()) << path << ": " << reply.body;
        return document;
    }

    int registerPlayer(const std::string& encodedName) const {
        rapidjson::Document answer = json("game/register/" + encodedName + "/code");
        return answer.HasMember("player") ? answer["player"]["id"].GetInt() : 0;
    }

    // A player's state, asked with that player's own token.
    rapidjson::Document state(int player) const {
        return jsonAs(player, "game/player/" + std::to_string(player));
    }

    // The first village of a player.
    int villageOf(int player) const { return state(player)["villages"][0]["id"].GetInt(); }

    // A newly registered player and his first village, also as the path
    // segments that name them.
    struct Side {
        int player = 0;
        int village = 0;
        std::string p;
        std::string v;
    };
    Side join(const std::string& name) {
        Side side;
        side.player = registerPlayer(name);
        side.village = villageOf(side.player);
        side.p = std::to_string(side.player);
        side.v = std::to_string(side.village);
        return side;
    }

    // Where the world is kept: the test's PostgreSQL database, or the file.
    std::string worldLocation() const { return onPostgres() ? database_.url() : folder_.file("world.db3"); }
    bool onPostgres() const { return !database_.url().empty(); }

    void advance(int64_t seconds) { clock_ += seconds; }
    int64_t now() const { return clock_.load(); }

    // Keeps the token of a registration answer and makes its player the
    // caller.
    void remember(const std::string& body) const {
        rapidjson::Document answer;
        answer.Parse(body.c_str());
        if (answer.HasParseError() || !answer.IsObject() || !answer.HasMember("token") ||
            !answer["token"].IsString() || !answer.HasMember("player") || !answer["player"]["id"].IsInt())
            return;
        int player = answer["player"]["id"].GetInt();
        tokens_[player] = answer["token"].GetString();
        caller_ = player;
    }

    mutable std::map<int, std::string> tokens_;
    mutable int caller_ = 0;
    testing_support::TempDir folder_;
    testing_support::TestDatabase database_;
    // A fixed moment, so tests never depend on the wall clock.
    std::atomic<int64_t> clock_{1750000000};
    std::unique_ptr<server::GameServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

// Seconds of a 19-character date-time text, read as local time the way the
// client reads it.
inline int64_t timeOf(const rapidjson::Value& text) {
    if (!text.IsString() || text.GetStringLength() < 19) return -1;
    std::tm fields{};
    std::string value = text.GetString();
    fields.tm_year = std::stoi(value.substr(0, 4)) - 1900;
    fields.tm_mon = std::stoi(value.substr(5, 2)) - 1;
    fields.tm_mday = std::stoi(value.substr(8, 2));
    fields.tm_hour = std::stoi(value.substr(11, 2));
    fields.tm_min = std::stoi(value.substr(14, 2));
    fields.tm_sec = std::stoi(value.substr(17, 2));
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

// The body of a refused action's answer less its "notice" member, which it
// must carry: what is left compares to the byte with the player's state.
inline std::string withoutNotice(const std::string& body) {
    rapidjson::Document answer;
    answer.Parse(body.c_str());
    bool noticed = !answer.HasParseError() && answer.IsObject() && answer.HasMember("notice") &&
                   answer["notice"].IsString();
    EXPECT_TRUE(noticed) << body;
    if (!noticed) return body;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.String(answer["notice"].GetString(), answer["notice"].GetStringLength());
    const std::string member = std::string(",\"notice\":") + text.GetString();
    size_t at = body.find(member);
    EXPECT_NE(at, std::string::npos) << body;
    return at == std::string::npos ? body : body.substr(0, at) + body.substr(at + member.size());
}

// A member of an object in an array, found by another member's value.
inline const rapidjson::Value* findIn(const rapidjson::Value& array, const char* key, int value) {
    if (!array.IsArray()) return nullptr;
    for (const auto& item : array.GetArray()) {
        if (item.HasMember(key) && item[key].IsInt() && item[key].GetInt() == value) return &item;
    }
    return nullptr;
}

}  // namespace server_tests
