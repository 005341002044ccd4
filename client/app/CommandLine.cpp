/*
 * Turns the program's arguments into the fields of a CommandLine, working from left to right and
 * stopping at the first argument it cannot use. Plain switches set a flag, while the other options
 * consume the argument after them. Text values are stored as given; the window size alone is
 * checked and converted here. When parsing fails, fields filled by earlier arguments keep their
 * new values, so the result counts only when parse returns true.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

bool parseWindowSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    // Both sides of the "x" need at least one character: "x768" and "576x" stop here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    // The first number must end exactly at the "x". For "576x768" both are at index 3, while
    // "57ax768" stops at index 2 and is refused.
    if (end != text.c_str() + x) return false;
    long h = std::strtol(text.c_str() + x + 1, &end, 10);
    // The range is tested on the long values, before the casts, so a huge number cannot wrap into
    // a valid int. Text left after the height is refused too.
    if (*end || w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool CommandLine::parse(int argc, const char* const* argv, const char* serverFromEnvironment,
                        CommandLine& out, std::string& error) {
    // Stored before the loop, so that a --server argument overwrites it.
    if (serverFromEnvironment) out.server = serverFromEnvironment;
    // Maps each text option to the member it fills; --window is handled apart because it fills two
    // ints.
    const std::map<std::string, std::string CommandLine::*> withValue = {
        {"--server", &CommandLine::server},    {"--data-dir", &CommandLine::dataDir},
        {"--assets", &CommandLine::assetsDir}, {"--script", &CommandLine::scriptPath},
        {"--ca-file", &CommandLine::caFile},   {"--device-id", &CommandLine::deviceId},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--window" || withValue.count(arg)) {
            if (i + 1 >= argc) return error = arg + " needs a value", false;
            std::string value = argv[++i];
            if (arg == "--window") {
                if (!parseWindowSize(value, out.windowWidth, out.windowHeight))
                    return error = "--window takes WIDTHxHEIGHT, for example 576x768", false;
            } else {
                out.*withValue.at(arg) = value;
            }
        } else {
            return error = "unknown option " + arg, false;
        }
    }
    return true;
}

std::string CommandLine::usage() {
    return "usage: ardenmark [--server URL] [--data-dir DIR] [--assets DIR] [--headless]\n"
           "                 [--script FILE] [--window WxH] [--ca-file PEM] [--device-id ID]\n"
           "                 [--help] [--version]\n"
           "\n"
           "  --server URL     the game server (default: $ARDENMARK_SERVER, else a server\n"
           "                   started inside the game with its world in the data folder)\n"
           "  --data-dir DIR   where the game keeps its files (default $XDG_DATA_HOME/ardenmark,\n"
           "                   else ~/.local/share/ardenmark)\n"
           "  --assets DIR     where the pictures, fonts and sounds are\n"
           "  --headless       no window: draw into memory (tests and scripts)\n"
           "  --script FILE    run an automation script against the game\n"
           "  --window WxH     the window size in pixels (default 576x768)\n"
           "  --ca-file PEM    trust this certificate authority too\n"
           "  --device-id ID   use this device id instead of the stored one\n";
}
