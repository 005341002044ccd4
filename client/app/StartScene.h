#pragma once
// The first scene until the loading and registration screens take its place:
// the game's name on parchment.

#include <memory>

#include "engine/Scene.h"

class StartScene : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
