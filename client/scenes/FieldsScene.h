#pragma once
// The village screen seen from the outer ring of resource fields (main
// scene 1, GameManager::kOuterVillage).

#include <memory>

#include "engine/Scene.h"
#include "scenes/MasterScene.h"

class FieldsScene : public MasterScene {
  public:
    // The engine scene with this side and the main menu; null when the
    // screen fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
