#pragma once
// The alliance rankings (main scene 9).

#include <memory>

#include "engine/Scene.h"

class AlliancesScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
