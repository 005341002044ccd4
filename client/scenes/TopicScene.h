#pragma once
// One forum thread as a page (main scene 11).

#include <memory>

#include "engine/Scene.h"

class TopicScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
