// Messages, alliances and the forum, each used only by those they concern.

#include "ServerFixture.h"

namespace server_tests {
namespace {

class CommunityTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        ann_ = registerPlayer("Annabel");
        bob_ = registerPlayer("Bobbert");
        cid_ = registerPlayer("Cidwell");
        a_ = std::to_string(ann_);
        b_ = std::to_string(bob_);
        c_ = std::to_string(cid_);
    }

    static int allianceOf(const rapidjson::Document& doc) { return doc["player"]["alliance_id"].GetInt(); }

    int ann_ = 0, bob_ = 0, cid_ = 0;
    std::string a_, b_, c_;
};

TEST_F(CommunityTest, MessagesReachTheirReceiverAndStayWithTheirSender) {
    rapidjson::Document sent = jsonAs(ann_, "messages/create/" + a_ + "/" + b_ + "/Hi%20there/a%2Fb%0Anext");
    ASSERT_EQ(sent["messages"].Size(), 1u);
    const rapidjson::Value& mail = sent["messages"][0];
    EXPECT_EQ(mail["sender"].GetInt(), ann_);
    EXPECT_EQ(mail["receiver"].GetInt(), bob_);
    EXPECT_STREQ(mail["title"].GetString(), "Hi there");
    EXPECT_STREQ(mail["text"].GetString(), "a/b\nnext");
    EXPECT_EQ(mail["is_read"].GetInt(), 0);
    std::string m = std::to_string(mail["id"].GetInt());
    EXPECT_EQ(state(bob_)["messages"].Size(), 1u);
    EXPECT_EQ(state(cid_)["messages"].Size(), 0u);

    // Only the receiver reads it; a stranger, with his own token or with
    // none, changes nothing whether or not he names someone.
    EXPECT_EQ(getAs(cid_, "messages/read/" + m + "/" + c_).status, 401);
    EXPECT_EQ(getAs(cid_, "messages/read/" + m + "/" + b_).status, 401);
    EXPECT_EQ(getAs(cid_, "messages/read/" + m).status, 401);
    EXPECT_EQ(getWith("messages/read/" + m, "").status, 401);
    EXPECT_EQ(state(bob_)["messages"][0]["is_read"].GetInt(), 0);
    // Without a player in the path the token says who reads.
    EXPECT_EQ(jsonAs(bob_, "messages/read/" + m)["messages"][0]["is_read"].GetInt(), 1);

    // Each side deletes its own copy.
    EXPECT_EQ(jsonAs(ann_, "messages/delete/" + m + "/" + a_)["messages"].Size(), 0u);
    EXPECT_EQ(state(bob_)["messages"].Size(), 1u);
    EXPECT_EQ(jsonAs(bob_, "messages/delete/" + m + "/" + b_)["messages"].Size(), 0u);

    // A note to oneself, deleted unnamed.
    rapidjson::Document note = jsonAs(ann_, "messages/create/" + a_ + "/" + a_ + "/Note/x");
    std::string own = std::to_string(note["messages"][0]["id"].GetInt());
    EXPECT_EQ(jsonAs(ann_, "messages/delete/" + own)["messages"].Size(), 0u);
}

TEST_F(CommunityTest, AllianceLifeFromFoundingToDissolution) {
    rapidjson::Document founded = jsonAs(ann_, "alliances/create/" + a_ + "/The%20Order/Old%20friends");
    int order = allianceOf(founded);
    ASSERT_GT(order, 0);
    const rapidjson::Value* alliance = findIn(founded["alliances"], "id", order);
    ASSERT_NE(alliance, nullptr);
    EXPECT_EQ((*alliance)["player_id"].GetInt(), ann_);
    EXPECT_STREQ((*alliance)["name"].GetString(), "The Order");
    EXPECT_EQ((*alliance)["population"].GetInt(), 5);
    std::string o = std::to_string(order);
    // Names are unique; a member cannot found another.
    EXPECT_EQ(allianceOf(jsonAs(bob_, "alliances/create/" + b_ + "/The%20Order/x")), 0);
    EXPECT_EQ(jsonAs(ann_, "alliances/create/" + a_ + "/Second/x")["alliances"].Size(), 1u);

    rapidjson::Document invited = jsonAs(ann_, "alliances/invite/" + o + "/" + b_);
    EXPECT_EQ(invited["player"]["id"].GetInt(), ann_);
    rapidjson::Document bob = state(bob_);
    ASSERT_EQ(bob["requests"].Size(), 1u);
    EXPECT_EQ(bob["requests"][0]["invite"].GetInt(), 1);
    std::string invitation = std::to_string(bob["requests"][0]["id"].GetInt());
    // Only the invited player accepts an invitation.
    EXPECT_EQ(allianceOf(jsonAs(cid_, "alliances/accept/" + c_ + "/" + invitation)), 0);
    EXPECT_EQ(allianceOf(jsonAs(bob_, "alliances/accept/" + b_ + "/" + invitation)), order);

    rapidjson::Document asked = jsonAs(cid_, "alliances/request/" + o + "/" + c_);
    EXPECT_EQ(asked["requests"].Size(), 0u);  // join requests show to the founder
    rapidjson::Document ann = state(ann_);
    ASSERT_EQ(ann["requests"].Size(), 1u);
    EXPECT_EQ(ann["requests"][0]["invite"].GetInt(), 0);
    std::string request = std::to_string(ann["requests"][0]["id"].GetInt());
    EXPECT_EQ(allianceOf(jsonAs(bob_, "alliances/accept/" + b_ + "/" + request)),
              order);  // Bob is already a member
    EXPECT_EQ(allianceOf(state(cid_)), 0);
    jsonAs(ann_, "alliances/accept/" + a_ + "/" + request);
    EXPECT_EQ(allianceOf(state(cid_)), order);
    EXPECT_EQ((*findIn(state(cid_)["alliances"], "id", order))["population"].GetInt(), 15);

    // Inviting a member or renaming to nothing changes nothing.
    const std::string before = getAs(ann_, "game/player/" + a_).body;
    EXPECT_EQ(withoutNotice(getAs(ann_, "alliances/invite/" + o + "/" + c_).body), before);
    EXPECT_EQ(withoutNotice(getAs(ann_, "alliances/update/" + o + "//Renamed").body), before);
    jsonAs(ann_, "alliances/update/" + o + "/New%20Order/Renamed");
    EXPECT_STREQ((*findIn(state(bob_)["alliances"], "id", order))["name"].GetString(), "New Order");
    jsonAs(ann_, "alliances/kick/" + c_);
    EXPECT_EQ(allianceOf(state(cid_)), 0);
    // The alliance's messages reach every other member; one without a
    // subject reaches no one.
    speakAs(bob_);
    EXPECT_EQ(withoutNotice(rawGet("messages/alliance/" + b_ + "//hands").body),
              get("game/player/" + b_).body);
    jsonAs(bob_, "messages/alliance/" + b_ + "/All/hands");
    EXPECT_EQ(state(ann_)["messages"].Size(), 1u);
    EXPECT_EQ(state(cid_)["messages"].Size(), 0u);

    // The founder leaves: the oldest member takes over.
    jsonAs(ann_, "alliances/leave/" + a_);
    EXPECT_EQ((*findIn(state(bob_)["alliances"], "id", order))["player_id"].GetInt(), bob_);
    jsonAs(bob_, "alliances/leave/" + b_);
    EXPECT_EQ(state(bob_)["alliances"].Size(), 0u);
}

