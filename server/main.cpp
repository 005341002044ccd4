// The reference game server's program.

#include <cstdio>

#include "server/ServerOptions.h"

int main(int argc, char** argv) {
    server::ServerOptions options;
    std::string error;
    if (!server::ServerOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "ardenmark-server: %s\n%s", error.c_str(), server::ServerOptions::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", server::ServerOptions::usage().c_str());
        return 0;
    }
    std::fprintf(stderr, "ardenmark-server: the game rules are not in this build yet\n");
    return 1;
}
