#pragma once
// The mailbox: the Inbox and the Outbox (main scene 5).

#include <memory>

#include "engine/Scene.h"

class MessagesScene : public engine::Layer {
  public:
    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
};
