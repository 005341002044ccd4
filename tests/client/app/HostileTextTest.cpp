// Texts that players choose, hostile ones above all, go through the whole
// client and the real server unchanged as text: the request builders encode
// them as one segment each, the server keeps them as sent (read here
// straight from its world file), the import writes them into the store as
// they came, labels show them as they are, and the HTML pages hold them
// escaped, so that the page shows the text and no element or attribute is
// made of it. Every request goes through the engine's real HTTP client to a
// real server on loopback.

#include <gtest/gtest.h>
#include <httplib.h>
#include <litehtml/litehtml.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/AllianceInfoDialog.h"
#include "dialogs/PlayerInfoDialog.h"
#include "dialogs/VillageDialog.h"
#include "engine/HtmlContainer.h"
#include "engine/HtmlStyles.h"
#include "engine/HttpClient.h"
#include "engine/MainQueue.h"
#include "engine/WebView.h"
#include "net/ServerSide.h"
#include "net/UrlEncoding.h"
#include "rules/Types.h"
#include "scenes/MessagesScene.h"
#include "server/GameServer.h"
#include "store/ForumModel.h"
#include "store/MessageModel.h"
#include "store/ReportModel.h"
#include "ui/ScreenFrame.h"

namespace {

using Events = std::vector<std::string>;
using Row = std::vector<std::string>;

// What the test sends, each with a note on what it tries. The first row is
// harmless: its pages are the shape every other page must keep.
struct HostileText {
    const char* note;
    std::string text;
};
const HostileText kHostileTexts[] = {
    {"harmless words, the pattern for the pages", "Quiet Meadow"},
    {"both kinds of quote", "O'Neil \"the Bold\""},
    {"SQL after a closed statement", "; DROP TABLE players; --"},
    {"SQL after a closed string", "'); DROP TABLE players;--"},
    {"a script element", "<script>alert(1)</script>"},
    {"an element with a handler", "<img src=x onerror=f()>"},
    {"an attribute breaking out of its quotes", "\" onmouseover=\"alert(1)"},
    {"entities and a bare ampersand", "&lt;b&gt; & &amp; &#60;"},
    {"an encoded NUL, sent as the three characters", "%00"},
    {"encoded slashes around a step up", "%2F..%2F"},
    {"a slash", "/"},
    {"a slash inside", "a/b"},
    {"a lone dot, a path segment of its own", "."},
    {"two dots, a step up as a segment", ".."},
    {"steps up", "../../world.db3"},
    {"backslashes", "C:\\Windows\\..\\x"},
    {"a query and a fragment", "?q=1&r=2#top"},
    {"letters beyond ASCII", "\xC3\x86r\xC3\xB8 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8F\xB0"},
};

// The world file's rows for one id, read the way any SQLite reader would:
// every column of every row as its exact bytes.
std::vector<Row> worldRows(const std::string& file, const char* sql, int id) {
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "the world file does not open: " << file;
        return rows;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, id);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.emplace_back(text ? text : "",
                                 static_cast<size_t>(sqlite3_column_bytes(statement, column)));
            }
            rows.push_back(std::move(row));
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// An HTML page as the layout library reads it: the tree of its elements
// (tags and the attributes that could carry script or change the layout,
// no text) and the text each table cell shows, entities decoded.
struct PageReading {
    std::string shape;
    std::vector<std::string> cells;
};

void readElement(const litehtml::element& element, PageReading& out) {
    std::string tag = element.get_tagName() ? element.get_tagName() : "";
    if (tag.empty()) return;  // a text or a space: no element
    out.shape += "<" + tag;
    for (const char* name : {"onerror", "onload", "onmouseover", "onclick", "src", "href", "style", "colspan",
                             "rowspan", "width", "dir", "class", "id"}) {
        if (const char* value = element.get_attr(name)) out.shape += std::string(" ") + name + "=" + value;
    }
    out.shape += ">";
    if (tag == "td" || tag == "th") {
        litehtml::tstring text;
        const_cast<litehtml::element&>(element).get_text(text);
        out.cells.push_back(text);
    }
    for (int child = 0; child < static_cast<int>(element.get_children_count()); ++child)
        readElement(*element.get_child(child), out);
    out.shape += "</" + tag + ">";
}

