// How fast the world map reads its window from the store: every square of a
// radius-101 window (203 × 203 = 41,209 squares) looked up one at a time
// through MapModel::getVillageAt, against a store of 10,000 villages. Also
// the import of those 10,000 map rows, the largest table a state document
// refills.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "engine/FileUtils.h"
#include "store/Database.h"
#include "store/MapModel.h"
#include "util/Json.h"

namespace {

constexpr int kRadius = 101;
constexpr int kVillages = 10000;
// The world the villages are spread over: 401 × 401 squares round (0, 0),
// so about one square in sixteen carries a village, in the window too.
constexpr int kWorldRadius = 200;

rapidjson::Document& mapDocument() {
    static rapidjson::Document document = [] {
        std::mt19937 random(2024);
        std::uniform_int_distribution<int> coordinate(-kWorldRadius, kWorldRadius);
        std::set<std::pair<int, int>> taken;
        std::string text = "[";
        for (int id = 1; id <= kVillages; ++id) {
            std::pair<int, int> square;
            do square = {coordinate(random), coordinate(random)};
            while (!taken.insert(square).second);
            text += (id > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) +
                    ",\"player_id\":" + std::to_string(id % 700) +
                    ",\"parent_id\":0,\"population\":" + std::to_string(id % 900) +
                    ",\"x\":" + std::to_string(square.first) + ",\"y\":" + std::to_string(square.second) +
                    ",\"name\":\"Village " + std::to_string(id) + "\"}";
        }
        text += "]";
        rapidjson::Document parsed;
        json::parse(text, parsed);
        return parsed;
    }();
    return document;
}

void importMap() {
    Database* db = Database::getInstance();
    db->beginTransaction();
    MapModel::insertMapItems(mapDocument());
    db->commitTransaction();
}

void BM_MapImport(benchmark::State& state) {
    for (auto _ : state) importMap();
    state.counters["rows"] = kVillages;
}
BENCHMARK(BM_MapImport)->Unit(benchmark::kMillisecond);

void BM_MapWindowLookup(benchmark::State& state) {
    importMap();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int x = -kRadius; x <= kRadius; ++x) {
            for (int y = -kRadius; y <= kRadius; ++y) found += MapModel::getVillageAt(x, y).ident != 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["squares"] = (2 * kRadius + 1) * (2 * kRadius + 1);
    state.counters["villages"] = found;
}
BENCHMARK(BM_MapWindowLookup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/ardenmark-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    engine::FileUtils::instance().setDataDir(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::getInstance()->close();
    std::filesystem::remove_all(folder);
    return 0;
}
