#pragma once
// One forum thread as a page (main scene 11): every post ForumModel holds,
// in order, as rows of one right-to-left HTML table in a web view. A post
// is a title row across both columns and, below it, its text beside the
// author's column (name, attacking, defending and raiding values, and the
// date over the clock time). Whatever a player wrote goes into the page
// escaped, so that it shows as text and never as markup, and so that a
// word longer than a line wraps within its cell instead of widening the
// page (which would shrink every post on it to fit the screen).
//
// The page redraws on every "Fourm Loaded"; "Data Updated" asks for the
// thread again, and so does "Update Failed", after a pause that grows while
// the server stays away. The add button writes a reply to the opening post;
// the page gives way to the dialog until the dialog closes unsent or the
// next answer arrives. The back key ends the game.

#include <memory>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "scenes/ForumScene.h"

class TopicScene : public engine::Layer {
  public:
    static constexpr int kWebViewTag = 6000;

    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<TopicScene> create();
    bool init();

    // Rebuilds the screen from ForumModel; an open reply that has not been
    // sent stays, and the page then waits until it closes.
    void showPosts(engine::Node* sender);
    // Asks for the thread on show again.
    void updateContent(engine::Node* sender);
    // A reply to the opening post. A page without posts has nothing to
    // reply to, and opens nothing.
    void addPost(engine::Node* sender);
    void backToForums(engine::Node* sender);
    void onKeyReleased(engine::KeyCode key, engine::Event& event);

    // The id of the first post on the page; 0 before a page with posts.
    int threadId() const { return threadId_; }

  private:
    void listen();
    void showPage();

    engine::Size size_;
    int threadId_ = 0;
    ForumScene::RetryPause pause_;
};