PageReading readPage(const std::string& html) {
    static litehtml::context context;
    static bool loaded = false;
    if (!loaded) {
        context.load_master_stylesheet(engine::kHtmlMasterStylesheet);
        loaded = true;
    }
    engine::HtmlContainer container("");
    PageReading reading;
    litehtml::document::ptr document = litehtml::document::createFromUTF8(html.c_str(), &container, &context);
    if (document && document->root()) readElement(*document->root(), reading);
    return reading;
}

// The text as it must stand in a page's source: the screens' one escape.
// That the page reads back as the text, with no element made from it, is
// what the litehtml checks show.
std::string escaped(const std::string& text) { return ui::escapedHtml(text); }

std::string hex(int byte) {
    char out[3];
    std::snprintf(out, sizeof out, "%02X", static_cast<unsigned>(byte & 0xFF));
    return out;
}

// The device plays against a real server of its own on loopback, with the
// game's catalogs and its world in a folder of the test's.
class HostileTextTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        registerAs(0);
        server::ServerConfig config;
        config.worldFile = worldFile();
        config.assetsDir = ARDENMARK_BUILD_ASSETS;
        config.clock = [this] { return now_.load(); };
        server_ = std::make_unique<server::GameServer>(config);
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
        Http::getInstance()->setTransport({});
        Http::setBaseUrl(server_->baseUrl());
        engine::HttpClient::Options options;
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = 10000;
        engine::HttpClient::instance().setOptions(options);
    }

    void TearDown() override {
        settle();
        director().reset();
        if (server_) server_->stop();
        VillageTest::TearDown();
    }

    static ServerSide& link() { return *ServerSide::getInstance(); }
    std::string worldFile() const { return world_.file("world.db3"); }
    std::vector<Row> world(const char* sql, int id) const { return worldRows(worldFile(), sql, id); }

    // Lets every request under way end and its answer be imported, as the
    // frame loop would, and gives the events raised since the last call.
    // The client counts a request done a moment before its answer reaches
    // the main queue, so all must stay quiet for a few polls.
    Events settle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int quiet = 0; quiet < 3;) {
            bool idle = engine::MainQueue::instance().drain() == 0 &&
                        engine::HttpClient::instance().inFlight() == 0 &&
                        engine::MainQueue::instance().pending() == 0;
            quiet = idle ? quiet + 1 : 0;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "requests still under way";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Events events = raised;
        raised.clear();
        return events;
    }

    // Registers the device under the name; its player id, 0 when refused.
    int registerDevice(const std::string& name, const std::string& code) {
        settle();
        link().registerPlayer(name, code);
        if (settle() != Events{events::kRegistered}) return 0;
        link().updateGameData();
        EXPECT_EQ(settle(), Events{events::kDataUpdated});
        // A device that was another player before still has that player's
        // village chosen.
        std::vector<Village> villages = VillageModel::getVillages();
        game().setVillageId(villages.empty() ? 0 : villages.front().ident);
        return game().getPlayerId();
    }

    // A player the device writes to or fights, registered past the client.
    struct Other {
        int id = 0;
        std::string token;
    };
    Other registerOther(const std::string& encodedName) {
        httplib::Client client(server_->baseUrl());
        auto answer = client.Get("/game/register/" + encodedName + "/other");
        rapidjson::Document document;
        if (!answer || !json::parse(answer->body, document)) return {};
        const rapidjson::Value* player = json::object(document, "player");
        return {player ? json::getInt(*player, "id") : 0, json::getString(document, "token")};
    }

    // Runs a scene of the game and lets it take the screen.
    static void open(int scene) {
        game().runScene(scene);
        director().applySceneChanges();
    }

    static std::string pageShown() {
        auto views = findAll([](engine::Node& n) { return dynamic_cast<engine::WebView*>(&n) != nullptr; });
        return views.empty() ? "<no page>" : static_cast<engine::WebView*>(views.front())->html();
    }

    testing_support::TempDir world_;
    // The server's clock, which only the test moves.
    std::atomic<int64_t> now_{1750000000};
    std::unique_ptr<server::GameServer> server_;
};

