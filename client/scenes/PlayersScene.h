#pragma once
// The player rankings (main scene 10).

#include <memory>

#include "engine/Scene.h"

class PlayersScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
