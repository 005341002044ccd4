#pragma once
// The client's command line:
//   ardenmark [--server URL] [--data-dir DIR] [--assets DIR] [--headless]
//             [--script FILE] [--window WxH] [--ca-file PEM] [--device-id ID]
//             [--help] [--version]
// ARDENMARK_SERVER stands in for --server.

#include <string>

struct CommandLine {
    std::string server;
    std::string dataDir;
    std::string assetsDir;
    std::string scriptPath;
    std::string caFile;
    std::string deviceId;
    bool headless = false;
    bool help = false;
    bool version = false;
    int windowWidth = 576;
    int windowHeight = 768;

    // Fills the fields; false with a reason in error when an option is
    // unknown, lacks its value or has a bad one.
    static bool parse(int argc, const char* const* argv, const char* serverFromEnvironment, CommandLine& out,
                      std::string& error);
    static std::string usage();
};