// The player name a text is registered under: the text itself where it
// makes a name (four to 25 characters), else the text after a word.
std::string playerNameFor(const std::string& text) {
    size_t characters = 0;
    for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters >= 4 ? text : "Name " + text;
}

// For each text, one player registers under it, renames his village to it,
// writes a letter, founds an alliance and opens a forum thread with it as
// name, title and text; the world, the store, the labels and the pages all
// hold exactly the text.
TEST_F(HostileTextTest, EveryTextComesBackAsTextFromEveryPlace) {
    const int reader = registerOther("Reader%20of%20Letters").id;
    ASSERT_GT(reader, 0);
    std::optional<PageReading> pattern;
    int code = 0;
    for (const HostileText& c : kHostileTexts) {
        SCOPED_TRACE(c.note);
        const std::string& text = c.text;
        const std::string name = playerNameFor(text);

        // A name too short for a player is refused cleanly: nobody is
        // added and the device stays who it was, with its token.
        if (name != text) {
            const int before = game().getPlayerId();
            const std::string token = AccessToken::get();
            const std::vector<Row> players = world("SELECT count(*) FROM players WHERE id > ?", 0);
            link().registerPlayer(text, "refused");
            EXPECT_EQ(settle(), Events{events::kUpdateFailed});
            EXPECT_EQ(game().getPlayerId(), before);
            EXPECT_EQ(AccessToken::get(), token);
            EXPECT_EQ(world("SELECT count(*) FROM players WHERE id > ?", 0), players);
        }

        // Registration: the world and the store hold the name.
        const int player = registerDevice(name, "code-" + std::to_string(++code));
        ASSERT_GT(player, 0) << name;
        EXPECT_EQ(world("SELECT name FROM players WHERE id = ?", player), std::vector<Row>{{name}});
        EXPECT_EQ(PlayerModel::getPlayer(player).name, name);

        // The village's new name.
        const int village = game().getVillageId();
        ASSERT_GT(village, 0);
        link().renameVillage(village, text);
        EXPECT_EQ(settle(), Events{events::kDataUpdated});
        EXPECT_EQ(world("SELECT name FROM villages WHERE id = ?", village), std::vector<Row>{{text}});
        EXPECT_EQ(VillageModel::getVillage(village).name, text);

        // A letter with the text as subject and body.
        link().sendMessage(reader, text, text);
        EXPECT_EQ(settle(), Events{events::kDataUpdated});
        EXPECT_EQ(world("SELECT title, text FROM messages WHERE sender = ?", player),
                  (std::vector<Row>{{text, text}}));
        std::vector<Message> sentLetters = MessageModel::getOutboxMessages();
        ASSERT_EQ(sentLetters.size(), 1u);
        EXPECT_EQ(sentLetters[0].title, text);
        EXPECT_EQ(sentLetters[0].body, text);

        // An alliance named and described by it.
        link().createAlliance(text, text);
        EXPECT_EQ(settle(), Events{events::kDataUpdated});
        EXPECT_EQ(world("SELECT name, description FROM alliances WHERE founder_id = ?", player),
                  (std::vector<Row>{{text, text}}));
        Alliance alliance = AllianceModel::getAlliance(PlayerModel::getPlayer(player).alliance);
        EXPECT_EQ(alliance.name, text);
        EXPECT_EQ(alliance.description, text);
        // The founder's editor holds both as they are and sends them back
        // unchanged.
        auto editor = AllianceInfoDialog::createDialog();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->nameInput()->text(), text);
        EXPECT_EQ(editor->descriptionInput()->text(), text);
        editor->updateAlliance(nullptr);
        EXPECT_EQ(settle(), Events{events::kDataUpdated});
        EXPECT_EQ(world("SELECT name, description FROM alliances WHERE founder_id = ?", player),
                  (std::vector<Row>{{text, text}}));

        // A thread of the public forum, then its posts.
        link().createForumPost(0, 0, text, text);
        EXPECT_EQ(settle(), Events{events::kForumLoaded});
        std::vector<Row> posts = world("SELECT id, title, text FROM posts WHERE player_id = ?", player);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(Row(posts[0].begin() + 1, posts[0].end()), (Row{text, text}));
        const int thread = std::stoi(posts[0][0]);
        std::vector<ForumThread> threads = ForumModel::getInstance()->getThreads();
        ASSERT_FALSE(threads.empty());
        EXPECT_EQ(threads.front().id, thread);
        EXPECT_EQ(threads.front().title, text);
        link().forumGetThread(thread);
        EXPECT_EQ(settle(), Events{events::kForumLoaded});
        std::vector<Post> thePosts = ForumModel::getInstance()->getPosts();
        ASSERT_EQ(thePosts.size(), 1u);
        EXPECT_EQ(thePosts[0].title, text);
        EXPECT_EQ(thePosts[0].text, text);

        // Labels: the village's name over the village and on its card of
        // the map, the player and his alliance on his card, the letter in
        // the list and on its paper, the thread in the forum's list.
        open(GameManager::kOuterVillage);
        EXPECT_TRUE(shows(text)) << "village name";
        Village own = VillageModel::getVillage(village);
        auto square = VillageDialog::createDialog(own.posX, own.posY);
        ASSERT_NE(square, nullptr);
        EXPECT_TRUE(shows(text, square.get())) << "the map's card: the village";
        EXPECT_TRUE(shows(name, square.get())) << "the map's card: the player";
        auto card = PlayerInfoDialog::createDialog(player);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(shows(name, card.get())) << "player card";
        EXPECT_TRUE(shows(text, card.get())) << "alliance on the card";
        open(GameManager::kMessageList);
        ASSERT_NE(layer<MessagesScene>(), nullptr);
        layer<MessagesScene>()->switchFolder(nullptr);
        EXPECT_TRUE(shows(text)) << "letter in the outbox";
        game().setItemId(sentLetters[0].ident);
        open(GameManager::kMessage);
        // The title and the body; a letter the player sent names its
        // receiver, not him.
        EXPECT_EQ(withText(text).size(), 2u) << "the letter on its paper";
        EXPECT_TRUE(shows("To: Reader of Letters")) << "the letter's receiver";
        open(GameManager::kForumThreads);
        settle();  // the list asks for the threads again
        EXPECT_TRUE(shows(text)) << "thread in the forum's list";

        // The thread's page: the text escaped in its source, shown as the
        // title's and the text's cells, the author's name in his, and the
        // page's elements those of the harmless page.
        open(GameManager::kForumThread);
        std::string html = pageShown();
        EXPECT_NE(html.find("<th colspan=\"2\">" + escaped(text) + "</th>"), std::string::npos) << html;
        EXPECT_NE(html.find("<td rowspan=\"5\">" + escaped(text) + "</td>"), std::string::npos) << html;
        EXPECT_NE(html.find("<th width=\"50\">" + escaped(name) + "</th>"), std::string::npos) << html;
        PageReading page = readPage(html);
        ASSERT_GE(page.cells.size(), 3u) << page.shape;
        EXPECT_EQ(page.cells[0], text);
        EXPECT_EQ(page.cells[1], text);
        EXPECT_EQ(page.cells[2], name);
        if (!pattern) pattern = page;
        EXPECT_EQ(page.shape, pattern->shape);
        // The forum's screens would ask for their lists at every update.
        runEmptyScene();
    }
}

