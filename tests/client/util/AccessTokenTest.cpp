/*
 * Tests a 64-digit token kept in a file named "token" inside the engine's data folder. Each test
 * gets a fresh temporary folder, and a restart is imitated by dropping what AccessToken holds in
 * memory, so the next read has to come from the file. The tests also read and write that file
 * directly, to plant damaged contents and to see exactly what store() left behind.
 */
#include "util/AccessToken.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// Also a valid token, but unlike kToken, so a test can tell which of the two was kept.
const std::string kOther = std::string(64, 'e');

class AccessTokenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, so no test runs against a data folder other
        // than its own.
        ASSERT_TRUE(engine::FileUtils::instance().setDataDir(folder.path()));
        AccessToken::resetForTests();
    }
    void TearDown() override { AccessToken::resetForTests(); }

    std::string path() const { return folder.file("token"); }
    void writeRaw(const std::string& contents) const {
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // AccessToken reads it.
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << contents;
    }
    std::string readRaw() const {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // What a new run of the game reads from the folder.
    static std::string afterRestart() {
        AccessToken::resetForTests();
        return AccessToken::get();
    }

    testing_support::TempDir folder;
};

TEST_F(AccessTokenTest, AKeptTokenIsPrivateSurvivesARestartAndCanBeForgotten) {
    EXPECT_FALSE(AccessToken::has());
    // A file left over with loose permissions must not lend them its mode.
    writeRaw(kOther);
    ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
    std::ofstream(folder.file("token.tmp")) << "left over";
    ASSERT_EQ(::chmod(folder.file("token.tmp").c_str(), 0666), 0);

    ASSERT_TRUE(AccessToken::store(kToken));
    EXPECT_EQ(AccessToken::get(), kToken);
    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the 0644 set above must have
    // become 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(readRaw(), kToken);
    EXPECT_FALSE(std::filesystem::exists(folder.file("token.tmp")));
    EXPECT_EQ(afterRestart(), kToken);

    AccessToken::forget();
    EXPECT_FALSE(AccessToken::has());
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_EQ(afterRestart(), "");
}

// Anything in the file but the exact token is damage and reads as none; the
// same texts handed to store() are refused and change nothing.
TEST_F(AccessTokenTest, OnlyExactly64LowercaseHexDigitsAreAToken) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    std::string upper = kToken;
    // Index 10 holds 'a', so the text keeps its length and its hex value and differs in case
    // alone.
    upper[10] = 'A';
    const Case cases[] = {
        {"the token", kToken, true},
        {"cut short", kToken.substr(0, 63), false},
        {"one digit more", kToken + "0", false},
        {"a line feed after it", kToken + "\n", false},
        {"an upper-case digit", upper, false},
        {"a space inside", kToken.substr(0, 30) + " " + kToken.substr(31), false},
        {"a NUL inside", kToken.substr(0, 30) + std::string(1, '\0') + kToken.substr(31), false},
        {"empty", "", false},
        {"a megabyte of digits", std::string(1 << 20, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.text);
        EXPECT_EQ(afterRestart(), c.valid ? c.text : "");

        // A known good token goes in first, so a refused store() shows as kOther surviving both in
        // memory and in the file.
        ASSERT_TRUE(AccessToken::store(kOther));
        EXPECT_EQ(AccessToken::store(c.text), c.valid);
        EXPECT_EQ(AccessToken::get(), c.valid ? c.text : kOther);
        EXPECT_EQ(afterRestart(), c.valid ? c.text : kOther);
    }
}

// A second data folder is another home: its own file is read, not the
// first folder's token.
TEST_F(AccessTokenTest, AnotherDataFolderHasItsOwnToken) {
    ASSERT_TRUE(AccessToken::store(kToken));
    testing_support::TempDir second;
    ASSERT_TRUE(engine::FileUtils::instance().setDataDir(second.path()));
    // There is no reset in between: the change of folder alone must stop the first token from
    // being returned.
    EXPECT_FALSE(AccessToken::has());
    ASSERT_TRUE(engine::FileUtils::instance().setDataDir(folder.path()));
    EXPECT_EQ(AccessToken::get(), kToken);
}

}  // namespace
