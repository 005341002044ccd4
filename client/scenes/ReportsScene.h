#pragma once
// The battle reports (main scene 7): a full-screen list of the player's
// reports in the server's order, one row each with an envelope showing
// whether it has been opened, its title and its date, and a button that
// opens it in the report scene. Without reports the screen says so in a
// small box instead. The list is read from the store once, when the screen
// is made; it does not follow later downloads.

#include <memory>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"

class ReportsScene : public engine::Layer {
  public:
    // The size of one row and of the list's view.
    static constexpr float kRowWidth = 768;
    static constexpr float kRowHeight = 64;
    static constexpr float kListHeight = 960;

    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    bool init();

    // Opens the report whose id the sender's tag carries.
    void showReport(engine::Node* sender);
    // Back to the village.
    void goBack(engine::Node* sender);
    // The back key ends the game; other keys do nothing.
    void onKeyReleased(engine::KeyCode key, engine::Event& event);

  private:
    void showFrame();
    void showList();
};
