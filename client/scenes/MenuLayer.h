#pragma once
// The main menu: round buttons in the four corners that lie on top of the
// village screens and the world map. Each one either switches to another
// main scene through GameManager::runScene or opens a dialog over the
// current scene. Every button carries its scene id (or dialog id) as its tag,
// which the callbacks read. The layer keeps nothing of its own and listens
// to no event; it is made anew with each of those scenes, and the side
// switch and map pictures follow the scene it is made for. When new state
// arrives the scene beneath has it show that state (refreshIn): the
// buttons are made again, the dialogs it opened stay open.

#include <memory>

#include "engine/Node.h"
#include "engine/Scene.h"

class MenuLayer : public engine::Layer {
  public:
    // The dialog ids of showDialog.
    static constexpr int kOptionsDialog = 1;
    static constexpr int kWinnersDialog = 2;

    // A built layer, or null when it fails to build.
    static std::unique_ptr<MenuLayer> createLayer();
    bool init();

    // Makes the buttons again from the store (the map button follows the
    // village's army overview); open dialogs stay, busy ones go.
    void refresh();
    // Refreshes every main menu among the children of `scene`.
    static void refreshIn(engine::Node* scene);

    // Runs the main scene of the sender's tag in place of the current one.
    void showScene(engine::Node* sender);
    // Opens the dialog of the sender's tag on this layer.
    void showDialog(engine::Node* sender);

  private:
    void addButtons();
};
