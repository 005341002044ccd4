#include "engine/Director.h"

#include "engine/MainQueue.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SdlRenderer.h"
#include "engine/View.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes that outlive main() still find it.
    static Director* director = new Director();
    return *director;
}

void Director::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    needsRedraw_ = true;
}

Size Director::visibleSize() const { return view_ ? view_->visibleSize() : Size(768, 1024); }

Vec2 Director::visibleOrigin() const { return view_ ? view_->visibleOrigin() : Vec2(0, 0); }

void Director::run(std::unique_ptr<Scene> scene) {
    if (scenes_.empty() && pending_.empty()) {
        push(std::move(scene));
    } else {
        replace(std::move(scene));
    }
}

void Director::push(std::unique_ptr<Scene> scene) {
    if (scene) pending_.push_back({Change::Kind::Push, std::move(scene)});
}

void Director::replace(std::unique_ptr<Scene> scene) {
    if (scene) pending_.push_back({Change::Kind::Replace, std::move(scene)});
}

void Director::pop() { pending_.push_back({Change::Kind::Pop, nullptr}); }

void Director::end(int exitCode) {
    if (ended_) return;
    ended_ = true;
    exitCode_ = exitCode;
}

Scene* Director::runningScene() const { return scenes_.empty() ? nullptr : scenes_.back().get(); }

void Director::retire(std::unique_ptr<Node> node) {
    if (node) retired_.push_back(std::move(node));
}

void Director::applySceneChanges() {
    std::vector<Change> changes;
    changes.swap(pending_);
    if (!changes.empty()) needsRedraw_ = true;
    for (auto& change : changes) {
        if (Scene* top = runningScene()) top->onExit();
        if (change.kind != Change::Kind::Push && !scenes_.empty()) {
            scenes_.back()->cleanup();
            retire(std::move(scenes_.back()));
            scenes_.pop_back();
        }
        if (change.scene) scenes_.push_back(std::move(change.scene));
        if (Scene* top = runningScene()) {
            top->onEnter();
        } else {
            end(0);
        }
    }
}

void Director::purgeRetired() {
    // A destructor may retire more nodes; keep going until none are left.
    while (!retired_.empty()) {
        std::vector<std::unique_ptr<Node>> batch;
        batch.swap(retired_);
        batch.clear();
    }
}

void Director::draw() {
    if (!view_) return;
    // Cleared first: a change made while drawing shows in the next frame.
    needsRedraw_ = false;
    ++drawCount_;
    SdlRenderer& renderer = view_->renderer();
    renderer.beginFrame(Color(0, 0, 0, 255));
    if (Scene* scene = runningScene()) scene->visit(renderer, Transform{});
    renderer.endFrame();
}

bool Director::frame(float dt) {
    applySceneChanges();
    if (view_ && !view_->pollEvents(dispatcher_)) end(0);
    // A task (an HTTP answer) may change what shows in ways no setter
    // reports, such as a store the screen reads.
    if (MainQueue::instance().drain() > 0) needsRedraw_ = true;
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]();
    if (!stopped_) {
        scheduler_.tick(dt);
        if (needsRedraw_) draw();
    }
    purgeRetired();
    return !ended_;
}

void Director::reset() {
    pending_.clear();
    for (auto& scene : scenes_) {
        if (scene->isRunning()) scene->onExit();  // a covered scene has exited already
        scene->cleanup();
    }
    scenes_.clear();
    hooks_.clear();
    dispatcher_.removeAllListeners();
    scheduler_.unscheduleAll(nullptr);  // the callbacks that belong to no node
    purgeRetired();
    stopped_ = false;
    ended_ = false;
    exitCode_ = 0;
    needsRedraw_ = true;
}

}  // namespace engine
