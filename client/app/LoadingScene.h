#pragma once
// The first screen of the game. A player already registered on this device
// sees the loading caption while the world and the player's state download,
// then the village. A new player first gets the names already taken, chooses
// one that is not among them and registers it; the answer gives the player
// an id, and the downloads follow as for a known player. This is the only
// place where an account is made.
//
// A device registered before the server handed out tokens has its player's
// id but no token, and the server would refuse every download for that
// player. Such a device registers again with its player's name as the store
// holds it and its own code: the server answers the same player with a
// token, and the downloads follow. When the store has no name for the
// player, the id is forgotten and the device starts as on a first start.
//
// States: Loading (the caption), Name entry (prompt, input, "OK"), Failed
// (the error text and "Try Again", which repeats whichever request the state
// calls for: the names, the registration with the same name, the
// registration again of a device without a token, or the world and the
// player's state) and Done (the village pushed on top). Once a name
// has been sent, the form does not come back in this run.

#include <memory>
#include <string>

#include "engine/EditBox.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class LoadingScene : public engine::Layer {
  public:
    // Names of the scene's parts, for the screens' tests and the automation.
    static constexpr const char* kLoadingTextName = "loadingText";
    static constexpr const char* kErrorLabelName = "errorLabel";
    static constexpr const char* kRetryMenuName = "retryMenu";
    static constexpr const char* kNameLabelName = "nameLabel";
    static constexpr const char* kNameInputName = "nameInput";
    static constexpr const char* kSubmitMenuName = "submitMenu";

    // Puts the push-id listener in place and asks for the device's ids, then
    // makes a scene holding a loading layer (an empty scene when the layer
    // cannot be set up).
    static std::unique_ptr<engine::Scene> createScene();
    // The layer alone; null when init fails.
    static std::unique_ptr<LoadingScene> create();

    bool init();
    // Starts whichever request the state calls for ("Try Again" comes here
    // too).
    void loading(engine::Node* sender);
    // "OK": checks the name locally, then registers it.
    void submit(engine::Node* sender);
    // "Data Updated": the names list has come (show the form) or, for a
    // player with an id, the game's data (open the outer village).
    void start(engine::CustomEvent& event);
    // "Update Failed".
    void failedToLaunch(engine::CustomEvent& event);

  private:
    void addBackground();
    void addFailureParts();
    void addListeners();
    void buildNameForm();
    void showNameForm(bool shown);
    void removeDownloadListeners();
    void showLoadingCaption();
    // The world and the player's state.
    void downloadGame();
    // For a device with a player but no token: sends the registration again,
    // or forgets the player when the store cannot name it. True when a
    // registration is under way.
    bool registerAgain();
    // The player code for a registration. At start the push client's ids may
    // not have reached the game manager yet; they are the same ids.
    static std::string deviceCode();

    std::string playerName_;
    // A registration is out and its answer awaited; a "Data Updated" of
    // anything else meanwhile must not open the village.
    bool registering_ = false;
    // The answers of the world and player requests still to come, and
    // whether one of them failed since they were sent.
    int awaitedAnswers_ = 0;
    bool failed_ = false;
    engine::Label* errorLabel_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    engine::Sprite* loadingText_ = nullptr;
    engine::Menu* retryMenu_ = nullptr;
    engine::Menu* submitMenu_ = nullptr;
    engine::EditBox* nameInput_ = nullptr;
    // Tied to this layer, so that they end with it.
    std::shared_ptr<engine::CustomListener> dataUpdated_;
    std::shared_ptr<engine::CustomListener> updateFailed_;
};
