#pragma once
// The first screen of the game. A player already registered on this device
// sees the loading caption while the world and the player's state download,
// then the village. A new player first gets the names already taken, chooses
// one that is not among them and registers it; the answer gives the player
// an id, and the downloads follow as for a known player. This is the only
// place where an account is made.
//
// A device that has its player's id goes straight to the downloads, with
// its token when it keeps one; should the server want a token the device
// lacks, the link registers the player again by itself (net/Http.h). Only
// when that cannot be done (no name to register with) does the device
// forget its player and start as on a first start.
//
// The scene is a state machine, its states and inputs below, its moves in
// one transition function. Each input is the outcome of one of the scene's
// own requests, never an event that any answer raises: a late names list, a
// state the village screen asked for, a registration's answer do not move
// it unless they answer the request the state waits for.
//
//   FetchingNames  the caption; the names list asked for
//   NameEntry      prompt, input and "OK"; after a refused registration the
//                  prompt says why
//   Registering    the caption; a registration with the chosen name is out
//   Downloading    the caption; the world and the player's state are out
//   Failed         the error text and "Try Again", which repeats whichever
//                  request the state calls for
//   Done           the village pushed on top

#include <memory>
#include <string>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "util/Lifetime.h"
#include "util/RequestOutcome.h"

class LoadingScene : public engine::Layer {
  public:
    // Names of the scene's parts, for the screens' tests and the automation.
    static constexpr const char* kLoadingTextName = "loadingText";
    static constexpr const char* kErrorLabelName = "errorLabel";
    static constexpr const char* kRetryMenuName = "retryMenu";
    static constexpr const char* kNameLabelName = "nameLabel";
    static constexpr const char* kNameInputName = "nameInput";
    static constexpr const char* kSubmitMenuName = "submitMenu";

    enum class State { FetchingNames, NameEntry, Registering, Downloading, Failed, Done };
    enum class Input {
        Start,                // the scene begins, or "Try Again"
        NamesCame,            // the names list arrived
        NameChosen,           // "OK" with a name that passed the local checks
        Registered,           // the registration gave the player an id
        RegistrationRefused,  // the server took no player for the name
        Downloaded,           // one of the two downloads was imported
        Failed,               // the request the state waits for failed
    };
    // The request a move sends.
    enum class Request { None, Names, Registration, Downloads };
    // What a move depends on besides the state and the input.
    struct Facts {
        bool hasPlayer = false;   // the device has a player id
        bool nameSent = false;    // a name was sent for registration in this run
        bool hasVillage = false;  // the store holds a village of the player
        int downloadsLeft = 0;    // answers of the downloads still to come
    };
    struct Move {
        State state;
        Request request = Request::None;
    };
    // The whole behaviour of the scene; an input the state does not wait
    // for leaves it as it is.
    static Move transition(State state, Input input, const Facts& facts);

    // Puts the push-id listener in place and asks for the device's ids, then
    // makes a scene holding a loading layer (an empty scene when the layer
    // cannot be set up).
    static std::unique_ptr<engine::Scene> createScene();
    // The layer alone; null when init fails.
    static std::unique_ptr<LoadingScene> create();

    bool init();
    // "Try Again" (and the start): the request the state calls for.
    void loading(engine::Node* sender);
    // "OK": checks the name locally, then registers it.
    void submit(engine::Node* sender);

    State state() const { return state_; }

  private:
    void addBackground();
    void addFailureParts();
    void buildNameForm();
    void showNameForm(bool shown);

    // Feeds an input to the machine: the move's request goes out, and what
    // the player sees follows the new state.
    void apply(Input input);
    void send(Request request);
    void show(State state);
    Facts facts() const;
    // The outcome of a request of the scene, as an input; outcomes of
    // requests sent before the last "Try Again" are stale and dropped.
    OnAnswer answerTo(Request request);
    void onRegistrationAnswer(const RequestOutcome& outcome);
    void onDownload(const RequestOutcome& outcome);
    // The player code for a registration. At start the push client's ids may
    // not have reached the game manager yet; they are the same ids.
    static std::string deviceCode();

    State state_ = State::FetchingNames;
    std::string playerName_;
    // The prompt of the name form: "Enter a name:", or why the last name
    // was not taken.
    std::string prompt_;
    int downloadsLeft_ = 0;
    // Counts the scene's rounds of requests, so that answers of an earlier
    // round are known as such.
    int round_ = 0;
    Lifetime lifetime_;
    engine::Label* errorLabel_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    engine::Sprite* loadingText_ = nullptr;
    engine::Menu* retryMenu_ = nullptr;
    engine::Menu* submitMenu_ = nullptr;
    engine::EditBox* nameInput_ = nullptr;
};
