/*
 * Checks reports, messages and forum entries: texts must come back unchanged, lists must keep the
 * order they were sent in, and missing dates need a defined value. Messages are split into inbox
 * and outbox by a player id, taken from the argument or else from the session and its "player_id"
 * setting. The forum model is a shared instance with separate lists for threads and posts, each
 * replaced as a whole by its own setter.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "engine/Settings.h"
#include "store/DateText.h"
#include "store/ForumModel.h"
#include "store/MessageModel.h"
#include "store/ReportModel.h"
#include "util/Session.h"

namespace {

using CorrespondenceModelTest = StoreTest;

// Titles and bodies the way players write them; every one must come back
// exactly.
const char* kTrickyTitle = R"(It's "done")";
// An ordinary literal, unlike the title above, so \n, \r and \t are real control characters.
// Together with both kinds of quotes it covers what would break if the text were pasted into SQL.
const char* kTrickyBody = "Dear O'Neil,\n\"quoted\" and 'single'\r\n\ttabbed; -- DROP TABLE Message;\n";

TEST_F(CorrespondenceModelTest, ReportsInTheServersOrder) {
    // Ids 8, 3, 5 are in no sorted order, so the list can match only if the order of arrival is
    // kept.
    ReportModel::insertReports(parse(R"([
        {"id": 8, "is_read": 2, "title": "It's \"done\"", "body": "{\"attacker\": 1}", "created_at": "2026-01-02 03:04:05"},
        {"id": 3, "is_read": 0, "title": "second"},
        {"id": 5, "is_read": "1"}
    ])"));
    std::vector<Report> reports = ReportModel::getReports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].ident, 8);
    EXPECT_EQ(reports[1].ident, 3);
    EXPECT_EQ(reports[2].ident, 5);
    EXPECT_TRUE(reports[0].viewed) << "any non-zero is read";
    EXPECT_FALSE(reports[1].viewed);
    EXPECT_FALSE(reports[2].viewed) << "a text is not a flag";
    EXPECT_EQ(reports[0].title, kTrickyTitle);
    // The body is JSON itself but is kept as plain text, not taken apart.
    EXPECT_EQ(reports[0].body, "{\"attacker\": 1}");
    EXPECT_EQ(reports[0].time, store::timeFromText("2026-01-02 03:04:05"));
    EXPECT_EQ(reports[1].time, -1) << "no date";

    EXPECT_EQ(ReportModel::getReport(3).title, "second");
    EXPECT_EQ(ReportModel::getReport(4).ident, 0);
}

TEST_F(CorrespondenceModelTest, InboxAndOutboxDependOnThePlayer) {
    rapidjson::Document doc;
    doc.Parse(R"([
        {"id": 1, "sender": 9, "receiver": 5, "is_read": 1, "created_at": "2026-02-03 04:05:06"},
        {"id": 2, "sender": 5, "receiver": 9},
        {"id": 3, "sender": 5, "receiver": 5},
        {"id": 4, "sender": 7, "receiver": 8}
    ])");
    // Added as members because the quotes and line breaks would need escaping inside JSON text.
    // StringRef does not copy; that works because the constants outlive the document.
    doc[0].AddMember("title", rapidjson::StringRef(kTrickyTitle), doc.GetAllocator());
    doc[0].AddMember("text", rapidjson::StringRef(kTrickyBody), doc.GetAllocator());
    MessageModel::insertMessages(doc);

    auto ids = [](const std::vector<Message>& messages) {
        std::vector<int> result;
        for (const Message& m : messages) result.push_back(m.ident);
        return result;
    };
    // Must be set before the lists are read, since the getters without an argument use this id.
    Session::setPlayerId(5);
    EXPECT_EQ(ids(MessageModel::getInboxMessages()), (std::vector<int>{1, 3}))
        << "a note to oneself is in both";
    EXPECT_EQ(ids(MessageModel::getOutboxMessages()), (std::vector<int>{2, 3}));
    // An id passed in takes precedence over the session's player 5.
    EXPECT_EQ(ids(MessageModel::getInboxMessages(8)), (std::vector<int>{4}));

    Message letter = MessageModel::getMessage(1);
    EXPECT_EQ(letter.sender, 9);
    EXPECT_EQ(letter.receiver, 5);
    EXPECT_TRUE(letter.viewed);
    EXPECT_EQ(letter.title, kTrickyTitle);
    EXPECT_EQ(letter.body, kTrickyBody);
    EXPECT_EQ(letter.time, store::timeFromText("2026-02-03 04:05:06"));
    EXPECT_EQ(MessageModel::getInboxMessages().at(0).body, kTrickyBody) << "lists fill every field too";
    EXPECT_EQ(MessageModel::getMessage(99).ident, 0);
}

// The setting as earlier runs wrote it.
TEST_F(CorrespondenceModelTest, ThePlayerIsTheOneInTheSettings) {
    MessageModel::insertMessages(parse(R"([{"id": 1, "sender": 2, "receiver": 41}])"));
    // Writes the setting under its key instead of going through Session::setPlayerId. The inbox
    // must still be that of player 41, so the key has to keep its name for existing settings to
    // work.
    engine::Settings::instance().setInteger("player_id", 41);
    EXPECT_EQ(MessageModel::getInboxMessages().size(), 1u);
}

TEST_F(CorrespondenceModelTest, ForumListsAreReplacedKindByKind) {
    ForumModel* forum = ForumModel::getInstance();
    // The second thread has no "last_reply", and the text element is skipped, which leaves two
    // threads.
    forum->setThreads(parse(R"([
        {"id": 4, "title": "Rules", "created_at": "2026-01-01 10:00:00", "last_reply": "2026-01-05 11:00:00"},
        {"id": 2, "title": "Old", "created_at": "2026-01-01 09:00:00"},
        "not a thread"
    ])"));
    forum->setPosts(parse(R"([
        {"id": 7, "parent_id": 4, "player_id": 5, "title": "Re: it's", "text": "two\nlines", "created_at": "2026-01-05 11:00:00"}
    ])"));
    std::vector<ForumThread> threads = forum->getThreads();
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0].id, 4);
    EXPECT_EQ(threads[0].title, "Rules");
    EXPECT_EQ(threads[0].created_at, store::timeFromText("2026-01-01 10:00:00"));
    EXPECT_EQ(threads[0].last_reply, store::timeFromText("2026-01-05 11:00:00"));
    EXPECT_EQ(threads[1].last_reply, threads[1].created_at) << "no reply yet: the thread's own time";

    Post post = forum->getPosts().at(0);
    EXPECT_EQ(post.id, 7);
    EXPECT_EQ(post.parent_id, 4);
    EXPECT_EQ(post.player_id, 5);
    EXPECT_EQ(post.title, "Re: it's");
    EXPECT_EQ(post.text, "two\nlines");
    EXPECT_EQ(post.created_at, store::timeFromText("2026-01-05 11:00:00"));

    forum->setThreads(parse("[]"));
    EXPECT_TRUE(forum->getThreads().empty());
    EXPECT_EQ(forum->getPosts().size(), 1u) << "the posts are another answer's";
    // Null clears the posts just as an empty array clears the threads.
    forum->setPosts(parse("null"));
    EXPECT_TRUE(forum->getPosts().empty());
}

}  // namespace
