/*
 * Checks where application data is kept, how asset names are resolved across search folders, and
 * how files are read and replaced. The tests work on real files in temporary folders and compare
 * paths, contents and permission bits; choosing the default data folder is tested on plain strings
 * instead. Failures are expected to show as an empty string or false, and to leave the earlier
 * data folder or the caller's output untouched.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>

#include "support/TempDir.h"

namespace {

using engine::FileUtils;
using testing_support::TempDir;

// Binary mode writes the bytes unchanged. The temporary stream is closed at the end of the
// statement, so the file is complete before the next step reads it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

mode_t modeOf(const std::string& path) {
    // Zeroed first, so that after a failed stat, which is reported but does not end the test, the
    // function returns 0 rather than stray bits.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    return info.st_mode & 07777;
}

// A null pointer stands for an unset variable and "" for one that is set but empty. An empty
// expected path means that neither variable gave a usable folder.
struct DataDirCase {
    const char* xdgDataHome;
    const char* home;
    std::string expected;
};

TEST(FileUtilsTest, DefaultDataDirFollowsXdgThenHome) {
    // An absolute first value wins even without a home; a relative or empty one is passed over in
    // favour of the home, which must be absolute too. Trailing slashes never double: "/srv/data//"
    // gives "/srv/data/ardenmark", and "/" gives "/ardenmark".
    const DataDirCase cases[] = {
        {nullptr, "/home/ann", "/home/ann/.local/share/ardenmark"},
        {"", "/home/ann", "/home/ann/.local/share/ardenmark"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/ardenmark"},
        {"/srv/data", "/home/ann", "/srv/data/ardenmark"},
        {"/srv/data/", "/home/ann", "/srv/data/ardenmark"},
        {"/srv/data//", nullptr, "/srv/data/ardenmark"},
        {"/", "/home/ann", "/ardenmark"},
        {nullptr, "/home/ann/", "/home/ann/.local/share/ardenmark"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"relative", "also-relative", ""},
    };
    for (const DataDirCase& c : cases) {
        EXPECT_EQ(FileUtils::defaultDataDir(c.xdgDataHome, c.home), c.expected)
            << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST(FileUtilsTest, SetDataDirMakesPrivateFoldersAndKeepsExistingModes) {
    TempDir temp;
    std::string shared = temp.file("shared");
    // The umask can take bits away from the mode given to mkdir, so the chmod after it sets
    // exactly 0755 for the comparisons below.
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    ::chmod(shared.c_str(), 0755);

    FileUtils files;
    // Two levels are missing here and both must be created with 0700. The trailing slash is
    // dropped from the stored path.
    ASSERT_TRUE(files.setDataDir(shared + "/outer/ardenmark/"));
    EXPECT_EQ(files.dataDir(), shared + "/outer/ardenmark");
    EXPECT_EQ(files.writablePath("settings"), shared + "/outer/ardenmark/settings");
    EXPECT_EQ(modeOf(shared + "/outer"), 0700u);
    EXPECT_EQ(modeOf(shared + "/outer/ardenmark"), 0700u);
    EXPECT_EQ(modeOf(shared), 0755u);

    // An existing folder is accepted as it is.
    ASSERT_TRUE(files.setDataDir(shared));
    EXPECT_EQ(modeOf(shared), 0755u);
}

TEST(FileUtilsTest, SetDataDirFailsUnderAFileAndKeepsTheOldFolder) {
    TempDir temp;
    writeText(temp.file("plain"), "x");
    FileUtils files;
    // Before a data folder is set there is no writable path, and the answer is empty rather than
    // relative to the current directory.
    EXPECT_EQ(files.writablePath("settings"), "");
    ASSERT_TRUE(files.setDataDir(temp.path()));
    // A plain file, a path beneath one and an empty path are all refused, and none may replace the
    // folder set just before.
    EXPECT_FALSE(files.setDataDir(temp.file("plain")));
    EXPECT_FALSE(files.setDataDir(temp.file("plain/sub")));
    EXPECT_FALSE(files.setDataDir(""));
    EXPECT_EQ(files.dataDir(), temp.path());
}

class SearchPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Parents come before their children, since mkdir creates one level at a time.
        // "/mod/ui.png" is deliberately a folder that bears a file's name.
        for (const char* folder : {"/mod", "/base", "/base/ui", "/mod/ui.png", "/base/inner"}) {
            ASSERT_EQ(::mkdir((temp_.path() + folder).c_str(), 0700), 0);
        }
        writeText(temp_.file("mod/town.png"), "mod");
        writeText(temp_.file("base/town.png"), "base");
        writeText(temp_.file("base/field.png"), "field");
        writeText(temp_.file("base/ui.png"), "ui");
        writeText(temp_.file("base/ui/button.png"), "button");
        writeText(temp_.file("base/..dots"), "dots");
        writeText(temp_.file("secret"), "secret");
        // "mod" is searched before "base". The slash added to "base" must not show up doubled in
        // the resolved paths.
        files_.setSearchPaths({temp_.file("mod")});
        files_.addSearchPath(temp_.file("base") + "/");
    }

    TempDir temp_;
    FileUtils files_;
};

TEST_F(SearchPathTest, FirstFolderHoldingTheFileWins) {
    EXPECT_EQ(files_.fullPathFor("town.png"), temp_.file("mod/town.png"));
    EXPECT_EQ(files_.fullPathFor("field.png"), temp_.file("base/field.png"));
    EXPECT_EQ(files_.fullPathFor("ui/button.png"), temp_.file("base/ui/button.png"));
    // A folder of the same name in an earlier path does not hide the file.
    EXPECT_EQ(files_.fullPathFor("ui.png"), temp_.file("base/ui.png"));
    EXPECT_EQ(files_.fullPathFor("missing.png"), "");
    // "inner" exists, but as a folder, so it does not count as an asset.
    EXPECT_EQ(files_.fullPathFor("inner"), "");
    EXPECT_EQ(files_.fullPathFor(""), "");
    EXPECT_EQ(files_.readAsset("town.png"), "mod");
    EXPECT_EQ(files_.readAsset("missing.png"), "");
}

TEST_F(SearchPathTest, AbsoluteNamesAreTakenAsTheyAre) {
    // This file lies outside both search folders and is found nonetheless, because an absolute
    // name skips the search.
    EXPECT_EQ(files_.fullPathFor(temp_.file("secret")), temp_.file("secret"));
    EXPECT_EQ(files_.fullPathFor(temp_.file("nothing")), "");
}

TEST_F(SearchPathTest, NamesClimbingOutWithDotDotAreRefused) {
    // A ".." segment is refused wherever it stands, even in "ui/../town.png", which would end
    // inside the search folder. "../secret" leads to a file that exists, so its empty result is a
    // refusal and not a miss.
    for (const char* name :
         {"../secret", "../../secret", "ui/../../secret", "..", "ui/..", "ui/../town.png"}) {
        EXPECT_EQ(files_.fullPathFor(name), "") << name;
    }
    // Dots inside a segment are ordinary characters.
    EXPECT_EQ(files_.fullPathFor("..dots"), temp_.file("base/..dots"));
}

TEST(FileUtilsTest, ReadFileIsBinarySafeAndLeavesOutputOnFailure) {
    TempDir temp;
    // The length is given because the text holds a zero byte, at which the string would otherwise
    // end after "a". With the padding the file has 200007 bytes.
    std::string bytes("a\0b\xff\r\n\x01", 7);
    bytes += std::string(200000, 'z');
    writeText(temp.file("blob"), bytes);

    FileUtils files;
    std::string out = "untouched";
    ASSERT_TRUE(files.readFile(temp.file("blob"), out));
    EXPECT_EQ(out, bytes);

    out = "untouched";
    EXPECT_FALSE(files.readFile(temp.file("missing"), out));
    // A folder passes exists() but cannot be read as a file, and the output must survive that
    // failure too.
    EXPECT_FALSE(files.readFile(temp.path(), out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(files.exists(temp.path()));
    EXPECT_FALSE(files.exists(temp.file("missing")));
}

TEST(FileUtilsTest, WriteFileAtomicReplacesContentsWithTheGivenMode) {
    TempDir temp;
    std::string path = temp.file("state");
    // The old text is longer than the new one, so any part left over would show in the comparison.
    writeText(path, "old contents that are longer");
    // A stale temporary file with wider permissions must not stand in the way, nor pass its 0644
    // on to the result.
    writeText(path + ".tmp", "leftover from a crash");
    ::chmod((path + ".tmp").c_str(), 0644);

    ASSERT_TRUE(FileUtils::writeFileAtomic(path, "new", 0600));
    std::string out;
    ASSERT_TRUE(FileUtils().readFile(path, out));
    EXPECT_EQ(out, "new");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_FALSE(FileUtils().exists(path + ".tmp"));

    // The parent folder is not created here, unlike in setDataDir().
    EXPECT_FALSE(FileUtils::writeFileAtomic(temp.file("no-folder/state"), "x"));
}

}  // namespace
