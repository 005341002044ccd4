#pragma once
// Listeners of the event dispatcher: touches one at a time, keys, and custom
// events by name. A listener is either tied to a node (scene-graph priority:
// the node drawn on top hears first; inactive while the node is off the
// running scene; gone with the node) or has a fixed priority (lower hears
// first; negative before every node, positive after). A fixed-priority
// listener may have an owner node: it then hears like any other of its
// priority, whether or not the owner is running, and is gone with the owner
// (a scene's back key and "Data Updated" listeners end with the scene).

#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;  // design points
    Vec2 previous;  // where the last move left it
    Vec2 start;     // where it went down
};

class Event {
  public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

struct CustomEvent : Event {
    std::string name;
    void* userData = nullptr;
};

enum class KeyCode {
    Unknown,
    Back,
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Tab,
    V,
    C,
    A
};

struct KeyEvent : Event {
    KeyCode key = KeyCode::Unknown;
    bool ctrl = false;
    bool shift = false;
};

class EventListener {
  public:
    enum class Kind { Touch, Keyboard, Custom };

    explicit EventListener(Kind kind) : kind_(kind) {}
    virtual ~EventListener() = default;

    Kind kind() const { return kind_; }
    // The node whose draw order places the listener (scene-graph priority).
    Node* node() const { return node_; }
    // The node whose destruction or cleanup removes the listener: the node
    // of a scene-graph listener, or a fixed-priority listener's owner.
    Node* owner() const { return owner_; }
    int fixedPriority() const { return fixedPriority_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // A node's listener that hears before the listeners of the node's own
    // descendants (a scrolling list before the buttons in its rows), though
    // still after nodes drawn above the whole subtree.
    void setCapturesDescendants(bool captures) { captures_ = captures; }
    bool capturesDescendants() const { return captures_; }

  private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    Node* owner_ = nullptr;
    int fixedPriority_ = 0;
    bool enabled_ = true;
    bool registered_ = false;
    bool captures_ = false;
    unsigned order_ = 0;
};

class TouchListener : public EventListener {
  public:
    TouchListener() : EventListener(Kind::Touch) {}
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

    // Returning true from onBegan claims the touch: the listener then hears
    // its moves and its end. A swallowing listener that claims a touch keeps
    // it from every listener after it.
    std::function<bool(Touch&, Event&)> onBegan;
    std::function<void(Touch&, Event&)> onMoved;
    std::function<void(Touch&, Event&)> onEnded;
    std::function<void(Touch&, Event&)> onCancelled;
    bool swallowTouches = false;
};

class KeyboardListener : public EventListener {
  public:
    KeyboardListener() : EventListener(Kind::Keyboard) {}
    static std::shared_ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }

    std::function<void(KeyEvent&)> onPressed;
    std::function<void(KeyEvent&)> onReleased;
    // Text typed while text input is on (UTF-8, possibly several letters).
    std::function<void(const std::string&, Event&)> onText;
};

class CustomListener : public EventListener {
  public:
    CustomListener(std::string name, std::function<void(CustomEvent&)> callback)
        : EventListener(Kind::Custom), name_(std::move(name)), callback_(std::move(callback)) {}

    const std::string& eventName() const { return name_; }
    void fire(CustomEvent& event) {
        if (callback_) callback_(event);
    }

  private:
    std::string name_;
    std::function<void(CustomEvent&)> callback_;
};

}  // namespace engine
