#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/AddPostDialog.h"
#include "engine/EditBox.h"
#include "engine/Menu.h"
#include "engine/WebView.h"
#include "scenes/ForumScene.h"
#include "scenes/TopicScene.h"
#include "store/ForumModel.h"
#include "ui/MiniDialogLayer.h"

namespace {

using engine::Node;

// The player (8) writes in alliance 7's forum with Bea (9); Cid (10) has no
// alliance.
class ForumTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        threads("[]");
        posts("[]");
        players(
            R"([{"id": 8, "name": "Ann", "alliance_id": 7, "attacking": 11, "defending": 22, "robbing": 33},
                    {"id": 9, "name": "Bea", "alliance_id": 7, "attacking": 1, "defending": 2, "robbing": 3},
                    {"id": 10, "name": "Cid"}])");
    }

    static void threads(const std::string& json) {
        insert(json, [](const rapidjson::Value& v) { ForumModel::getInstance()->setThreads(v); });
    }
    static void posts(const std::string& json) {
        insert(json, [](const rapidjson::Value& v) { ForumModel::getInstance()->setPosts(v); });
    }
    // Thread 5 opened by Ann with a reply of Bea's; thread 6 by Bea.
    static constexpr const char* kThreads =
        R"([{"id": 5, "title": "Spring", "created_at": "2024-03-01 10:00:00", "last_reply": "2024-03-04 12:30:00"},
            {"id": 6, "title": "Tools", "created_at": "2024-02-01 08:00:00", "last_reply": "2024-02-01 08:00:00"}])";
    static constexpr const char* kPosts =
        R"([{"id": 5, "parent_id": 0, "player_id": 8, "title": "Spring", "text": "Sow now", "created_at": "2024-03-01 10:00:00"},
            {"id": 12, "parent_id": 5, "player_id": 9, "title": "Re", "text": "Agreed", "created_at": "2024-03-05 07:08:09"}])";

    // The answer to the last request sent, as the network delivers it to
    // whoever sent it.
    void replyToLast(const std::string& body) {
        ASSERT_FALSE(pending.empty());
        pending.back()(body);
    }

    static ForumScene* forum() { return layer<ForumScene>(); }
    static TopicScene* topic() { return layer<TopicScene>(); }
    static ForumScene* openForum() {
        game().runScene(GameManager::kForumThreads);
        frame();
        return forum();
    }
    // The thread page over posts already in the model, as the list opens it.
    static TopicScene* openTopic() {
        game().runScene(GameManager::kForumThread);
        frame();
        return topic();
    }

    static engine::WebView* webView() {
        auto views = findAll([](Node& n) { return dynamic_cast<engine::WebView*>(&n) != nullptr; });
        return views.empty() ? nullptr : static_cast<engine::WebView*>(views.front());
    }
    static std::string html() { return webView() ? webView()->html() : "<no page>"; }

    static engine::MenuItem* threadButton(int thread) {
        auto found = findAll([&](Node& n) { return inspect(n).frame == "btn.png" && n.tag() == thread; });
        return found.empty() ? nullptr : dynamic_cast<engine::MenuItem*>(found.front());
    }
    static bool enabled(const std::string& caption) {
        Node* node = button(caption);
        return node && static_cast<engine::MenuItem*>(node)->isEnabled();
    }

    static AddPostDialog* dialog() {
        engine::Scene* scene = director().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children()) {
            if (AddPostDialog* found = AddPostDialog::openIn(*child)) return found;
        }
        return nullptr;
    }
    static void write(const std::string& title, const std::string& text) {
        ASSERT_NE(dialog(), nullptr);
        dialog()->titleInput()->setText(title);
        dialog()->textInput()->setText(text);
    }

    // The forum requests sent since `from`, in order.
    std::vector<std::string> forumPathsSince(size_t from) const {
        std::vector<std::string> found;
        for (size_t i = from; i < sent.size(); ++i) {
            if (sent[i].find("/forum") != std::string::npos) found.push_back(sent[i].substr(18));
        }
        return found;
    }

    // Lets `seconds` of frames pass.
    static void wait(float seconds) { director().frame(seconds); }
};

// A text as a JSON string.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The opening post's cells on the page, readable in a failure: its title,
// its text, and the author's column (name, three values, date).
std::string openingCells(const engine::WebView& view) {
    std::vector<engine::Rect> heads = view.boxesOf("th"), texts = view.boxesOf("td");
    if (heads.size() < 6 || texts.empty()) return "no opening post";
    heads.resize(6);
    heads.push_back(texts.front());
    std::string out;
    for (const engine::Rect& box : heads) {
        out += std::to_string(static_cast<int>(box.minX())) + "," +
               std::to_string(static_cast<int>(box.minY())) + " " +
               std::to_string(static_cast<int>(box.size.width)) + "x" +
               std::to_string(static_cast<int>(box.size.height)) + "; ";
    }
    return out;
}