// Every byte alone, between two letters, in a letter's text and in its
// subject. Free texts take line breaks and tabs among the control
// characters, subjects none; a byte that is no UTF-8 character alone is
// taken by neither. What the server takes comes back byte for byte; what it
// refuses it answers with the player's state as it was and a notice, and
// nothing of it is stored anywhere.
TEST_F(HostileTextTest, EveryByteComesBackExactlyOrIsRefusedWhole) {
    const int reader = registerOther("Reader%20of%20Bytes").id;
    ASSERT_GT(reader, 0);
    const int player = registerDevice("Byte Writer", "bytes");
    ASSERT_GT(player, 0);

    auto inText = [](int byte) { return std::string("a") + static_cast<char>(byte) + "z"; };
    auto textMark = [](int byte) { return "text " + hex(byte); };
    auto inTitle = [](int byte) { return std::string("T") + static_cast<char>(byte) + "t"; };
    auto titleMark = [](int byte) { return "title " + hex(byte); };
    // In batches, so that the connections stay well within what the server
    // takes from one address.
    for (int first = 0; first < 256; first += 32) {
        for (int byte = first; byte < first + 32; ++byte) {
            link().sendMessage(reader, textMark(byte), inText(byte));
            link().sendMessage(reader, inTitle(byte), titleMark(byte));
        }
        // A letter taken is announced; one refused is answered with a notice
        // and announces nothing; none fails.
        Events heard = settle();
        EXPECT_LE(heard.size(), 64u) << "from byte " << hex(first);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), events::kUpdateFailed), 0)
            << "from byte " << hex(first);
    }
    // The answers may have come in any order: the store is brought up to
    // the last letter, asked for in full (the state may well be the one the
    // last answer named, which the server would answer with a 304).
    Http::getInstance()->forgetStateValidator();
    link().updateGameData();
    EXPECT_EQ(settle(), Events{events::kDataUpdated});

    std::vector<Row> stored = world("SELECT title, text FROM messages WHERE sender = ? ORDER BY id", player);
    std::vector<Message> kept = MessageModel::getOutboxMessages();
    auto find = [](const auto& rows, auto matches) {
        auto found = std::find_if(rows.begin(), rows.end(), matches);
        return found == rows.end() ? nullptr : &*found;
    };
    std::string takenInTexts, takenInTitles;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + hex(byte));
        const Row* text = find(stored, [&](const Row& r) { return r[0] == textMark(byte); });
        const Row* title = find(stored, [&](const Row& r) { return r[1] == titleMark(byte); });
        const Message* keptText = find(kept, [&](const Message& m) { return m.title == textMark(byte); });
        const Message* keptTitle = find(kept, [&](const Message& m) { return m.body == titleMark(byte); });
        if (text) {
            takenInTexts += static_cast<char>(byte);
            EXPECT_EQ((*text)[1], inText(byte));
            ASSERT_NE(keptText, nullptr);
            EXPECT_EQ(keptText->body, inText(byte));
        } else {
            EXPECT_EQ(keptText, nullptr);
        }
        if (title) {
            takenInTitles += static_cast<char>(byte);
            EXPECT_EQ((*title)[0], inTitle(byte));
            ASSERT_NE(keptTitle, nullptr);
            EXPECT_EQ(keptTitle->title, inTitle(byte));
        } else {
            EXPECT_EQ(keptTitle, nullptr);
        }
    }
    std::string printable;
    for (int byte = 0x20; byte < 0x7F; ++byte) printable += static_cast<char>(byte);
    EXPECT_EQ(takenInTexts, "\t\n\r" + printable);
    EXPECT_EQ(takenInTitles, printable);
    EXPECT_EQ(stored.size(), kept.size());

    // The letter that holds them all shows on its paper as it was written.
    link().sendMessage(reader, "every byte taken", takenInTexts);
    EXPECT_EQ(settle(), Events{events::kDataUpdated});
    kept = MessageModel::getOutboxMessages();
    const Message* all = find(kept, [](const Message& m) { return m.title == "every byte taken"; });
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->body, takenInTexts);
    game().setItemId(all->ident);
    open(GameManager::kMessage);
    EXPECT_TRUE(shows(takenInTexts));
}

