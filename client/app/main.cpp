// The desktop entry point of the game client.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "engine/Log.h"
#include "scenes/SceneRegistry.h"

int main(int argc, char** argv) {
    // SQLite's memory statistics serialise every allocation of every
    // connection (the store's and the embedded server's) on one lock; they
    // can only be turned off before the first database opens.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    CommandLine options;
    std::string error;
    if (!CommandLine::parse(argc, argv, std::getenv("ARDENMARK_SERVER"), options, error)) {
        std::fprintf(stderr, "ardenmark: %s\n%s", error.c_str(), CommandLine::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", CommandLine::usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("ardenmark %s\n", ARDENMARK_VERSION);
        return 0;
    }
    engine::log(engine::LogLevel::Debug, "main", "starting the game");
    engine::LaunchOptions launch;
    launch.view.headless = options.headless;
    launch.view.width = options.windowWidth;
    launch.view.height = options.windowHeight;
    launch.scriptPath = options.scriptPath;
    AppDelegate app(options, registerScenes);
    return app.run(launch);
}
