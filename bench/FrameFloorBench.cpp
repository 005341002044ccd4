// The frame loop's floor, in the headless 576 × 768 view of the 768 × 1024
// design space that the screens' benches use: what a frame and a change of
// screen cost when the scene holds nothing. The village, map and rankings
// frames stand beside these.
//
//   EmptySceneFrame    one frame of an empty scene; with drawn:1 every
//                      frame draws (clearing the picture and presenting
//                      it), with drawn:0 nothing changed and it does not
//   EmptySceneSwitch   an empty scene replaces the running one and its
//                      first frame draws it: the floor under opening the
//                      map or the rankings

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

void EmptySceneFrame(benchmark::State& state) {
    bench_support::startHeadlessGame(1);
    engine::Director& director = engine::Director::instance();
    director.run(engine::Scene::create());
    director.frame(0);
    bool drawEveryFrame = state.range(0) != 0;
    uint64_t drawsBefore = director.drawCount();
    for (auto _ : state) {
        if (drawEveryFrame) director.setNeedsRedraw();
        director.frame(1.0f / 60);
    }
    state.counters["draws"] = static_cast<double>(director.drawCount() - drawsBefore);
}
BENCHMARK(EmptySceneFrame)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void EmptySceneSwitch(benchmark::State& state) {
    bench_support::startHeadlessGame(1);
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        director.run(engine::Scene::create());
        director.frame(0);
    }
}
BENCHMARK(EmptySceneSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::runInDataFolder("frame-floor", argc, argv); }
