#pragma once
// One battle report as a page (main scene 8).

#include <memory>

#include "engine/Scene.h"

class ReportScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
