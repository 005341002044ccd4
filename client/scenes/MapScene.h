#pragma once
// The world map around the current village (main scene 3,
// GameManager::kWorldMap).

#include <memory>

#include "engine/Scene.h"

class MapScene : public engine::Layer {
  public:
    // The engine scene with the map and the main menu; null when the map
    // fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
