#pragma once
// The application: the game derives from it and answers the four life-cycle
// calls; run() sets up SDL, asks for them in order and drives the frame loop
// until the game ends.
//
//   onContextAttributes  before any view exists: set the drawing attributes
//   onLaunched           the engine is ready: make the view, run the first scene
//   onBackground         the window was minimised (the app left the screen)
//   onForeground         it came back

#include <string>

#include "engine/View.h"

namespace engine {

struct LaunchOptions {
    ViewOptions view;
    std::string scriptPath;  // the automation script to run, if any
};

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    virtual void onContextAttributes() {}
    virtual bool onLaunched() = 0;
    virtual void onBackground() {}
    virtual void onForeground() {}

    // Returns the process exit code: 0 after a normal end, 1 when launching
    // failed or the automation script did not hold.
    int run(const LaunchOptions& options);

  private:
    bool startSdl(bool headless);
    void stopSdl();
};

}  // namespace engine
