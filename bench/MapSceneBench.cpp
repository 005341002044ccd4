// The world map at its widest reach: a current village at (0, 0) with a
// muster yard at level 20 sees 203 × 203 = 41,209 squares. The villages of
// the store are spread one square in sixteen over a world that grows with
// their number (400 × 400 squares for 10,000, 894 × 894 for 50,000), so
// that the window holds about the same 2,600 villages either way and any
// growth of the figures comes from the store's size alone.
//
// MapBuild: one iteration makes the map scene and lets it take the screen:
// the range query, the tiles and names of the view, the main menu, the frame
// that enters and draws it (and the previous map's teardown), in a headless
// 576 × 768 view of the 768 × 1024 design space.
//
// MapScrollFrame: one iteration is one frame of the built map scrolled by 10
// points across and 10 up or down: the new offset, the tiles brought to the
// squares now in view and a full draw. It turns back at the window's edges.
// MapScrollRecycle is the map's own part of it, without the drawing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "HeadlessGame.h"
#include "app/GameManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"
#include "net/StateImport.h"
#include "scenes/MapScene.h"
#include "scenes/SceneRegistry.h"
#include "store/Database.h"
#include "util/Json.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlayer = 8;

// The player's state: the current village with its muster yard at level 20,
// and the world's map of `villages` villages, three of them the player's.
std::string stateDocument(int villages) {
    int worldSide = static_cast<int>(std::lround(std::sqrt(16.0 * villages)));
    int low = -worldSide / 2;
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> coordinate(low, low + worldSide - 1);
    std::set<std::pair<int, int>> taken{{0, 0}};
    std::string map = R"({"id":1,"player_id":8,"name":"Bench","x":0,"y":0,"population":40})";
    for (int id = 2; id <= villages; ++id) {
        std::pair<int, int> square;
        do square = {coordinate(random), coordinate(random)};
        while (!taken.insert(square).second);
        map += ",{\"id\":" + std::to_string(id) +
               ",\"player_id\":" + std::to_string(id <= 3 ? kPlayer : id % 700 + 10) +
               ",\"population\":" + std::to_string(id % 900) + ",\"x\":" + std::to_string(square.first) +
               ",\"y\":" + std::to_string(square.second) + ",\"name\":\"Village " + std::to_string(id) +
               "\"}";
    }
    return R"({"villages":[{"id":1,"player_id":8,"x":0,"y":0,"name":"Bench","stores":1000,"granaries":1000}],)"
           R"("buildings":[{"id":1,"type":104,"side":1,"level":20,"position":6,"village_id":1}],)"
           R"("player":{"golds":120},"map":[)" +
           map + "]}";
}

// One engine, store and game for the whole program; the store is refilled
// only when a benchmark asks for another number of villages.
void prepare(int villages) {
    static int imported = 0;
    bench_support::startHeadlessGame(kPlayer);
    if (imported != villages) {
        rapidjson::Document document;
        json::parse(stateDocument(villages), document);
        StateImport::import(document);
        imported = villages;
    }
}

void showMap() {
    GameManager::getInstance()->runScene(GameManager::kWorldMap);
    engine::Director::instance().frame(0);
}

void MapBuild(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) showMap();
    MapScene* map = bench_support::runningLayer<MapScene>();
    if (!map) {
        state.SkipWithError("the map did not show");
        return;
    }
    state.counters["squares"] = static_cast<double>(map->side()) * map->side();
    // A square is its tile and its name; the strips of the window's edge
    // are no squares.
    size_t squares = 0;
    for (const auto& child : map->scrollView()->container()->children()) squares += child->name() != "edge";
    state.counters["tiles"] = static_cast<double>(squares / 2);
}
BENCHMARK(MapBuild)->ArgName("villages")->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void MapScrollFrame(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    showMap();
    MapScene* map = bench_support::runningLayer<MapScene>();
    if (!map) {
        state.SkipWithError("the map did not show");
        return;
    }
    engine::ScrollView& view = *map->scrollView();
    engine::Director& director = engine::Director::instance();
    engine::Vec2 farthest = view.minContainerOffset();
    engine::Vec2 offset = view.contentOffset();
    engine::Vec2 step(-10, -10);
    uint64_t drawsBefore = director.drawCount();
    for (auto _ : state) {
        if (offset.x + step.x < farthest.x || offset.x + step.x > 0) step.x = -step.x;
        if (offset.y + step.y < farthest.y || offset.y + step.y > 0) step.y = -step.y;
        offset = offset + step;
        view.setContentOffset(offset);
        director.frame(1.0f / 60);
    }
    state.counters["draws"] = static_cast<double>(director.drawCount() - drawsBefore);
}
BENCHMARK(MapScrollFrame)->ArgName("villages")->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The map's own share of such a frame: the same steps with only the map's
// update, which brings the tiles to the new squares, and no drawing.
void MapScrollRecycle(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    showMap();
    MapScene* map = bench_support::runningLayer<MapScene>();
    if (!map) {
        state.SkipWithError("the map did not show");
        return;
    }
    engine::ScrollView& view = *map->scrollView();
    engine::Vec2 farthest = view.minContainerOffset();
    engine::Vec2 offset = view.contentOffset();
    engine::Vec2 step(-10, -10);
    for (auto _ : state) {
        if (offset.x + step.x < farthest.x || offset.x + step.x > 0) step.x = -step.x;
        if (offset.y + step.y < farthest.y || offset.y + step.y > 0) step.y = -step.y;
        offset = offset + step;
        view.setContentOffset(offset);
        map->update(1.0f / 60);
    }
}
BENCHMARK(MapScrollRecycle)->ArgName("villages")->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::runInDataFolder("map", argc, argv); }
