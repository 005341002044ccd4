// The log file in the data folder: every message goes there too, each run
// starts it afresh, and the previous run's file is kept as .old.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "support/TempDir.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogTest, MessagesReachTheFileAndTheLastRunIsKept) {
    testing_support::TempDir dir;
    std::string path = dir.file("game.log");
    ASSERT_TRUE(engine::setLogFile(path));
    engine::log(engine::LogLevel::Warning, "store", "first run");
    ASSERT_TRUE(engine::setLogFile(path));
    engine::log(engine::LogLevel::Info, "app", "second run");
    engine::setLogFile("");

    EXPECT_EQ(contents(path), "[info] app: second run\n");
    EXPECT_EQ(contents(path + ".old"), "[warning] store: first run\n");
}

TEST(LogTest, AFileThatCannotBeOpenedLeavesStandardErrorOnly) {
    testing_support::TempDir dir;
    EXPECT_FALSE(engine::setLogFile(dir.file("missing/folder/game.log")));
    engine::log(engine::LogLevel::Info, "app", "still logged");  // must not crash
    EXPECT_TRUE(engine::setLogFile(""));
}

}  // namespace