TEST_F(CommunityTest, ForumThreadsRepliesAndAllianceForums) {
    rapidjson::Document threads = jsonAs(ann_, "forum/" + a_ + "/0/0/Welcome/First%20post");
    ASSERT_TRUE(threads.HasMember("threads"));
    ASSERT_EQ(threads["threads"].Size(), 1u);
    const rapidjson::Value& thread = threads["threads"][0];
    EXPECT_STREQ(thread["title"].GetString(), "Welcome");
    EXPECT_EQ(timeOf(thread["last_reply"]), now());
    std::string t = std::to_string(thread["id"].GetInt());
    jsonAs(bob_, "forum/" + b_ + "/0/0/Second/thread");

    advance(60);
    rapidjson::Document posts = jsonAs(bob_, "forum/" + b_ + "/0/" + t + "/Re/Hello%20%3Cb%3E");
    ASSERT_TRUE(posts.HasMember("posts"));
    ASSERT_EQ(posts["posts"].Size(), 2u);
    EXPECT_EQ(posts["posts"][0]["id"].GetInt(), thread["id"].GetInt());
    EXPECT_EQ(posts["posts"][0]["parent_id"].GetInt(), 0);
    EXPECT_EQ(posts["posts"][1]["parent_id"].GetInt(), thread["id"].GetInt());
    EXPECT_STREQ(posts["posts"][1]["text"].GetString(), "Hello <b>");
    EXPECT_EQ(posts["posts"][1]["player_id"].GetInt(), bob_);
    // The thread with the latest reply comes first.
    rapidjson::Document list = json("forum/alliance/0");
    EXPECT_EQ(list["threads"][0]["id"].GetInt(), thread["id"].GetInt());
    EXPECT_EQ(timeOf(list["threads"][0]["last_reply"]), now());
    EXPECT_EQ(json("forum/thread/" + t)["posts"].Size(), 2u);
    EXPECT_EQ(json("forum/thread/0")["posts"].Size(), 0u);
    // An empty title opens no thread and adds no reply.
    EXPECT_EQ(jsonAs(ann_, "forum/" + a_ + "/0/0//No%20title")["threads"].Size(), 2u);
    EXPECT_EQ(jsonAs(bob_, "forum/" + b_ + "/0/" + t + "//No%20title")["posts"].Size(), 2u);

    int order = allianceOf(jsonAs(ann_, "alliances/create/" + a_ + "/Order/x"));
    std::string o = std::to_string(order);
    EXPECT_EQ(jsonAs(ann_, "forum/" + a_ + "/" + o + "/0/Plans/secret")["threads"].Size(), 1u);
    // An outsider can neither open a thread there nor reply to one.
    rapidjson::Document outsider = jsonAs(cid_, "forum/" + c_ + "/" + o + "/0/Spy/x");
    EXPECT_EQ(outsider["threads"].Size(), 2u);  // the public forum's threads
    int plans = jsonAs(ann_, "forum/alliance/" + o)["threads"][0]["id"].GetInt();
    jsonAs(cid_, "forum/" + c_ + "/0/" + std::to_string(plans) + "/Re/x");
    EXPECT_EQ(jsonAs(ann_, "forum/thread/" + std::to_string(plans))["posts"].Size(), 1u);
    // Nor can he read it, with his token or none.
    const std::string secret[] = {"forum/alliance/" + o, "forum/thread/" + std::to_string(plans)};
    for (const std::string& path : secret) {
        EXPECT_EQ(getAs(cid_, path).status, 401) << path;
        EXPECT_EQ(getWith(path, "").status, 401) << path;
    }
    EXPECT_EQ(getAs(cid_, "forum/999/0/0/Nobody/x").status, 401);
}

}  // namespace
}  // namespace server_tests
