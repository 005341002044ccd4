#pragma once
// The forum's thread list (main scene 4): the public forum, or the forum of
// the player's alliance, chosen with a "General" / "Alliance" switch above
// the rows. A row shows a thread's title, when it was started and when it
// last had a reply; its button opens the thread (main scene 11) once the
// thread's posts have arrived. The add button writes a new thread in the
// forum shown.
//
// The forum is not kept in the store: every visit asks the server, and each
// "Fourm Loaded" redraws the list from what ForumModel holds. A failed
// request is asked again after a pause that grows while the server stays
// away, so that a lost connection is not flooded; the retries end with the
// screen, since they are scheduled on it.
//
// Index:
//   ForumScene     the list, its switch, its buttons and listeners
//   RetryPause     the growing pause between two tries of a failed request
//   addForumBar, clearForumScreen   what the thread page shares: the top
//                  of the screen, and clearing it for a rebuild

#include <functional>
#include <memory>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "util/Lifetime.h"

class AddPostDialog;

class ForumScene : public engine::Layer {
  public:
    // Asks a failed request again on the scene's own schedule: 1 s after
    // the first failure, twice as long after each failure that follows,
    // never more than 30 s. A success starts again from 1 s.
    class RetryPause {
      public:
        static constexpr float kFirst = 1;
        static constexpr float kLongest = 30;

        // Runs `ask` once the pause is over, then doubles the pause. While
        // one try waits, further failures (a burst of them) add none.
        void retry(engine::Node& owner, std::function<void()> ask);
        // No try waits any more, and the next failure waits kFirst again.
        void reset(engine::Node& owner);

      private:
        float pause_ = kFirst;
    };

    // The row of a thread and the view of the list.
    static constexpr float kRowWidth = 768;
    static constexpr float kRowHeight = 94;
    static constexpr float kListHeight = 960;
    // The switch's height and its two buttons' tags.
    static constexpr float kSwitchHeight = 60;
    static constexpr int kGeneralTag = 0;
    static constexpr int kAllianceTag = 1;

    ~ForumScene() override;

    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<ForumScene> create();
    // Shows what ForumModel still holds and asks for the public forum.
    bool init();

    // Rebuilds the screen from ForumModel. An open dialog that is not busy
    // (a post not yet sent) stays, with what the player has typed.
    void showAllThreads(engine::Node* sender);
    // The "General" / "Alliance" switch; the forum on show is disabled.
    std::unique_ptr<engine::Node> getTopSwitch(int forum);
    // "Alliance" (a sender tagged other than 0) shows the player's alliance
    // forum, which for a player without one is the public forum.
    void changeForum(engine::Node* sender);
    // Asks for the posts of the thread the sender's tag names; the list
    // stays until they arrive. Taps while one thread loads do nothing.
    void loadThread(engine::Node* sender);
    void showThread(engine::Node* sender);
    // Asks again for the forum shown.
    void reload(engine::Node* sender);
    // A new thread in the forum shown.
    void addPost(engine::Node* sender);
    // Back to the village.
    void goBack(engine::Node* sender);

    // 0 for the public forum, otherwise an alliance id.
    int forumShown() const { return forum_; }
    bool isLoadingThread() const { return loadingThread_ != 0; }

  private:
    void listen();
    void stopListening();
    // Asks for the posts of the thread being loaded; a failure asks again
    // after the pause.
    void askForThread();

    engine::Size size_;
    int forum_ = 0;
    int loadingThread_ = 0;
    RetryPause pause_;
    std::vector<std::shared_ptr<engine::CustomListener>> listeners_;
    // Expires with the screen, for the answers that come after it.
    Lifetime lifetime_;
};

// The part of the screen both forum scenes share, built into `layer`: the
// leather, the bar along the top, the title "Forum", the back button at the
// left of the bar and the add button at its right.
void addForumBar(engine::Layer& layer, engine::MenuItem::Callback back, engine::MenuItem::Callback add);

// Removes every child of `layer` but the open dialogs that are not busy
// (DialogLayer::removeAllButOpenDialogs), such as a writing dialog that has
// not sent its post, which stays with what the player typed; returns that
// writing dialog, or null without one. A dialog that has sent goes with the
// rest: the answer it waited for is what rebuilds the screen.
AddPostDialog* clearForumScreen(engine::Layer& layer);
