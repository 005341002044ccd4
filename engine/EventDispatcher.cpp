/*
 * Keeps the registered listeners in one list and, for each event, works on a sorted copy of those
 * of the right kind, so callbacks may change the list while it is being walked. Keys, text, custom
 * events and new touches go through that sorted copy until a listener stops the event. A touch
 * then keeps its own list of claimers, and its moves and its end go to them in the order they
 * claimed it, without sorting again. A counter numbers the registrations, and each dispatch notes
 * its value at the start to tell older listeners from newer ones.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// Input may change what shows, whoever hears it; every front end (the
// window, the automation, a test) reaches the game through here.
void inputArrived() { Director::instance().setNeedsRedraw(); }

}  // namespace

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, Node* node) {
    // A listener can be registered once at a time: adding it again changes nothing, not even its
    // node, until it has been removed.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->owner_ = node;
    listener->fixedPriority_ = 0;
    node->hasListeners_ = true;
    register_(std::move(listener));
}

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, int fixedPriority) {
    addListener(std::move(listener), fixedPriority, nullptr);
}

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, int fixedPriority, Node* owner) {
    if (!listener || listener->registered_) return;
    listener->node_ = nullptr;
    listener->owner_ = owner;
    listener->fixedPriority_ = fixedPriority == 0 ? 1 : fixedPriority;
    // The flag is what makes the owner's destructor and cleanup come here.
    if (owner) owner->hasListeners_ = true;
    register_(std::move(listener));
}

std::shared_ptr<CustomListener> EventDispatcher::addCustomListener(
    const std::string& name, std::function<void(CustomEvent&)> callback) {
    return addCustomListener(name, std::move(callback), nullptr);
}

std::shared_ptr<CustomListener> EventDispatcher::addCustomListener(const std::string& name,
                                                                   std::function<void(CustomEvent&)> callback,
                                                                   Node* owner) {
    auto listener = std::make_shared<CustomListener>(name, std::move(callback));
    addListener(listener, 1, owner);
    return listener;
}

void EventDispatcher::register_(std::shared_ptr<EventListener> listener) {
    listener->registered_ = true;
    // The counter goes up before it is used, so nextOrder_ is the number of the newest
    // registration. A listener removed and added again gets a new, higher number.
    listener->order_ = ++nextOrder_;
    listeners_.push_back(std::move(listener));
}

// Clears the flag and drops the listener from every touch it claimed, but leaves listeners_ alone,
// so callers can loop over that list and erase afterwards. A touch left with no claimers stays
// known until it ends.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    for (auto& [id, state] : touches_) {
        auto& c = state.claimed;
        c.erase(std::remove_if(c.begin(), c.end(), [listener](const auto& l) { return l.get() == listener; }),
                c.end());
    }
}

void EventDispatcher::removeListener(const std::shared_ptr<EventListener>& listener) {
    removeListener(listener.get());
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    unregister(listener);
    // Comes last because it may release the final reference to the listener.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [listener](const auto& l) { return l.get() == listener; }),
                     listeners_.end());
}

void EventDispatcher::removeListenersFor(Node* node) {
    auto owned = [node](const auto& l) { return l->owner_ == node; };
    for (auto& l : listeners_) {
        // Must run before the erase, while the list still holds the listeners. A dispatch under
        // way has its own copies and skips them by the cleared flag.
        if (owned(l)) unregister(l.get());
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), owned), listeners_.end());
    node->hasListeners_ = false;
}

void EventDispatcher::removeCustomListeners(const std::string& name) {
    auto named = [&name](const auto& l) {
        // The kind is tested first, as the cast is only valid for a custom listener.
        return l->kind() == EventListener::Kind::Custom &&
               static_cast<CustomListener&>(*l).eventName() == name;
    };
    for (auto& l : listeners_) {
        if (named(l)) unregister(l.get());
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), named), listeners_.end());
}

void EventDispatcher::removeAllListeners() {
    for (auto& l : listeners_) unregister(l.get());
    listeners_.clear();
    touches_.clear();
}

bool EventDispatcher::isActive(const EventListener& listener) const {
    if (!listener.registered_ || !listener.enabled_) return false;
    // A fixed-priority listener has no node_, so its owner's state plays no part here.
    return !listener.node_ || listener.node_->isRunning();
}

bool EventDispatcher::hears(const EventListener& listener, unsigned stamp) const {
    // If a dispatch began at stamp 7, a listener added by one of its callbacks gets number 8 and
    // is passed over.
    return isActive(listener) && listener.order_ <= stamp;
}

// Returns shared pointers, which keep a listener alive through the dispatch even if a callback
// removes it. Callers check hears() again before each call, because earlier callbacks may have
// changed who is active.
std::vector<std::shared_ptr<EventListener>> EventDispatcher::ordered(EventListener::Kind kind) {
    std::vector<std::shared_ptr<EventListener>> result;
    bool anyNode = false;
    for (const auto& l : listeners_) {
        if (l->kind() != kind || !isActive(*l)) continue;
        anyNode = anyNode || l->node_;
        result.push_back(l);
    }
    if (anyNode) {
        // Node order depends on the draw ranks, so they are renumbered before sorting; with fixed
        // priorities alone this is not needed.
        if (Scene* scene = Director::instance().runningScene()) scene->assignDrawRanks(0);
    }
    // A capturing listener ranks just above the topmost node of its subtree.
    auto rankOf = [](const EventListener& l) {
        // If the subtree's last rank is 12, the listener sorts at 12.5: ahead of the node at 12,
        // behind one at 13.
        return l.captures_ ? l.node_->subtreeLastRank() + 0.5 : static_cast<double>(l.node_->drawRank());
    };
    // Negative priorities form group 0, nodes group 1 and positive priorities group 2. Within a
    // group ties go to the earlier registration.
    auto group = [](const EventListener& l) { return l.node_ ? 1 : (l.fixedPriority_ < 0 ? 0 : 2); };
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
        int ga = group(*a), gb = group(*b);
        if (ga != gb) return ga < gb;
        if (ga == 1) {
            double ra = rankOf(*a), rb = rankOf(*b);
            if (ra != rb) return ra > rb;
        } else if (a->fixedPriority_ != b->fixedPriority_) {
            return a->fixedPriority_ < b->fixedPriority_;
        }
        return a->order_ < b->order_;
    });
    return result;
}

void EventDispatcher::touchBegan(Vec2 location, int id) {
    inputArrived();
    if (touches_.count(id)) touchCancelled(id);  // a lost release: end the old touch first
    const Touch began{id, location, location, location};
    // Stored before any callback runs, so that callbacks can already find the touch.
    touches_[id].touch = began;
    const unsigned stamp = nextOrder_;
    Event event;
    for (auto& l : ordered(EventListener::Kind::Touch)) {
        if (!hears(*l, stamp)) continue;
        auto touchListener = std::static_pointer_cast<TouchListener>(l);
        if (!touchListener->onBegan) continue;
        // Each listener gets a fresh copy, so its changes to the touch do not reach the next one.
        Touch touch = began;
        if (!touchListener->onBegan(touch, event)) {
            // A listener can end the search without claiming the touch.
            if (event.isStopped()) break;
            continue;
        }
        // The callback may have ended the touch (a dispatcher reset).
        auto it = touches_.find(id);
        if (it == touches_.end()) return;
        // The claim is recorded only after onBegan returns, so during that callback the listener
        // is not yet among the claimers.
        it->second.claimed.push_back(touchListener);
        if (touchListener->swallowTouches || event.isStopped()) break;
    }
    auto it = touches_.find(id);
    if (it != touches_.end() && it->second.claimed.empty()) touches_.erase(it);
}

bool EventDispatcher::stillClaims(int id, const EventListener* listener) const {
    auto it = touches_.find(id);
    if (it == touches_.end()) return false;
    const auto& claimed = it->second.claimed;
    return std::any_of(claimed.begin(), claimed.end(),
                       [listener](const auto& l) { return l.get() == listener; });
}

// Shared by moves, ends and cancels. It updates the stored touch, copies it and its claimers, then
// calls each claimer that may still hear.
template <class Fn>
void EventDispatcher::deliverToClaimed(int id, Vec2 location, Fn call, bool finished) {
    inputArrived();
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    const unsigned stamp = nextOrder_;
    // A touch at (10, 10) moved to (15, 10) reports (10, 10) as previous.
    it->second.touch.previous = it->second.touch.location;
    it->second.touch.location = location;
    Touch touch = it->second.touch;
    auto claimed = it->second.claimed;
    // Erased before the callbacks, so isTouchDown is already false inside them and the same id can
    // begin anew.
    if (finished) touches_.erase(it);
    Event event;
    for (auto& l : claimed) {
        // A claimer whose node has left the running scene sleeps like any other.
        if (!hears(*l, stamp) || (!finished && !stillClaims(id, l.get()))) continue;
        Touch copy = touch;
        call(*l, copy, event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::touchMoved(Vec2 location, int id) {
    deliverToClaimed(
        id, location,
        [](TouchListener& l, Touch& t, Event& e) {
            if (l.onMoved) l.onMoved(t, e);
        },
        false);
}

void EventDispatcher::touchEnded(Vec2 location, int id) {
    deliverToClaimed(
        id, location,
        [](TouchListener& l, Touch& t, Event& e) {
            if (l.onEnded) l.onEnded(t, e);
        },
        true);
}

void EventDispatcher::touchCancelled(int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // A cancel has no position of its own, so the last known one is used, and previous becomes
    // equal to it.
    Vec2 location = it->second.touch.location;
    deliverToClaimed(
        id, location,
        [](TouchListener& l, Touch& t, Event& e) {
            if (l.onCancelled) l.onCancelled(t, e);
        },
        true);
}

void EventDispatcher::cancelTouchForOthers(int id, const EventListener* keeper) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    std::vector<std::shared_ptr<TouchListener>> others;
    std::shared_ptr<TouchListener> kept;
    for (auto& l : it->second.claimed) {
        if (l.get() == keeper) {
            kept = l;
        } else {
            others.push_back(l);
        }
    }
    // The claims are settled before anyone is told, so callbacks see the new state. A keeper that
    // had not claimed the touch does not gain it.
    it->second.claimed.clear();
    if (kept) it->second.claimed.push_back(kept);
    Touch touch = it->second.touch;
    Event event;
    for (auto& l : others) {
        Touch copy = touch;
        // Only registration is checked, so a disabled listener or one whose node left the scene is
        // still told here, unlike in deliverToClaimed.
        if (l->registered_ && l->onCancelled) l->onCancelled(copy, event);
    }
}

bool EventDispatcher::isTouchDown(int id) const { return touches_.count(id) > 0; }

void EventDispatcher::keyPressed(KeyEvent key) {
    inputArrived();
    const unsigned stamp = nextOrder_;
    for (auto& l : ordered(EventListener::Kind::Keyboard)) {
        auto& k = static_cast<KeyboardListener&>(*l);
        if (!hears(k, stamp) || !k.onPressed) continue;
        // Listeners share this one event, so a stop set by one is seen by the loop; the caller's
        // own copy stays unchanged.
        k.onPressed(key);
        if (key.isStopped()) break;
    }
}

// Sorted afresh and independent of who heard the press, so a listener that stopped the press must
// stop the release as well.
void EventDispatcher::keyReleased(KeyEvent key) {
    inputArrived();
    const unsigned stamp = nextOrder_;
    for (auto& l : ordered(EventListener::Kind::Keyboard)) {
        auto& k = static_cast<KeyboardListener&>(*l);
        if (!hears(k, stamp) || !k.onReleased) continue;
        k.onReleased(key);
        if (key.isStopped()) break;
    }
}

void EventDispatcher::textInput(const std::string& text) {
    inputArrived();
    const unsigned stamp = nextOrder_;
    Event event;
    for (auto& l : ordered(EventListener::Kind::Keyboard)) {
        auto& k = static_cast<KeyboardListener&>(*l);
        if (!hears(k, stamp) || !k.onText) continue;
        k.onText(text, event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // Called even when nobody listens. The stamp is taken afterwards, so a listener added by the
    // observer hears this event.
    if (observer_) observer_(name);
    CustomEvent event;
    event.name = name;
    event.userData = userData;
    const unsigned stamp = nextOrder_;
    for (auto& l : ordered(EventListener::Kind::Custom)) {
        auto& c = static_cast<CustomListener&>(*l);
        // Compares with the name passed in, so a callback that alters event.name does not change
        // who hears it.
        if (c.eventName() != name || !hears(c, stamp)) continue;
        c.fire(event);
        if (event.isStopped()) break;
    }
}

}  // namespace engine
