// The player rankings of a large world: 1,000 and 10,000 players, each with
// its own population, attack, defence and raid points.
//
// RankingsOpen: one iteration opens the player rankings and lets them take
// the screen: the store's ordered query, the rows of the view, the frame
// that enters and draws the scene (and the previous one's teardown), in a
// headless 576 × 768 view of the 768 × 1024 design space.
//
// RankingsScrollFrame: one iteration is one frame of the open list scrolled
// by 10 points: the new offset, the rows brought to the places now in view
// and a full draw. It turns back at the ends of the list.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "HeadlessGame.h"
#include "app/GameManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"
#include "scenes/RankingScene.h"
#include "scenes/SceneRegistry.h"
#include "store/Database.h"
#include "store/PlayerModel.h"
#include "util/Json.h"

namespace {

namespace fs = std::filesystem;

// The "players" array of the server's answer, values spread so that no
// column is in the order of the array.
std::string playersDocument(int players) {
    std::string out = "[";
    for (int id = 1; id <= players; ++id) {
        if (id > 1) out += ",";
        out += "{\"id\":" + std::to_string(id) + ",\"alliance_id\":" + std::to_string(id % 40) +
               ",\"name\":\"Player " + std::to_string(id) +
               "\",\"population\":" + std::to_string(id * 7 % 2003) +
               ",\"attacking\":" + std::to_string(id * 13 % 997) +
               ",\"defending\":" + std::to_string(id * 17 % 991) +
               ",\"robbing\":" + std::to_string(id * 19 % 983) + "}";
    }
    return out + "]";
}

// One engine, store and game for the whole program; the store is refilled
// only when a benchmark asks for another number of players.
void prepare(int players) {
    static int imported = 0;
    bench_support::startHeadlessGame(1);
    if (imported != players) {
        rapidjson::Document document;
        json::parse(playersDocument(players), document);
        PlayerModel::insertPlayers(document);
        imported = players;
    }
}

void showRankings() {
    GameManager::getInstance()->runScene(GameManager::kPlayerRankings);
    engine::Director::instance().frame(0);
}

void RankingsOpen(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) showRankings();
    RankingScene* rankings = bench_support::runningLayer<RankingScene>();
    if (!rankings) {
        state.SkipWithError("the rankings did not show");
        return;
    }
    state.counters["rows built"] = static_cast<double>(rankings->builtRows());
}
BENCHMARK(RankingsOpen)->ArgName("players")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void RankingsScrollFrame(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    showRankings();
    RankingScene* rankings = bench_support::runningLayer<RankingScene>();
    if (!rankings) {
        state.SkipWithError("the rankings did not show");
        return;
    }
    engine::ScrollView& list = *rankings->list();
    engine::Director& director = engine::Director::instance();
    float low = list.minContainerOffset().y, high = list.maxContainerOffset().y;
    float y = list.contentOffset().y, step = 10;
    uint64_t drawsBefore = director.drawCount();
    for (auto _ : state) {
        if (y + step < low || y + step > high) step = -step;
        y += step;
        list.setContentOffset(engine::Vec2(0, y));
        director.frame(1.0f / 60);
    }
    state.counters["draws"] = static_cast<double>(director.drawCount() - drawsBefore);
    state.counters["rows built"] = static_cast<double>(rankings->builtRows());
}
BENCHMARK(RankingsScrollFrame)->ArgName("players")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::runInDataFolder("rankings", argc, argv); }
