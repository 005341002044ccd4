// The village screen: how long the game takes from start to its first drawn
// frame of the village on the embedded server, and the CPU time of one
// frame of the village scene. How much of a core the game takes while the
// village screen sits unchanged is bench_ClientFloorBench's VillageIdleCpu,
// beside the engine's own idle loop.
//
// StartToVillage runs the real client program headless, as a player who has
// registered before starts it: the time covers the process start, the
// embedded server, the two downloads, the import and the first frame of the
// village (the script ends the game as soon as the village shows). A first
// untimed run registers the player.
//
// VillageFrame builds the outer village of a player with twenty buildings
// and a running construction in a headless 576 × 768 view; one iteration is
// one frame (input, main-thread tasks, the countdown update, drawing). With
// drawn:1 every frame draws, as one that shows a change does; with drawn:0
// the frames run as on the unchanged screen, drawing only when a countdown
// shows a new second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ClientProcess.h"
#include "app/GameManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"
#include "net/StateImport.h"
#include "scenes/SceneRegistry.h"
#include "store/BuildingModel.h"
#include "store/Database.h"
#include "util/GameUtilities.h"
#include "util/Json.h"

namespace {

namespace fs = std::filesystem;
using namespace client_process;

void StartToVillage(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string folder = freshFolder("start");
    std::string data = folder + "/data";
    std::string start = writeScript(folder, "start.script", "wait-text \"Bench's village\" 10000\nquit\n");
    if (!registerPlayer(folder, data)) {
        state.SkipWithError("the client did not register");
        return;
    }
    for (auto _ : state) {
        if (!runClient(data, start)) state.SkipWithError("the client did not show the village");
    }
    fs::remove_all(folder);
}
BENCHMARK(StartToVillage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

std::string villageDocument() {
    std::string now = GameUtilities::DateTime(engine::Clock::now());
    std::string later = GameUtilities::DateTime(engine::Clock::now() + 3 * 3600);
    std::string buildings;
    int id = 1;
    for (int slot = 1; slot <= 10; ++slot) {
        for (int side = 0; side < 2; ++side) {
            int type = side == 0 ? 201 + (slot - 1) % 4 : (slot == 1 ? 101 : 101 + slot % 6);
            if (!buildings.empty()) buildings += ",";
            buildings += "{\"id\":" + std::to_string(id++) + ",\"type\":" + std::to_string(type) +
                         ",\"side\":" + std::to_string(side) + ",\"level\":" + std::to_string(slot) +
                         ",\"position\":" + std::to_string(slot) + ",\"village_id\":1}";
        }
    }
    return "{\"time\":\"" + now +
           "\",\"villages\":[{\"id\":1,\"player_id\":8,\"x\":3,\"y\":4,\"wood\":500,"
           "\"stone\":600,\"iron\":700,\"crop\":800,\"stores\":1000,\"granaries\":1000,\"name\":\"Bench\","
           "\"population\":40}],\"buildings\":[" +
           buildings +
           "],\"queue\":[{\"village_id\":1,\"item\":201,"
           "\"kind\":0,\"count\":1,\"position\":1,\"start\":\"" +
           now + "\",\"end\":\"" + later +
           "\"}],"
           "\"player\":{\"golds\":120}}";
}

void VillageFrame(benchmark::State& state) {
    std::string folder = freshFolder("frame");
    engine::FileUtils::instance().setDataDir(folder);
    engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
    engine::View::setOptions({true, 576, 768});
    auto view = engine::View::create("bench");
    view->setDesignResolution(engine::Size(768, 1024), engine::FitPolicy::ExactFit);
    engine::Director& director = engine::Director::instance();
    director.setView(std::move(view));
    engine::SpriteFrameCache::instance().addFramesFromFile("sprites.plist");
    GameManager::getInstance()->setPlayerId(8);
    rapidjson::Document document;
    json::parse(villageDocument(), document);
    StateImport::import(document);
    registerScenes();
    GameManager::getInstance()->runScene(GameManager::kOuterVillage);
    director.frame(0);
    bool drawEveryFrame = state.range(0) != 0;
    uint64_t drawsBefore = director.drawCount();
    for (auto _ : state) {
        if (drawEveryFrame) director.setNeedsRedraw();
        director.frame(1.0f / 60);
    }
    state.counters["draws"] = static_cast<double>(director.drawCount() - drawsBefore);
    director.reset();
    director.setView(nullptr);
    Database::getInstance()->close();
    fs::remove_all(folder);
}
BENCHMARK(VillageFrame)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
