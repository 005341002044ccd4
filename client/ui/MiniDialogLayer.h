#pragma once
// A small message box (520 x 300) with a title, a short text and a close
// button: the connection-error notice, whose "Reload" asks the server for
// the player's state again, and the notices that a list is empty. Unlike a
// dialog it has no touch or key handling of its own: taps around it reach
// the screen beneath.

#include <memory>
#include <string>

#include "engine/Scene.h"

class MiniDialogLayer : public engine::Layer {
  public:
    static constexpr float kFrameWidth = 520;
    static constexpr float kFrameHeight = 300;
    // The title that gets the "Reload" button.
    static constexpr const char* kConnectionErrorTitle = "Connection Error";

    // Null when the layer cannot be set up.
    static std::unique_ptr<MiniDialogLayer> createDialog(const std::string& title, const std::string& text);

    virtual bool initWithTitle(const std::string& title, const std::string& text);

    // Removes the box from its parent while it is on the running scene;
    // otherwise nothing.
    void closeDialog(engine::Node* sender);
    // Asks for the player's whole state, then closes the box.
    void reloadGame(engine::Node* sender);

  protected:
    engine::Size visibleSize;
    float frameLeft = 0;
    float frameTop = 0;
    float centerX = 0;
    float centerY = 0;
};
