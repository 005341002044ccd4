#pragma once
// A small message box (520 x 300) with a title, a short text and a close
// button: the connection-error notice, whose "Reload" asks the game to load
// the player's state again, the notice that tells why the server did not
// take an action, and the notices that a list is empty. A list's notice has
// no touch or key handling of its own: taps around it reach the screen
// beneath. The connection error and an action's notice answer something
// the player did, wherever he did it: they stand above every dialog and
// layer of the running scene, and nothing beneath them takes a tap or a key
// until they are closed (the back key closes them).
//
// What "Reload" does is handed in, since the toolkit knows nothing of the
// server: by showConnectionError, by setReloadCallback, or else by the
// game's default (setDefaultReload), which the game manager installs.

#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"

class MiniDialogLayer : public engine::Layer {
  public:
    static constexpr float kFrameWidth = 520;
    static constexpr float kFrameHeight = 300;
    // The title that gets the "Reload" button.
    static constexpr const char* kConnectionErrorTitle = "Connection Error";
    static constexpr const char* kConnectionErrorText =
        "Last request to game server failed, We need to reload the game.";
    // The tag by which a parent's connection-error box is known.
    static constexpr int kConnectionErrorTag = 166;
    // The title of an action's notice, and its tag.
    static constexpr const char* kNoticeTitle = "Not Done";
    static constexpr int kNoticeTag = 167;
    // Where the boxes that stand above everything go in the running scene.
    static constexpr int kOverlayZ = 1000;

    // Null when the layer cannot be set up.
    static std::unique_ptr<MiniDialogLayer> createDialog(const std::string& title, const std::string& text);
    // Adds the connection-error box, tag 166, above everything of the scene
    // that `parent` is part of (at kOverlayZ, or `z` when that is higher;
    // on `parent` itself when it is in no scene). Its "Reload" runs `reload`
    // (the game's default when it is empty). Failures often come in bursts
    // (every request of a lost server fails), so while that scene already
    // has a box tagged 166 this adds nothing and returns null; once that box
    // is closed, the next failure shows one again.
    static MiniDialogLayer* showConnectionError(engine::Node& parent, int z,
                                                std::function<void()> reload = {});
    // Adds an action's notice, tag 167, above everything of the running
    // scene. A second notice while one shows replaces its text. Null without
    // a running scene.
    static MiniDialogLayer* showNotice(const std::string& text);

    // What "Reload" runs on boxes that were given nothing of their own; an
    // empty function leaves them only closing.
    static void setDefaultReload(std::function<void()> reload);

    virtual bool initWithTitle(const std::string& title, const std::string& text);

    void setReloadCallback(std::function<void()> reload) { reload_ = std::move(reload); }

    // Removes the box from its parent while it is on the running scene;
    // otherwise nothing.
    void closeDialog(engine::Node* sender);
    // Runs the box's reload (its own, else the default), then closes the box.
    void reloadGame(engine::Node* sender);

  protected:
    engine::Size visibleSize;
    float frameLeft = 0;
    float frameTop = 0;
    float centerX = 0;
    float centerY = 0;

  private:
    // Takes every touch and the back key, for the boxes that stand above all.
    void makeModal();
    static MiniDialogLayer* addOnTop(engine::Node& parent, int z, int tag,
                                     std::unique_ptr<MiniDialogLayer> box);

    std::function<void()> reload_;
};
