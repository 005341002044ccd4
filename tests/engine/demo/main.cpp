// engine_demo [--headless] [--script FILE] [--scene tap|widgets]: the engine's
// test scenes, in a
// window or headless, optionally driven by an automation script.

#include <cstdio>
#include <string>

#include "DemoApp.h"

int main(int argc, char** argv) {
    DemoApp app;
    engine::LaunchOptions launch;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            launch.view.headless = true;
        } else if (arg == "--script" && i + 1 < argc) {
            launch.scriptPath = argv[++i];
        } else if (arg == "--scene" && i + 1 < argc) {
            app.setScene(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "engine_demo: unexpected %s\nusage: engine_demo [--headless] [--script FILE] "
                         "[--scene tap|widgets]\n",
                         arg.c_str());
            return 2;
        }
    }
    return app.run(launch);
}
