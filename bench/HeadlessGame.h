#pragma once
// What the benches of the game's screens share: one headless 576 × 768
// engine with the game's atlas and scenes for the whole program, a data
// folder of its own, the running screen's layer, and a main that runs the
// benchmarks inside that folder and clears it away afterwards.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"
#include "scenes/SceneRegistry.h"
#include "store/Database.h"

namespace bench_support {

// Sets the engine up on the first call, as `player`; every call leaves
// the director without a scene.
inline void startHeadlessGame(int player) {
    static bool ready = false;
    engine::Director& director = engine::Director::instance();
    if (!ready) {
        engine::View::setOptions({true, 576, 768});
        auto view = engine::View::create("bench");
        view->setDesignResolution(engine::Size(768, 1024), engine::FitPolicy::ExactFit);
        director.setView(std::move(view));
        engine::SpriteFrameCache::instance().addFramesFromFile("sprites.plist");
        GameManager::getInstance()->setPlayerId(player);
        registerScenes();
        ready = true;
    }
    director.reset();
}

// The running scene's layer of that type; null when it is not on screen.
template <class Layer>
Layer* runningLayer() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
        if (auto* layer = dynamic_cast<Layer*>(child.get())) return layer;
    }
    return nullptr;
}

// Runs the benchmarks with a fresh data folder named after `name`.
inline int runInDataFolder(const std::string& name, int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path folder =
        fs::temp_directory_path() / ("ardenmark-bench-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    engine::FileUtils::instance().setDataDir(folder.string());
    engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Director::instance().reset();
    engine::Director::instance().setView(nullptr);
    Database::getInstance()->close();
    fs::remove_all(folder);
    return 0;
}

}  // namespace bench_support
