#pragma once
// The forum's threads, public and the alliance's (main scene 4).

#include <memory>

#include "engine/Scene.h"

class ForumScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
