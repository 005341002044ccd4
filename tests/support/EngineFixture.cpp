#include "support/EngineFixture.h"

#include <algorithm>

#include "engine/View.h"

namespace testing_support {

void EngineTest::SetUp() { director().reset(); }

void EngineTest::TearDown() {
    director().reset();
    director().setView(nullptr);
    dispatcher().setCustomEventObserver(nullptr);
}

engine::Scene& EngineTest::runScene() {
    auto scene = engine::Scene::create();
    engine::Scene& raw = *scene;
    director().run(std::move(scene));
    director().applySceneChanges();
    return raw;
}

ProbeScene& EngineTest::runProbeScene(const std::string& label) {
    auto scene = ProbeScene::create(label, journal);
    ProbeScene& raw = *scene;
    director().run(std::move(scene));
    director().applySceneChanges();
    return raw;
}

void EngineTest::tap(engine::Vec2 at, int id) {
    dispatcher().touchBegan(at, id);
    dispatcher().touchEnded(at, id);
}

bool EngineTest::journaled(const std::string& line) const {
    return std::find(journal.begin(), journal.end(), line) != journal.end();
}

}  // namespace testing_support
