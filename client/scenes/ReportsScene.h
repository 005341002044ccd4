#pragma once
// The battle reports (main scene 7).

#include <memory>

#include "engine/Scene.h"

class ReportsScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