// A battle between two villages of such names: the server writes the
// names into the report's title and body, the store keeps both as written,
// the title shows as a label, and the page shows each name as text in its
// side's header.
TEST_F(HostileTextTest, BattleReportsShowTheNamesAsText) {
    // The foot soldier the barracks trains once the academy has researched
    // it; one of level 1 beats a village without troops.
    constexpr int kPike = 301;
    constexpr int kAttack = 2;
    const std::string defenderName = "Keeper of the Gate";
    const Other defender = registerOther(url_encode(defenderName));
    ASSERT_GT(defender.id, 0);
    const std::vector<Row> keep = world("SELECT id FROM villages WHERE player_id = ?", defender.id);
    ASSERT_EQ(keep.size(), 1u);
    const int target = std::stoi(keep[0][0]);
    httplib::Client past(server_->baseUrl());
    const httplib::Headers asDefender{{"Authorization", "Bearer " + defender.token}};

    std::optional<PageReading> pattern;
    int code = 0;
    for (const HostileText& c : kHostileTexts) {
        SCOPED_TRACE(c.note);
        const std::string& text = c.text;
        const std::string name = playerNameFor(text);
        auto renamed =
            past.Get("/village/rename/" + std::to_string(target) + "/" + url_encode(text), asDefender);
        ASSERT_TRUE(renamed && renamed->status == 200);

        // A new player with a village of that name builds up to an
        // academy, trains one pike and sends it against the village of the
        // same name. Each step waits until its work is done and the stocks
        // have grown enough for the next, but no longer: the buildings eat
        // more crop than the village grows.
        const int player = registerDevice(name, "battle-" + std::to_string(++code));
        ASSERT_GT(player, 0) << name;
        const int village = game().getVillageId();
        link().renameVillage(village, text);
        settle();
        auto step = [&](int64_t wait, auto&& send) {
            send();
            EXPECT_EQ(settle(), Events{events::kDataUpdated});
            now_ += wait;
        };
        // The barracks' building id, which the upgrades name.
        auto barracks = [&] {
            std::vector<Row> rows =
                world("SELECT id FROM buildings WHERE village_id = ? AND type = 105", village);
            return rows.empty() ? 0 : std::stoi(rows[0][0]);
        };
        const int64_t day = 24 * 3600, hour = 3600;
        auto centre = [&](int building, int position) {
            return Build{.building = building, .village = village, .inner = 1, .position = position};
        };
        auto upgradeFrom = [&](int level) {
            return Build{.ident = barracks(),
                         .building = rules::kBarracks,
                         .village = village,
                         .level = level,
                         .inner = 1,
                         .position = 3};
        };
        step(day, [&] { link().newBuilding(centre(rules::kArmyOverview, 2)); });
        step(day, [&] { link().newBuilding(centre(rules::kBarracks, 3)); });
        step(day, [&] { link().upgradeBuilding(upgradeFrom(1)); });
        step(day, [&] { link().upgradeBuilding(upgradeFrom(2)); });
        step(day, [&] { link().newBuilding(centre(rules::kAcademy, 4)); });
        step(hour, [&] { link().researchUnit(village, kPike); });
        step(hour, [&] { link().trainUnit(village, kPike, 1); });
        step(day, [&] { link().sendArmy(village, target, kAttack, std::to_string(kPike) + ":1:1"); });
        link().getWorldData();
        link().updateGameData();
        settle();

        const std::string title = text + " attacks " + text;
        std::vector<Row> written = world("SELECT id, title, body FROM reports WHERE player_id = ?", player);
        ASSERT_EQ(written.size(), 1u) << "no battle";
        EXPECT_EQ(written[0][1], title);
        Report report = ReportModel::getReport(std::stoi(written[0][0]));
        EXPECT_EQ(report.title, written[0][1]);
        EXPECT_EQ(report.body, written[0][2]);

        game().setItemId(report.ident);
        open(GameManager::kReport);
        settle();  // the report is marked read
        EXPECT_TRUE(shows(title)) << "the report's title";
        const std::string attacker = "Attacker `" + name + "` from `" + text + "`";
        const std::string defending = "Defender `" + defenderName + "` from `" + text + "`";
        std::string html = pageShown();
        EXPECT_NE(html.find("Attacker `" + escaped(name) + "` from `" + escaped(text) + "`</td>"),
                  std::string::npos)
            << html;
        EXPECT_NE(html.find("Defender `" + escaped(defenderName) + "` from `" + escaped(text) + "`</td>"),
                  std::string::npos)
            << html;
        PageReading page = readPage(html);
        EXPECT_EQ(std::count(page.cells.begin(), page.cells.end(), attacker), 1) << page.shape;
        EXPECT_EQ(std::count(page.cells.begin(), page.cells.end(), defending), 1) << page.shape;
        if (!pattern) pattern = page;
        EXPECT_EQ(page.shape, pattern->shape);
        runEmptyScene();
    }
}

}  // namespace
