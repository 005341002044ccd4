/*
 * Checks how PushClient settles on a user id and passes it to a listener. Each test calls init()
 * on the one shared instance with a temporary directory, then compares userId() with the device-id
 * file in it. The instance and the main queue outlive a test, so TearDown drains the queue and
 * removes the listener before the next test starts.
 */
#include "engine/PushClient.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/MainQueue.h"
#include "support/TempDir.h"

namespace {

using engine::PushClient;
using testing_support::TempDir;

std::string readText(const std::string& path) {
    std::string out;
    engine::FileUtils().readFile(path, out);
    return out;
}

class PushClientTest : public ::testing::Test {
  protected:
    void TearDown() override {
        engine::MainQueue::instance().drain();
        client().setListener(nullptr);
    }

    static PushClient& client() { return PushClient::instance(); }

    TempDir temp_;
};

TEST_F(PushClientTest, IdIsMadeOnceAndKeptPrivately) {
    client().init(temp_.path());
    const std::string first = client().userId();
    EXPECT_TRUE(PushClient::isStoredIdValid(first)) << first;
    EXPECT_EQ(readText(temp_.file("device-id")), first + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(temp_.file("device-id").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode, leaving the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    client().init(temp_.path());
    EXPECT_EQ(client().userId(), first);

    // A directory without an id file must give a new id, although the same instance still held the
    // first one.
    TempDir other;
    client().init(other.path());
    EXPECT_TRUE(PushClient::isStoredIdValid(client().userId()));
    EXPECT_NE(client().userId(), first);
}

TEST_F(PushClientTest, OverrideWinsAndStoresNothing) {
    client().init(temp_.path(), "qa-device-7");
    EXPECT_EQ(client().userId(), "qa-device-7");
    EXPECT_FALSE(engine::FileUtils().exists(temp_.file("device-id")));

    // An override that could not be a device id falls back to the stored id.
    client().init(temp_.path(), "two words");
    EXPECT_TRUE(PushClient::isStoredIdValid(client().userId()));
    EXPECT_EQ(readText(temp_.file("device-id")), client().userId() + "\n");
}

TEST_F(PushClientTest, DamagedIdFileIsReplaced) {
    // A good file is 32 lowercase hex digits and a newline. The last entry has that length, 16 + 1
    // + 15 + 1 = 33 bytes, but with a zero byte inside. The explicit 33 keeps std::string from
    // stopping there, and the split literal keeps "\0" from taking the following "1" into its
    // octal escape.
    const std::string damaged[] = {
        "",
        "\n",
        "0123456789abcdef0123456789abcde\n",    // one digit short
        "0123456789abcdef0123456789abcdef0\n",  // one digit long
        "0123456789ABCDEF0123456789ABCDEF\n",
        "0123456789abcdef0123456789abcdeg\n",
        std::string("0123456789abcdef\0"
                    "123456789abcdef\n",
                    33),
    };
    for (const std::string& contents : damaged) {
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before init() reads it.
        std::ofstream(temp_.file("device-id"), std::ios::binary) << contents;
        client().init(temp_.path());
        const std::string id = client().userId();
        EXPECT_TRUE(PushClient::isStoredIdValid(id)) << id;
        EXPECT_EQ(readText(temp_.file("device-id")), id + "\n");
        client().init(temp_.path());
        EXPECT_EQ(client().userId(), id);
    }
}

TEST_F(PushClientTest, ListenerHearsTheIdsAtTheNextDrain) {
    engine::MainQueue::instance().drain();
    client().init(temp_.path());
    std::vector<std::pair<std::string, std::string>> heard;
    // The lambda refers to the local heard, so the queued call has to be drained inside this test,
    // while heard still exists.
    client().setListener([&](const std::string& userId, const std::string& pushToken) {
        heard.emplace_back(userId, pushToken);
    });
    client().requestIds();
    EXPECT_TRUE(heard.empty());
    engine::MainQueue::instance().drain();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, client().userId());
    EXPECT_EQ(heard[0].second, "");
}

}  // namespace
