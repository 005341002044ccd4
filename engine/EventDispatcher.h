#pragma once
// Delivers input and custom events to listeners in priority order. Adding or
// removing listeners from inside a callback is safe: a removed listener hears
// nothing more, an added one hears from the next event on. That holds also
// for a listener removed and added again during the dispatch, so a screen
// that rebuilds itself from inside an event is not rebuilt again by it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
  public:
    // Tied to the node: scene-graph priority.
    void addListener(std::shared_ptr<EventListener> listener, Node* node);
    // Fixed priority; 0 is reserved for scene-graph listeners and becomes 1.
    void addListener(std::shared_ptr<EventListener> listener, int fixedPriority);
    // The same, removed with the owner (when it is destroyed or cleaned up)
    // but neither ordered by it nor silenced while it is off the scene.
    void addListener(std::shared_ptr<EventListener> listener, int fixedPriority, Node* owner);
    // A custom-event listener with fixed priority 1, with or without an owner.
    std::shared_ptr<CustomListener> addCustomListener(const std::string& name,
                                                      std::function<void(CustomEvent&)> callback);
    std::shared_ptr<CustomListener> addCustomListener(const std::string& name,
                                                      std::function<void(CustomEvent&)> callback,
                                                      Node* owner);

    void removeListener(const std::shared_ptr<EventListener>& listener);
    void removeListener(EventListener* listener);
    // Every listener of the node and every listener it owns.
    void removeListenersFor(Node* node);
    void removeCustomListeners(const std::string& name);
    void removeAllListeners();
    size_t listenerCount() const { return listeners_.size(); }

    // Touches (one finger: the mouse). A touch that went down and was not
    // claimed by anyone is forgotten.
    void touchBegan(Vec2 location, int id = 0);
    void touchMoved(Vec2 location, int id = 0);
    void touchEnded(Vec2 location, int id = 0);
    void touchCancelled(int id = 0);
    // Takes the touch from every listener that claimed it except the given
    // one, telling them it was cancelled (a list that starts scrolling takes
    // a touch from the button it began on).
    void cancelTouchForOthers(int id, const EventListener* keeper);
    bool isTouchDown(int id = 0) const;

    void keyPressed(KeyEvent key);
    void keyReleased(KeyEvent key);
    void textInput(const std::string& text);

    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    // Observes every custom event raised (the automation's wait-event).
    void setCustomEventObserver(std::function<void(const std::string&)> observer) {
        observer_ = std::move(observer);
    }

  private:
    struct TouchState {
        Touch touch;
        std::vector<std::shared_ptr<TouchListener>> claimed;
    };

    std::vector<std::shared_ptr<EventListener>> ordered(EventListener::Kind kind);
    bool isActive(const EventListener& listener) const;
    // Active, and registered before the dispatch that took `stamp` began.
    bool hears(const EventListener& listener, unsigned stamp) const;
    // Whether the listener still holds the touch (another may have taken it).
    bool stillClaims(int id, const EventListener* listener) const;
    void register_(std::shared_ptr<EventListener> listener);
    void unregister(EventListener* listener);
    template <class Fn>
    void deliverToClaimed(int id, Vec2 location, Fn call, bool finished);

    std::vector<std::shared_ptr<EventListener>> listeners_;
    std::map<int, TouchState> touches_;
    std::function<void(const std::string&)> observer_;
    // Stamps each registration; a dispatch delivers only to listeners
    // stamped before it began.
    unsigned nextOrder_ = 0;
};

}  // namespace engine