// The opening post of thread 5, by Ann, and a reply to it by a player.
const std::string kOpening =
    R"({"id": 5, "parent_id": 0, "player_id": 8, "title": "Spring", "text": "Sow now", "created_at": "2024-03-01 10:00:00"})";
std::string replyOf(int player, const std::string& title, const std::string& text) {
    return R"({"id": 12, "parent_id": 5, "player_id": )" + std::to_string(player) + R"(, "title": )" +
           quoted(title) + R"(, "text": )" + quoted(text) + R"(, "created_at": "2024-03-05 07:08:09"})";
}

// The page's fixed head and foot, around the blocks of its posts.
const std::string kHead =
    "<html><head><style type=\"text/css\">table {border-collapse: collapse; border: solid black 1px; "
    "margin-bottom: 10px; width: 100%} th, td { border: solid black 1px; padding: 5px; } th { "
    "background-color: #c2b574 } td { background-color: #dcd5af; text-align: left; vertical-align: top; "
    "font-size: 18px }</style></head><body style=\"background: "
    "url(leather.png);\"><table dir=\"rtl\">";
const std::string kFoot = "</table></body></html>";

// The list: the switch on top, then a row per thread in the server's order
// with its start and its last reply; "General" is the forum on show.
TEST_F(ForumTest, ListShowsEveryThreadUnderTheSwitch) {
    threads(kThreads);
    size_t before = sent.size();
    ASSERT_NE(openForum(), nullptr);
    EXPECT_EQ(forumPathsSince(before), std::vector<std::string>{"forum/alliance/0"});

    EXPECT_TRUE(shows("Forum"));
    EXPECT_FALSE(enabled("General"));
    EXPECT_TRUE(enabled("Alliance"));
    ASSERT_TRUE(shows("Spring"));
    EXPECT_TRUE(shows("Created:2024-03-01 10:00:00"));
    EXPECT_TRUE(shows("Last reply:2024-03-04 12:30:00"));
    EXPECT_TRUE(shows("Tools"));
    // Top to bottom: the switch, then the threads in order.
    float general = withText("General").front()->worldBoundingBox().midY();
    float spring = withText("Spring").front()->worldBoundingBox().midY();
    float tools = withText("Tools").front()->worldBoundingBox().midY();
    EXPECT_GT(general, spring);
    EXPECT_GT(spring, tools);
    EXPECT_NE(threadButton(5), nullptr);
    EXPECT_NE(threadButton(6), nullptr);
}

