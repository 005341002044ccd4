#pragma once
// The game's application: it answers the engine's life-cycle calls, sets the
// engine up for the game (view "Ardenmark2", no statistics, 60 frames a
// second, the 768 x 1024 design space stretched to the window), chooses the
// game server and runs the loading scene first. Going to the background
// stops the frame loop and coming back starts it again; nothing else is
// paused or saved.
//
// The scenes sit a floor above the application, so the program hands in how
// they are registered; the launch calls it once, before the first scene.

#include <functional>
#include <utility>

#include "app/CommandLine.h"
#include "app/ServerAddress.h"
#include "engine/Application.h"

class AppDelegate : public engine::Application {
  public:
    using SceneRegistrar = std::function<void()>;

    // Without a registrar the game has no main scenes: the loading scene
    // stays on screen (enough for tests of the launch itself).
    explicit AppDelegate(CommandLine options, SceneRegistrar registerScenes = {})
        : options_(std::move(options)), registerScenes_(std::move(registerScenes)) {}

    void onContextAttributes() override;
    bool onLaunched() override;
    void onBackground() override;
    void onForeground() override;

    const ServerAddress& server() const { return server_; }

  private:
    bool prepareFiles();
    bool configureView();
    bool connectServer();
    void openAudio();

    CommandLine options_;
    SceneRegistrar registerScenes_;
    // The embedded server, when there is one, lives as long as the game.
    ServerAddress server_;
};
