#pragma once
// The village screen seen from the village centre, where every building
// but the fields stands (main scene 2, GameManager::kInnerVillage).

#include <memory>

#include "engine/Scene.h"
#include "scenes/MasterScene.h"

class CenterScene : public MasterScene {
  public:
    // The engine scene with this side and the main menu; null when the
    // screen fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