// Which forum a tap on the switch asks for, and which button is then the
// disabled one once the answer has come.
TEST_F(ForumTest, SwitchAsksForTheForumAndDisablesItsButton) {
    struct Case {
        const char* name;
        int player;
        std::vector<std::string> taps;
        std::string lastRequest;
        int forum;
        const char* disabled;
    };
    const Case cases[] = {
        {"a member's alliance forum", kPlayer, {"Alliance"}, "forum/alliance/7", 7, "Alliance"},
        {"back to the public forum", kPlayer, {"Alliance", "General"}, "forum/alliance/0", 0, "General"},
        // Without an alliance "Alliance" leads to the public forum again.
        {"no alliance", 10, {"Alliance"}, "forum/alliance/0", 0, "General"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerAs(c.player);
        ForumScene* list = openForum();
        ASSERT_NE(list, nullptr);
        for (const std::string& caption : c.taps) {
            tap(button(caption));
            answer(R"({"threads": []})");
        }
        EXPECT_EQ(lastPath(), c.lastRequest);
        EXPECT_EQ(forum()->forumShown(), c.forum);
        EXPECT_FALSE(enabled(c.disabled));
        EXPECT_TRUE(enabled(std::string(c.disabled) == "General" ? "Alliance" : "General"));
    }
}

// One exact page: the head, one block per post in order, the foot. The
// date cell holds the date over the clock time; the thread is the first
// post's.
TEST_F(ForumTest, PageHoldsOneBlockPerPost) {
    posts(kPosts);
    ASSERT_NE(openTopic(), nullptr);
    EXPECT_EQ(topic()->threadId(), 5);
    EXPECT_EQ(webView()->tag(), TopicScene::kWebViewTag);
    EXPECT_TRUE(webView()->scalesPageToFit());
    EXPECT_EQ(
        html(),
        kHead +
            "<tr><th colspan=\"2\">Spring</th></tr><tr><td rowspan=\"5\">Sow now</td><th width=\"50\">Ann"
            "</th></tr><tr><th>Attacking<br />11</th></tr><tr><th>Defending<br />22</th></tr><tr><th>"
            "Raiding<br />33</th></tr><th>2024-03-01<br />10:00:00</th>"
            "<tr><th colspan=\"2\">Re</th></tr><tr><td rowspan=\"5\">Agreed</td><th width=\"50\">Bea"
            "</th></tr><tr><th>Attacking<br />1</th></tr><tr><th>Defending<br />2</th></tr><tr><th>"
            "Raiding<br />3</th></tr><th>2024-03-05<br />07:08:09</th>" +
            kFoot);
    // The page shows its leather below the posts, found among the assets.
    engine::Size page = webView()->pageSize();
    uint32_t below =
        webView()->pagePixel(static_cast<int>(page.width / 2), static_cast<int>(page.height) - 5);
    EXPECT_NE(below & 0xffffffu, 0u) << "the page's background is black, not the leather";
}

// What players wrote reaches the page as text: markup, entities and quotes
// in titles, texts and names are escaped, and nothing else changes but
// that a long run gets a place to wrap (an empty comment).
TEST_F(ForumTest, PageEscapesWhatPlayersWrote) {
    struct Case {
        const char* name;
        std::string written;
        std::string onPage;
    };
    const Case cases[] = {
        {"markup", "<script>x()</script>", "&lt;script&gt;x()&lt;/scr<!---->ipt&gt;"},
        {"an ampersand, also of an entity", "Tom & Jerry &lt;", "Tom &amp; Jerry &amp;lt;"},
        {"double quotes", "say \"hi\"", "say &quot;hi&quot;"},
        {"an apostrophe", "it's fine", "it&#39;s fine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string value = quoted(c.written);
        players(R"([{"id": 9, "name": )" + value + "}]");
        posts(R"([{"id": 5, "player_id": 9, "title": )" + value + R"(, "text": )" + value +
              R"(, "created_at": "2024-03-01 10:00:00"}])");
        openTopic();
        std::string page = html();
        EXPECT_NE(page.find("<th colspan=\"2\">" + c.onPage + "</th>"), std::string::npos) << page;
        EXPECT_NE(page.find("<td rowspan=\"5\">" + c.onPage + "</td>"), std::string::npos) << page;
        EXPECT_NE(page.find("<th width=\"50\">" + c.onPage + "</th>"), std::string::npos) << page;
    }
}

// A reply whose title and text are each one word far longer than a line,
// as another client may send them: the words wrap within their cells, so
// the page keeps the screen's width unscaled, and the honest post above it
// is laid out exactly as on a page of its own.
TEST_F(ForumTest, LongWordsWrapWithinThePage) {
    posts("[" + kOpening + "]");
    ASSERT_NE(openTopic(), nullptr);
    const float screen = webView()->contentSize().width;
    const std::string alone = openingCells(*webView());
    struct Case {
        const char* note;
        std::string title, text;
    };
    const Case cases[] = {
        {"a 190-letter title over a 2,000-letter word", repeat("T", 190), repeat("w", 2000)},
        // U+01C4, the widest letter of the page's font.
        {"the widest letter", repeat("\u01C4", 190), repeat("\u01C4", 2000)},
        {"entities, one character each", repeat("&", 190), repeat("<>", 1000)},
        {"letters of two, three and four bytes", repeat("\u00C6", 190), repeat("\u2014\U0001F3F0", 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        posts("[" + kOpening + ", " + replyOf(9, c.title, c.text) + "]");
        ASSERT_NE(openTopic(), nullptr);
        EXPECT_EQ(webView()->pageSize().width, screen);
        EXPECT_EQ(webView()->pageScale(), 1);
        EXPECT_EQ(openingCells(*webView()), alone);
        // The reply is there below, its text many lines tall.
        std::vector<engine::Rect> texts = webView()->boxesOf("td");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_GT(texts[1].size.height, 10 * 16.0f);
    }
}

// The name column widens for a long name as the text's does for a long
// word: with the widest letter in both, and a name of the 25 letters the
// server takes at most, the two still share the screen's width.
TEST_F(ForumTest, AWideNameBesideAWideWordStillFitsThePage) {
    players(R"([{"id": 9, "name": ")" + repeat("\u01C4", 25) + R"("}])");
    posts("[" + kOpening + ", " + replyOf(9, repeat("\u01C4", 190), repeat("\u01C4", 2000)) + "]");
    ASSERT_NE(openTopic(), nullptr);
    EXPECT_EQ(webView()->pageSize().width, webView()->contentSize().width);
    EXPECT_EQ(webView()->pageScale(), 1);
}

// A new thread goes to the forum on show with parent 0; a reply to the
// opening post of the thread with alliance 0. Texts are encoded segments.
TEST_F(ForumTest, PostsGoToTheirForumOrThread) {
    threads(kThreads);
    posts(kPosts);
    openForum();
    tap(button("Alliance"));
    answer(R"({"threads": []})");
    tap(item("btn_add.png"));
    write("Hi all", "First & last");
    tap(button("Send"));
    EXPECT_EQ(lastPath(), "forum/8/7/0/Hi%20all/First%20%26%20last");

    openTopic();
    tap(item("btn_add.png"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(webView(), nullptr) << "the page gives way to the dialog";
    write("Re", "Yes");
    tap(button("Send"));
    EXPECT_EQ(lastPath(), "forum/8/0/5/Re/Yes");
}

// A second tap on Send, in the same frame, sends nothing more.
TEST_F(ForumTest, SendSendsOnce) {
    posts(kPosts);
    openTopic();
    tap(item("btn_add.png"));
    write("Re", "Yes");
    engine::MenuItem* send = static_cast<engine::MenuItem*>(button("Send"));
    ASSERT_NE(send, nullptr);
    size_t before = sent.size();
    send->activate();
    send->activate();
    tap(send);
    EXPECT_EQ(forumPathsSince(before), std::vector<std::string>{"forum/8/0/5/Re/Yes"});
    EXPECT_TRUE(shows("Wait a Moment..."));
}

// A page without posts has no thread to reply to: a reply would reach the
// server as a new public thread.
TEST_F(ForumTest, NoReplyWithoutAThread) {
    openTopic();
    EXPECT_EQ(topic()->threadId(), 0);
    EXPECT_EQ(html(), kHead + kFoot);
    size_t before = sent.size();
    tap(item("btn_add.png"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_NE(webView(), nullptr);
    EXPECT_TRUE(forumPathsSince(before).empty());
}

// A thread opens only once its posts are there; meanwhile other thread taps
// do nothing, and only the list's own listeners have gone.
TEST_F(ForumTest, ThreadOpensWhenItsPostsArrive) {
    threads(kThreads);
    openForum();
    size_t before = sent.size();
    tap(threadButton(5));
    tap(threadButton(6));
    EXPECT_EQ(forumPathsSince(before), std::vector<std::string>{"forum/thread/5"});
    EXPECT_TRUE(forum()->isLoadingThread());
    frame();
    EXPECT_NE(forum(), nullptr) << "nothing new before the posts";

    raised.clear();
    replyToLast(std::string(R"({"posts": )") + kPosts + "}");
    EXPECT_EQ(raised, std::vector<std::string>{"Fourm Loaded"}) << "others still hear the forum";
    frame();
    ASSERT_NE(topic(), nullptr);
    EXPECT_EQ(topic()->threadId(), 5);
}

// After a failure the request goes again after 1, 2, 4, ... s, never more
// than 30 s apart; a burst of failures asks once; a success starts again
// from 1 s.
TEST_F(ForumTest, RetriesWaitLongerAfterEachFailure) {
    openForum();
    auto failsThenAsksAfter = [&](float seconds) {
        SCOPED_TRACE(seconds);
        size_t before = sent.size();
        answer("");
        answer("");
        wait(seconds - 0.5f);
        EXPECT_TRUE(forumPathsSince(before).empty());
        wait(0.5f);
        EXPECT_EQ(forumPathsSince(before), std::vector<std::string>{"forum/alliance/0"});
    };
    for (float pause : {1, 2, 4, 8, 16, 30, 30}) failsThenAsksAfter(pause);
    answer(R"({"threads": []})");
    failsThenAsksAfter(1);
}

// Each kind of request the forum waits for is asked again after a failure,
// and the retries end with the screen.
TEST_F(ForumTest, FailedRequestsAreAskedAgainUntilTheScreenLeaves) {
    struct Case {
        const char* name;
        std::function<void(ForumTest&)> open;
        std::string retried;
    };
    const Case cases[] = {
        {"the list", [](ForumTest&) { openForum(); }, "forum/alliance/0"},
        {"a thread being opened",
         [](ForumTest&) {
             threads(kThreads);
             openForum();
             tap(threadButton(6));
         },
         "forum/thread/6"},
        {"the thread page",
         [](ForumTest&) {
             posts(kPosts);
             openTopic();
         },
         "forum/thread/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        size_t before = sent.size();
        replyToLast("");
        wait(1);
        EXPECT_EQ(forumPathsSince(before), std::vector<std::string>{c.retried});

        replyToLast("");
        game().runScene(GameManager::kOuterVillage);
        frame();
        before = sent.size();
        wait(60);
        EXPECT_TRUE(forumPathsSince(before).empty());
    }
}

// An answer that rebuilds the page keeps a reply being written, texts and
// all; closing it unsent brings the page back.
TEST_F(ForumTest, RebuildKeepsAnUnsentReply) {
    posts(kPosts);
    openTopic();
    tap(item("btn_add.png"));
    write("Re", "Half a thought");
    answer(std::string(R"({"posts": )") + kPosts + "}");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->textInput()->text(), "Half a thought");
    EXPECT_EQ(webView(), nullptr);

    tap(item("close_btn.png"));
    frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_NE(webView(), nullptr);
}

// A failed post gives Send back with the texts as typed; the answer to the
// second try takes the dialog away and shows the page.
TEST_F(ForumTest, FailedPostGivesSendBack) {
    posts(kPosts);
    openTopic();
    tap(item("btn_add.png"));
    write("Re", "Yes");
    tap(button("Send"));
    EXPECT_EQ(button("Send"), nullptr);
    replyToLast("");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(button("Send"), nullptr);
    EXPECT_FALSE(shows("Wait a Moment..."));
    EXPECT_EQ(dialog()->titleInput()->text(), "Re");

    tap(button("Send"));
    EXPECT_EQ(lastPath(), "forum/8/0/5/Re/Yes");
    replyToLast(std::string(R"({"posts": )") + kPosts + "}");
    frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_NE(webView(), nullptr);
}

// A reply the server refuses gives Send back with the texts as typed and
// its reason above the dialog; the posts of its answer replace nothing. A
// reply without a title is refused before it is sent, in the same words.
TEST_F(ForumTest, ARefusedPostStaysWithItsTextsAndSaysWhy) {
    posts(kPosts);
    openTopic();
    tap(item("btn_add.png"));
    write("", "Half a thought");
    size_t before = sent.size();
    tap(button("Send"));
    EXPECT_TRUE(forumPathsSince(before).empty());
    EXPECT_TRUE(shows("A title is needed."));
    director().runningScene()->removeChildByTag(MiniDialogLayer::kNoticeTag);

    write("Re", "Half a thought");
    tap(button("Send"));
    ASSERT_EQ(forumPathsSince(before), std::vector<std::string>{"forum/8/0/5/Re/Half%20a%20thought"});
    replyToLast(R"({"posts": [], "notice": "You are not a member of that alliance."})");
    frame();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(button("Send"), nullptr);
    EXPECT_EQ(dialog()->textInput()->text(), "Half a thought");
    EXPECT_TRUE(shows("You are not a member of that alliance."));
    EXPECT_EQ(ForumModel::getInstance()->getPosts().size(), 2u);
}

// The same holds for a new thread on the list.
TEST_F(ForumTest, ListKeepsAnUnsentThreadAndGivesSendBack) {
    openForum();
    tap(item("btn_add.png"));
    write("Hi", "Draft");
    answer(R"({"threads": []})");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->textInput()->text(), "Draft");
    tap(button("Send"));
    replyToLast("");
    EXPECT_NE(button("Send"), nullptr);
    tap(button("Send"));
    replyToLast(R"({"threads": []})");
    EXPECT_EQ(dialog(), nullptr);
}

// The list's back button goes to the village, the page's to the list, and
// the back key on the page ends the game.
TEST_F(ForumTest, WaysOut) {
    openForum();
    tap(item("btn_back.png"));
    frame();
    EXPECT_EQ(forum(), nullptr);
    EXPECT_EQ(game().getCurrentScene(), GameManager::kOuterVillage);

    posts(kPosts);
    openTopic();
    size_t before = sent.size();
    tap(item("btn_back.png"));
    frame();
    EXPECT_NE(forum(), nullptr);
    EXPECT_EQ(forumPathsSince(before), std::vector<std::string>{"forum/alliance/0"});

    openTopic();
    engine::KeyEvent back;
    back.key = engine::KeyCode::Back;
    dispatcher().keyReleased(back);
    EXPECT_TRUE(director().hasEnded());
}

}  // namespace
