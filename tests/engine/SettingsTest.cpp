/*
 * Exercises an integer key-value store through real files in a temporary directory: values are
 * set, flushed, then read back by a second store or compared as raw text. Other files are written
 * by hand, with damaged or random lines, to pin down what opening accepts and what it drops. The
 * last test forks a writer that flushes in a loop and kills it at a random moment, so the file
 * left behind must hold one complete generation of values.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

using engine::Settings;
using testing_support::TempDir;

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the caller opens it. Binary mode keeps "\r\n" and zero bytes as given, and each call replaces
// the earlier content.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
    std::string out;
    engine::FileUtils().readFile(path, out);
    return out;
}

TEST(SettingsTest, ValuesRoundTripAcrossTheFullRange) {
    TempDir temp;
    // The keys cover letters, digits, '_', '.' and '-', and the longest accepted length, 64. No
    // value equals the fallback 99 used below, so a lost key cannot pass as a stored one.
    const std::pair<std::string, int64_t> entries[] = {
        {"player_id", 1234567890123},
        {"time_diff", -3600},
        {"village_id", 0},
        {"max", std::numeric_limits<int64_t>::max()},
        {"min", std::numeric_limits<int64_t>::min()},
        {"A.b-c_9", -1},
        {std::string(64, 'k'), 7},
    };
    {
        // This store is gone before the file is read again, so the second one can get the values
        // only from disk.
        Settings settings;
        ASSERT_TRUE(settings.open(temp.file("settings")));
        for (const auto& [key, value] : entries) settings.setInteger(key, value);
        ASSERT_TRUE(settings.flush());
    }
    // The header line is 21 bytes long with its newline; the order of the entries after it is left
    // open.
    EXPECT_EQ(readText(temp.file("settings")).substr(0, 21), "ardenmark-settings 1\n");
    struct stat info {};
    ASSERT_EQ(::stat(temp.file("settings").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Settings reread;
    ASSERT_TRUE(reread.open(temp.file("settings")));
    for (const auto& [key, value] : entries) EXPECT_EQ(reread.getInteger(key, 99), value) << key;
    EXPECT_EQ(reread.getInteger("absent", 99), 99);
    EXPECT_FALSE(reread.hasKey("absent"));
}

TEST(SettingsTest, MissingFileIsAnEmptyStoreThatFlushCreates) {
    TempDir temp;
    Settings settings;
    ASSERT_TRUE(settings.open(temp.file("settings")));
    EXPECT_EQ(settings.getInteger("player_id", -5), -5);
    settings.setInteger("player_id", 5);
    ASSERT_TRUE(settings.flush());
    EXPECT_EQ(readText(temp.file("settings")), "ardenmark-settings 1\nplayer_id 5\n");
}

TEST(SettingsTest, UnsafeKeysAreIgnored) {
    TempDir temp;
    Settings settings;
    ASSERT_TRUE(settings.open(temp.file("settings")));
    // 65 characters is one more than the limit. A space or newline inside a key would also break
    // the "key value" line format.
    const std::string bad[] = {"",    std::string(65, 'k'), "two words", "a/b", "line\nbreak",
                               "k=v", "n\xc3\xa4me"};
    for (const std::string& key : bad) {
        settings.setInteger(key, 1);
        EXPECT_FALSE(settings.hasKey(key)) << key;
        EXPECT_EQ(settings.getInteger(key, 42), 42) << key;
    }
    ASSERT_TRUE(settings.flush());
    Settings reread;
    ASSERT_TRUE(reread.open(temp.file("settings")));
    for (const std::string& key : bad) EXPECT_FALSE(reread.hasKey(key)) << key;
}

TEST(SettingsTest, DamagedLinesAreSkippedAndTheRestIsKept) {
    TempDir temp;
    // The two long numbers lie one step outside the int64_t range. The piece with "junk" starts
    // with a zero byte, so its length of 9 is passed explicitly; otherwise the string would end
    // there. Entries ending in "\r\n" and a last line without a newline still count.
    const std::string body = std::string("player_id 42\n") +
                             "no_value\n"
                             "empty_value \n"
                             "bad key 5\n"
                             " leading 3\n"
                             "overflow 9223372036854775808\n"
                             "underflow -9223372036854775809\n"
                             "trailing 12abc\n"
                             "plus +4\n"
                             "two_spaces  4\n"
                             "time_diff -7\n"
                             "\n" +
                             std::string("\0\xff\x01 junk\n", 9) + "village_id 9\r\n" + "dup 1\n" + "dup 2";
    // The header does not decide whether entries are read: with another number, none at all or
    // garbage in its place, the same values must come out.
    const std::string headers[] = {"ardenmark-settings 1\n", "ardenmark-settings 9\n", "",
                                   "\xff\xfe garbage\n"};
    const char* dropped[] = {"no_value",  "empty_value", "bad",  "leading",    "overflow",
                             "underflow", "trailing",    "plus", "two_spaces", "junk"};
    for (const std::string& header : headers) {
        SCOPED_TRACE("header: " + header);
        writeText(temp.file("settings"), header + body);
        Settings settings;
        ASSERT_TRUE(settings.open(temp.file("settings")));
        EXPECT_EQ(settings.getInteger("player_id"), 42);
        EXPECT_EQ(settings.getInteger("time_diff"), -7);
        EXPECT_EQ(settings.getInteger("village_id"), 9);
        // When a key occurs twice, the later line wins.
        EXPECT_EQ(settings.getInteger("dup"), 2);
        for (const char* key : dropped) EXPECT_FALSE(settings.hasKey(key)) << key;
    }
}

TEST(SettingsTest, RandomBytesNeverCrashTheReader) {
    TempDir temp;
    // The fixed seed gives the same blobs on each run, so a failure can be repeated.
    std::mt19937 random(2024);
    const char alphabet[] = "ab_ 0123456789-\n\r\t\xff";
    for (int round = 0; round < 200; ++round) {
        std::string blob = "ardenmark-settings 1\nkept 1\n";
        int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            // About one byte in eight is drawn from all 256 values, the others from an alphabet
            // that often yields nearly valid lines. The -1 leaves out the terminating zero of the
            // array.
            blob += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                      : alphabet[random() % (sizeof alphabet - 1)];
        }
        writeText(temp.file("settings"), blob);
        Settings settings;
        ASSERT_TRUE(settings.open(temp.file("settings")));
        // Only presence is checked, because a random line could set the same key to another value.
        EXPECT_TRUE(settings.hasKey("kept"));
    }
}

TEST(SettingsTest, UnreadableFileIsNeverReplaced) {
    TempDir temp;
    // A directory at the path exists but cannot be read as a file, unlike a missing file, which
    // opens as an empty store.
    ASSERT_EQ(::mkdir(temp.file("settings").c_str(), 0700), 0);
    Settings settings;
    EXPECT_FALSE(settings.open(temp.file("settings")));
    settings.setInteger("player_id", 1);
    EXPECT_FALSE(settings.flush());
    struct stat info {};
    ASSERT_EQ(::stat(temp.file("settings").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    Settings unopened;
    unopened.setInteger("player_id", 1);
    EXPECT_FALSE(unopened.flush());
}

TEST(SettingsTest, ClearForTestsForgetsValuesAndFile) {
    TempDir temp;
    Settings settings;
    ASSERT_TRUE(settings.open(temp.file("settings")));
    settings.setInteger("player_id", 3);
    settings.clearForTests();
    EXPECT_FALSE(settings.hasKey("player_id"));
    EXPECT_FALSE(settings.flush());
    EXPECT_FALSE(engine::FileUtils().exists(temp.file("settings")));
}

// The writer process: sets every key to the next counter value, flushes,
// and reports each completed flush on the pipe, until it is killed.
[[noreturn]] void runWriter(const std::string& path, int keyCount, int reportFd) {
    alarm(10);  // In case the parent dies before it kills us.
    Settings settings;
    // _exit skips the exit handlers and stream buffers inherited from the test process.
    if (!settings.open(path)) _exit(2);
    // Going on from the stored value keeps the counter rising from round to round.
    int64_t counter = settings.getInteger("k0");
    for (;;) {
        ++counter;
        for (int i = 0; i < keyCount; ++i) settings.setInteger("k" + std::to_string(i), counter);
        if (!settings.flush()) _exit(3);
        // Written only after the flush succeeded, so a counter seen on the pipe is already in the
        // file.
        if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(4);
    }
}

// Kills and reaps the writer even when an assertion leaves the test early.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        // A pid of 0 or -1 passed to kill would signal a whole group of processes instead of one
        // child.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

bool readCounter(int fd, int64_t& value) { return read(fd, &value, sizeof value) == sizeof value; }

TEST(SettingsTest, KilledWriterLeavesEitherTheOldOrTheNewValues) {
    constexpr int kKeys = 8;
    constexpr int kRounds = 40;
    TempDir temp;
    const std::string path = temp.file("settings");
    {
        Settings settings;
        ASSERT_TRUE(settings.open(path));
        for (int i = 0; i < kKeys; ++i) settings.setInteger("k" + std::to_string(i), 0);
        ASSERT_TRUE(settings.flush());
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ChildGuard child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(fds[0]);
            runWriter(path, kKeys, fds[1]);
        }
        // With this end left open, the pipe would never report its end and the draining loop below
        // would block forever.
        close(fds[1]);
        // Wait for one completed flush, then kill at a random moment after.
        int64_t reported = 0;
        bool flushed = readCounter(fds[0], reported);
        usleep(static_cast<useconds_t>(delayMicros(random)));
        // The child stays unreaped until the guard runs, so the guard's second kill cannot hit a
        // reused pid.
        kill(child.pid, SIGKILL);
        // Drains the reports still in the pipe until the dead writer's end closes. After 5, 6 and
        // 7, reported is 7 and the file may hold 7 or 8.
        for (int64_t value = 0; readCounter(fds[0], value);) reported = value;
        close(fds[0]);
        ASSERT_TRUE(flushed) << "the writer stopped before its first flush";

        std::string text = readText(path);
        // One header line and eight entries make nine newlines; a cut file would have fewer.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kKeys + 1) << text;
        Settings reread;
        ASSERT_TRUE(reread.open(path));
        int64_t value = reread.getInteger("k0", -1);
        for (int i = 1; i < kKeys; ++i)
            ASSERT_EQ(reread.getInteger("k" + std::to_string(i), -1), value) << text;
        // The last reported flush is on disk; the next one may be too.
        EXPECT_GE(value, reported);
        EXPECT_LE(value, reported + 1);
    }
}

}  // namespace
