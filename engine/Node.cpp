/*
 * Builds the node tree, maps its coordinates to the world and walks it to enter, exit, clean up,
 * draw and rank nodes. Children are appended unsorted and put in draw order on demand, with
 * childrenSorted_ recording whether that is still due. A child passes through attach on the way in
 * and detachChild on the way out, and these fire onEnter and onExit if the tree is live.
 * Schedules, listeners, redraw requests and the delayed destruction of removed nodes go through
 * the Director singleton.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
unsigned nextArrival = 0;
}

Node::Node() = default;

Node::~Node() {
    // Children go first so that every listener and schedule of the subtree
    // is gone before its owner's memory is.
    children_.clear();
    // A node handed out by detachChild keeps its schedules and listeners, so one destroyed without
    // cleanup() is deregistered here.
    if (hasSchedules_) Director::instance().scheduler().unscheduleAll(this);
    if (hasListeners_) Director::instance().eventDispatcher().removeListenersFor(this);
}

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

bool Node::isPointUnclipped(Vec2 world) const {
    // Starts at the parent: a clipping node's own box does not restrict touches on the node
    // itself.
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p->clipsChildren() && !p->worldBoundingBox().contains(world)) return false;
    }
    return true;
}

void Node::markNeedsRedraw() { Director::instance().setNeedsRedraw(); }

void Node::setLocalZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    if (parent_) parent_->childrenSorted_ = false;
    markNeedsRedraw();
}

// Places the anchor point, not the lower corner, at position_. With width 100, anchor 0.5, scale 2
// and x 200, the offset is 200 - 50 * 2 = 100, so the box spans 100 to 300.
Transform Node::nodeToParent() const {
    float ax = anchor_.x * contentSize_.width;
    float ay = anchor_.y * contentSize_.height;
    return {scaleX_, scaleY_, position_.x - ax * scaleX_, position_.y - ay * scaleY_};
}

Transform Node::nodeToWorld() const {
    Transform t = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParent());
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParent().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::worldBoundingBox() const {
    return nodeToWorld().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::attach(std::unique_ptr<Node> child, int z, int tag) {
    if (!child) return;
    if (child->parent_) return;  // a node has one parent; detach it first
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    // Attaching again gives a new number, so a node that returns goes behind its equals in the
    // list and is drawn over them.
    child->arrival_ = ++nextArrival;
    Node* raw = child.get();
    children_.push_back(std::move(child));
    childrenSorted_ = false;
    markNeedsRedraw();
    // Comes last so that onEnter already finds its parent and siblings.
    if (running_) raw->onEnter();
}

void Node::sortChildren() {
    if (childrenSorted_) return;
    // Arrival breaks ties because stability alone would not: a node raised to z 1 and put back to
    // 0 would otherwise stay after siblings that were added later.
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

const std::vector<std::unique_ptr<Node>>& Node::children() {
    sortChildren();
    return children_;
}

Node* Node::findChildByTag(int tag) {
    for (const auto& child : children()) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::findChildByName(const std::string& name) {
    for (const auto& child : children()) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    markNeedsRedraw();
    // During onExit the node is gone from the child list but can still reach its parent, which is
    // cleared only afterwards.
    if (owned->running_) owned->onExit();
    owned->parent_ = nullptr;
    return owned;
}

void Node::removeChild(Node* child) {
    std::unique_ptr<Node> owned = detachChild(child);
    if (!owned) return;
    // Runs after onExit, so anything scheduled there ends too.
    owned->cleanup();
    Director::instance().retire(std::move(owned));
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

bool Node::removeChildByTag(int tag) {
    Node* child = findChildByTag(tag);
    if (!child) return false;
    removeChild(child);
    return true;
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

std::vector<Node*> Node::childSnapshot() {
    std::vector<Node*> snapshot;
    // children() sorts first, so the loop below copies in draw order.
    snapshot.reserve(children().size());
    for (const auto& child : children_) snapshot.push_back(child.get());
    return snapshot;
}

// A child's onEnter or onExit may add or remove its siblings: walk a copy
// and skip those that have left meanwhile (they stay alive until the end of
// the frame).
void Node::onEnter() {
    // Set before the walk so that a child added by another child's onEnter is entered by attach;
    // the running_ test then keeps it from entering twice.
    running_ = true;
    for (Node* child : childSnapshot()) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    for (Node* child : childSnapshot()) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    running_ = false;
}

void Node::cleanup() {
    if (hasSchedules_) Director::instance().scheduler().unscheduleAll(this);
    if (hasListeners_) Director::instance().eventDispatcher().removeListenersFor(this);
    for (const auto& child : children_) child->cleanup();
}

void Node::scheduleUpdate() {
    // The key is shared with schedule(): a callback registered there as "update" is also ended by
    // unscheduleUpdate().
    schedule([this](float dt) { update(dt); }, 0, "update");
}

void Node::unscheduleUpdate() { unschedule("update"); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::instance().scheduler().schedule(this, key, std::move(callback), interval);
}

void Node::unschedule(const std::string& key) {
    if (hasSchedules_) Director::instance().scheduler().unschedule(this, key);
}

void Node::unscheduleAll() {
    if (hasSchedules_) Director::instance().scheduler().unscheduleAll(this);
}

// Negative z-orders are drawn behind the node, the rest in front: children at -1, 0 and 2 give -1,
// the node, 0, 2. The split relies on the sort, and the child list must not change while the
// indexes run over it.
void Node::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!visible_) return;
    Transform world = nodeToParent().then(parentToWorld);
    sortChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world);
    if (drawsContent()) {
        // Culling: a node whose box lies off the output (or outside the
        // current clip) is not drawn; its
        // children are still visited, since they may reach further.
        Rect box = world.apply(Rect(0, 0, contentSize_.width, contentSize_.height));
        if (box.intersects(renderer.cullRect())) draw(renderer, world);
    }
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

// Must follow the same order as visit, though hidden nodes are numbered too. Starting at 5 with
// leaf children at z -1 and 0, the first child gets 5, the node 6 and the second child 7; the
// subtree's last rank is 7 and 8 is returned.
int Node::assignDrawRanks(int next) {
    sortChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) next = children_[i]->assignDrawRanks(next);
    drawRank_ = next++;
    for (; i < children_.size(); ++i) next = children_[i]->assignDrawRanks(next);
    subtreeLastRank_ = next - 1;
    return next;
}

}  // namespace engine
