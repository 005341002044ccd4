// Screens that wait for the answer to a request of their own, over the real
// HTTP client, against a server that holds its answers back so that they
// arrive in the orders that once misled these screens: an answer meant for
// another request arrives first, and must not pass for the awaited one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "client/scenes/VillageFixture.h"
#include "engine/HttpClient.h"
#include "engine/MainQueue.h"
#include "engine/Menu.h"
#include "scenes/ForumScene.h"
#include "scenes/MessageScene.h"
#include "scenes/MessagesScene.h"
#include "scenes/TopicScene.h"
#include "store/ForumModel.h"
#include "store/MessageModel.h"
#include "support/ScriptedServer.h"

namespace {

using std::chrono::milliseconds;
using testing_support::ScriptedServer;

class AnswerOrderTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        ASSERT_TRUE(server.start());
        playOverHttp(server.url(), 5000);
        players(R"([{"id": 8, "name": "Ann"}, {"id": 9, "name": "Bea"}])");
    }

    void TearDown() override {
        server.stop();
        awaitTransfers();
        VillageTest::TearDown();
    }

    // An answer that leaves only after `delay`.
    static ScriptedServer::Reply later(const std::string& body, int delay) {
        ScriptedServer::Reply reply = ScriptedServer::http(200, body);
        reply.delay = milliseconds(delay);
        return reply;
    }

    // Runs frames until `done` holds; false after a few seconds.
    static bool runUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(milliseconds(1));
        }
        frame();
        return true;
    }
    ScriptedServer server;
};

const char* const kThreads =
    R"({"threads": [{"id": 1, "title": "Harvest", "created_at": "2024-03-01 10:00:00", "last_reply": "2024-03-01 10:00:00"},
                    {"id": 3, "title": "Tools", "created_at": "2024-03-02 10:00:00", "last_reply": "2024-03-02 10:00:00"}]})";

std::string postsOf(int thread, const char* title) {
    return R"({"posts": [{"id": )" + std::to_string(thread) +
           R"(, "parent_id": 0, "player_id": 9, "title": ")" + title +
           R"(", "text": "x", "created_at": "2024-03-01 10:00:00"}]})";
}

// Thread 1 opened and left; on the list again, thread 3 is tapped while the
// list's own answer is still out. That answer comes first and must not open
// the page: the page opens on thread 3's posts, and a reply goes to thread 3.
TEST_F(AnswerOrderTest, ALateListDoesNotOpenTheThreadOnAnotherThreadsPosts) {
    std::atomic<int> lists{0};
    server.setScript([&lists](const ScriptedServer::Request& request) {
        if (request.path == "/forum/alliance/0") return later(kThreads, lists++ == 0 ? 0 : 300);
        if (request.path == "/forum/thread/1") return later(postsOf(1, "Harvest"), 0);
        if (request.path == "/forum/thread/3") return later(postsOf(3, "Tools"), 900);
        return ScriptedServer::http(404, "no such path", "text/plain");
    });
    auto threadButton = [](int thread) {
        auto found =
            findAll([thread](engine::Node& n) { return inspect(n).frame == "btn.png" && n.tag() == thread; });
        return found.empty() ? nullptr : found.front();
    };

    game().runScene(GameManager::kForumThreads);
    ASSERT_TRUE(runUntil([&] { return threadButton(1) != nullptr; }));
    tap(threadButton(1));
    ASSERT_TRUE(runUntil([] { return layer<TopicScene>() != nullptr; }));
    EXPECT_EQ(layer<TopicScene>()->threadId(), 1);

    game().runScene(GameManager::kForumThreads);
    frame();
    ASSERT_NE(layer<ForumScene>(), nullptr);
    tap(threadButton(3));  // the rows still shown are the last list's
    ASSERT_TRUE(runUntil([&lists] { return lists.load() == 2; }));
    std::this_thread::sleep_for(milliseconds(450));  // the list's answer has come, the thread's not yet
    frame();
    frame();
    EXPECT_EQ(layer<TopicScene>(), nullptr) << "the list's answer opened the thread";

    ASSERT_TRUE(runUntil([] { return layer<TopicScene>() != nullptr; }));
    EXPECT_EQ(layer<TopicScene>()->threadId(), 3);
    ASSERT_EQ(ForumModel::getInstance()->getPosts().size(), 1u);
    EXPECT_EQ(ForumModel::getInstance()->getPosts()[0].title, "Tools");
}

// A letter opened (its mark-read request out) and deleted at once: the
// mark-read answer, which still holds the letter, comes first and must not
// take the player back to a list that shows it; the deletion's answer does.
TEST_F(AnswerOrderTest, TheMarkReadAnswerDoesNotPassForTheDeletion) {
    const std::string withLetter =
        R"({"villages": [], "messages": [{"id": 4, "sender": 9, "receiver": 8, "is_read": 1, "title": "Grain",
                                          "text": "x", "created_at": "2024-03-05 14:07:09"}]})";
    const std::string without = R"({"villages": [], "messages": []})";
    std::atomic<int> reads{0};
    server.setScript([&](const ScriptedServer::Request& request) {
        if (request.path == "/messages/read/4/8") {
            ++reads;
            return later(withLetter, 200);
        }
        if (request.path == "/messages/delete/4/8") return later(without, 900);
        return ScriptedServer::http(404, "no such path", "text/plain");
    });
    rapidjson::Document letters;
    ASSERT_TRUE(
        json::parse(R"([{"id": 4, "sender": 9, "receiver": 8, "is_read": 0, "title": "Grain", "text": "x",
                                 "created_at": "2024-03-05 14:07:09"}])",
                    letters));
    MessageModel::insertMessages(letters);

    game().setItemId(4);
    show(GameManager::kMessage);
    ASSERT_NE(layer<MessageScene>(), nullptr);
    tap(item("btn_delete.png"));
    ASSERT_TRUE(runUntil([&reads] { return reads.load() == 1; }));
    std::this_thread::sleep_for(milliseconds(500));  // the mark-read answer has come
    frame();
    frame();
    EXPECT_NE(layer<MessageScene>(), nullptr) << "the mark-read answer took the player back";
    EXPECT_EQ(layer<MessagesScene>(), nullptr);

    ASSERT_TRUE(runUntil([] { return layer<MessagesScene>() != nullptr; }));
    EXPECT_EQ(MessageModel::getMessage(4).ident, 0);
    EXPECT_FALSE(shows("Grain"));
}

}  // namespace
