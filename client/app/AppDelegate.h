#pragma once
// The game's application: it answers the engine's life-cycle calls, sets the
// engine up for the game (view, frame interval, design resolution) and runs
// the first scene.

#include "app/CommandLine.h"
#include "engine/Application.h"

class AppDelegate : public engine::Application {
  public:
    explicit AppDelegate(CommandLine options) : options_(std::move(options)) {}

    void onContextAttributes() override;
    bool onLaunched() override;
    void onBackground() override;
    void onForeground() override;

  private:
    bool prepareFiles();

    CommandLine options_;
};
