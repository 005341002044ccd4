#pragma once
// One letter (main scene 6).

#include <memory>

#include "engine/Scene.h"

class MessageScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
