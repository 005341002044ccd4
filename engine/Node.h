#pragma once
// The node tree. Every visible thing of a screen is a Node: it has a place in
// its parent (position, anchor, content size, scale), a draw order among its
// siblings (local z-order, then insertion), a tag and a name to be found by,
// and children it owns.
//
// Index:
//   geometry      setPosition, setAnchor, setContentSize, setScale, boundingBox
//   tree          addChild, removeFromParent, removeChild(ByTag), detachChild,
//                 findChildByTag/Name, removeAllChildren, children
//   space         nodeToWorld, convertToNodeSpace, convertToWorldSpace
//   life cycle    onEnter, onExit, isRunning, cleanup
//   scheduling    scheduleUpdate, update, schedule, unschedule
//   drawing       visit, draw (overridden by sprites, labels, ...)
//   inspection    inspect (what automation and dumps see)
//   redrawing     markNeedsRedraw, setDrawn (what setters of drawn things call)
//
// Ownership: a parent owns its children. A removed node is detached at once
// (it leaves the running scene, its listeners and schedules stop) but is
// destroyed only at the end of the frame, so that a node may remove itself
// (or its dialog) from inside its own callback.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Renderer;

// The tag of a node that was given none; distinct from 0, which is a tag.
constexpr int kNoTag = -1;

// What the automation and the node dump can read of a node.
struct NodeInspection {
    std::string type = "Node";
    std::optional<std::string> text;
    std::optional<std::string> frame;
    std::optional<std::string> html;
    std::optional<float> value, min, max, percent;
    std::optional<bool> enabled;
    bool touchable = false;  // takes taps itself (menu items, edit boxes, ...)
};

class Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }

    // Geometry, in the parent's space. Setting a value the node already has
    // costs no redraw, so screens may set theirs every frame.
    void setPosition(Vec2 position) { setDrawn(position_, position); }
    void setPosition(float x, float y) { setDrawn(position_, Vec2(x, y)); }
    Vec2 position() const { return position_; }
    void setAnchor(Vec2 anchor) { setDrawn(anchor_, anchor); }
    Vec2 anchor() const { return anchor_; }
    virtual void setContentSize(Size size) { setDrawn(contentSize_, size); }
    Size contentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy) {
        setDrawn(scaleX_, sx);
        setDrawn(scaleY_, sy);
    }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setVisible(bool visible) { setDrawn(visible_, visible); }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible too.
    bool isVisibleOnScreen() const;
    // Nodes that show their children only inside their own box (scroll
    // views) say so, so that a touch outside that box reaches none of them.
    virtual bool clipsChildren() const { return false; }
    // Whether a world point can touch this node: it lies inside the box of
    // every clipping ancestor.
    bool isPointUnclipped(Vec2 world) const;
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    void setLocalZOrder(int z);
    int localZOrder() const { return z_; }

    // The box the node covers in its parent's space.
    Rect boundingBox() const;
    // The same box in world space.
    Rect worldBoundingBox() const;

    // The tree. addChild keeps the child's own z-order and tag unless given.
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::move(child), raw ? raw->z_ : 0, raw ? raw->tag_ : kNoTag);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z) {
        T* raw = child.get();
        attach(std::move(child), z, raw ? raw->tag_ : kNoTag);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z, int tag) {
        T* raw = child.get();
        attach(std::move(child), z, tag);
        return raw;
    }
    Node* parent() const { return parent_; }
    // Children in draw order: z-order, then insertion.
    const std::vector<std::unique_ptr<Node>>& children();
    size_t childCount() const { return children_.size(); }
    Node* findChildByTag(int tag);
    Node* findChildByName(const std::string& name);
    // Removal with clean-up: the node's schedules and listeners end.
    void removeFromParent();
    void removeChild(Node* child);
    // Removes the first child with the tag; false when there is none.
    bool removeChildByTag(int tag);
    void removeAllChildren();
    // Takes a child out of the tree and hands it over without clean-up.
    std::unique_ptr<Node> detachChild(Node* child);

    // Space conversion.
    Transform nodeToParent() const;
    Transform nodeToWorld() const;
    Vec2 convertToNodeSpace(Vec2 world) const { return nodeToWorld().applyInverse(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }

    // Life cycle. onEnter and onExit run when the node joins or leaves the
    // running scene; overrides must call the base.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Ends the node's schedules and listeners (and its children's).
    void cleanup();

    // Scheduling: update(dt) every frame while running; or a callback every
    // interval seconds (0 = every frame), named by key.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();

    // Drawing. visit draws the node and its children; draw only the node.
    // Overridden by nodes that clip or cull their children (scroll views).
    virtual void visit(Renderer& renderer, const Transform& parentToWorld);
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld) { (void)renderer, (void)nodeToWorld; }

    // Whether draw() paints anything, so that empty containers are not culled
    // against their own (often zero) size.
    virtual bool drawsContent() const { return false; }

    virtual void inspect(NodeInspection& out) const { (void)out; }

    // The rank of the node in the last draw-order walk (higher is drawn later).
    int drawRank() const { return drawRank_; }
    // The highest rank within the node's subtree in that walk.
    int subtreeLastRank() const { return subtreeLastRank_; }
    // Walks the tree in draw order and numbers every node; returns the next number.
    int assignDrawRanks(int next);

  protected:
    // Tells the director that the picture no longer holds: every setter of
    // something drawn calls it when the value changes.
    static void markNeedsRedraw();
    // Sets a drawn property, marking a redraw only when the value is new.
    template <class T>
    static void setDrawn(T& property, const T& value) {
        if (property == value) return;
        property = value;
        markNeedsRedraw();
    }

  private:
    void attach(std::unique_ptr<Node> child, int z, int tag);
    void sortChildren();
    std::vector<Node*> childSnapshot();

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    bool visible_ = true;
    bool running_ = false;
    bool childrenSorted_ = true;
    int tag_ = kNoTag;
    int z_ = 0;
    unsigned arrival_ = 0;
    int drawRank_ = 0;
    int subtreeLastRank_ = 0;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;

    // Set by the scheduler and the event dispatcher, so that clean-up of the
    // many nodes that have neither costs nothing.
    friend class Scheduler;
    friend class EventDispatcher;
    bool hasSchedules_ = false;
    bool hasListeners_ = false;
};

}  // namespace engine
