#pragma once
// The engine's test scene as a program: a parchment background, a title, a
// status line and one button whose caption "Tap me" turns the status to
// "Tapped". Run headless with an automation script it checks the whole path
// from the launch through input, drawing and the script runner to the exit
// code.

#include <memory>
#include <string>

#include "engine/Application.h"

namespace engine {
class Scene;
}

class DemoApp : public engine::Application {
  public:
    bool onLaunched() override;
    // "tap" (the default) or "widgets".
    void setScene(std::string name) { scene_ = std::move(name); }

    static std::unique_ptr<engine::Scene> createScene();

  private:
    std::string scene_ = "tap";
};
