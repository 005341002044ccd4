#include "engine/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/Clock.h"
#include "engine/DesktopNotices.h"
#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/Log.h"
#include "engine/ScriptRunner.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::instance() { return current; }

bool Application::startSdl(bool headless) {
    // Headless runs need no display at all: the software renderer draws
    // into memory.
    Uint32 systems = SDL_INIT_TIMER | SDL_INIT_EVENTS | (headless ? 0 : SDL_INIT_VIDEO);
    if (SDL_Init(systems) != 0) {
        log(LogLevel::Error, "app", std::string("cannot start SDL: ") + SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) log(LogLevel::Error, "app", std::string("cannot start fonts: ") + TTF_GetError());
    return true;
}

void Application::stopSdl() {
    FontCache::instance().clear();
    SpriteFrameCache::instance().clear();
    TextureCache::instance().clear();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

int Application::run(const LaunchOptions& options) {
    View::setOptions(options.view);
    if (!startSdl(options.view.headless)) return 1;
    Director& director = Director::instance();
    onContextAttributes();
    if (!onLaunched() || !director.view()) {
        log(LogLevel::Error, "app", "the game did not launch");
        director.reset();
        director.setView(nullptr);
        stopSdl();
        return 1;
    }
    director.view()->setBackgroundHandler([this](bool background) {
        if (background) {
            onBackground();
        } else {
            onForeground();
        }
    });
    std::unique_ptr<ScriptRunner> script;
    if (!options.scriptPath.empty()) {
        script = std::make_unique<ScriptRunner>(options.scriptPath);
        if (!script->load()) director.end(1);
        ScriptRunner* runner = script.get();
        director.addFrameHook([runner] { runner->step(); });
    }

    double last = Clock::monotonicSeconds();
    while (!director.hasEnded()) {
        double start = Clock::monotonicSeconds();
        // A long pause (a debugger, a suspended machine) counts as one late frame.
        float dt = static_cast<float>(std::min(start - last, 0.25));
        last = start;
        // Clicks on desktop notices, before the frame reads the input.
        DesktopNotices::instance().pump();
        // The frame that ends the game is the last: waiting out its interval
        // would only delay the exit.
        if (!director.frame(dt)) break;
        double rest = director.frameInterval() - (Clock::monotonicSeconds() - start);
        if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    }
    int code = director.exitCode();
    // A game that ends (its last scene popped, a quit request) while the
    // script still has steps has not shown that they hold.
    if (script && !script->finished()) script->abort("the game ended before the script did");
    if (script && script->failed()) code = 1;
    director.reset();
    director.setView(nullptr);
    stopSdl();
    return code;
}

}  // namespace engine
