#include "engine/Menu.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace engine {

MenuItem::MenuItem() { setAnchor(Vec2(0.5f, 0.5f)); }

std::unique_ptr<MenuItem> MenuItem::create(const std::string& normalFrame, const std::string& selectedFrame,
                                           const std::string& disabledFrame, Callback callback) {
    auto frame = [](const std::string& name) -> std::unique_ptr<Node> {
        return name.empty() ? nullptr : Sprite::createWithFrame(name);
    };
    return create(frame(normalFrame), frame(selectedFrame), frame(disabledFrame), std::move(callback));
}

std::unique_ptr<MenuItem> MenuItem::createFromFiles(const std::string& normalFile,
                                                    const std::string& selectedFile,
                                                    const std::string& disabledFile, Callback callback) {
    auto file = [](const std::string& name) -> std::unique_ptr<Node> {
        return name.empty() ? nullptr : Sprite::create(name);
    };
    return create(file(normalFile), file(selectedFile), file(disabledFile), std::move(callback));
}

std::unique_ptr<MenuItem> MenuItem::create(std::unique_ptr<Node> normal, std::unique_ptr<Node> selected,
                                           std::unique_ptr<Node> disabled, Callback callback) {
    auto item = std::make_unique<MenuItem>();
    item->setImages(std::move(normal), std::move(selected), std::move(disabled));
    item->setCallback(std::move(callback));
    return item;
}

void MenuItem::setImages(std::unique_ptr<Node> normal, std::unique_ptr<Node> selected,
                         std::unique_ptr<Node> disabled) {
    // The pictures fill the item from its bottom left corner.
    auto place = [this](std::unique_ptr<Node> image) -> Node* {
        if (!image) return nullptr;
        image->setAnchor(Vec2(0, 0));
        image->setPosition(0, 0);
        return addChild(std::move(image));
    };
    normal_ = place(std::move(normal));
    selected_image_ = place(std::move(selected));
    disabled_ = place(std::move(disabled));
    if (normal_) setContentSize(normal_->contentSize());
    showState();
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) selected_ = false;
    showState();
}

void MenuItem::setSelected(bool selected) {
    selected_ = selected && enabled_;
    showState();
}

void MenuItem::showState() {
    Node* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    if (enabled_ && selected_ && selected_image_) shown = selected_image_;
    for (Node* image : {normal_, selected_image_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        Callback callback = callback_;  // the item may change its callback while it runs
        callback(this);
    }
}

void MenuItem::inspect(NodeInspection& out) const {
    out.type = "MenuItem";
    out.enabled = enabled_;
    out.touchable = true;
    if (auto* sprite = dynamic_cast<Sprite*>(normal_)) out.frame = sprite->pictureName();
    for (const auto& child : const_cast<MenuItem*>(this)->children()) {
        if (auto* label = dynamic_cast<Label*>(child.get())) {
            out.text = label->text();
            break;
        }
    }
}

Menu::Menu() : listener_(TouchListener::create()) {
    listener_->swallowTouches = true;
    listener_->onBegan = [this](Touch& t, Event&) { return touchBegan(t.location); };
    listener_->onMoved = [this](Touch& t, Event&) { touchMoved(t.location); };
    listener_->onEnded = [this](Touch& t, Event&) { touchEnded(t); };
    listener_->onCancelled = [this](Touch&, Event&) { touchCancelled(); };
    Director::instance().eventDispatcher().addListener(listener_, this);
}

Menu::~Menu() = default;

std::unique_ptr<Menu> Menu::create() { return std::make_unique<Menu>(); }

std::unique_ptr<Menu> Menu::create(std::unique_ptr<MenuItem> item) {
    auto menu = create();
    menu->addItem(std::move(item));
    return menu;
}

void Menu::alignItemsHorizontally(float padding) {
    float total = -padding;
    for (const auto& child : children()) total += child->contentSize().width * child->scaleX() + padding;
    float x = -total / 2;
    for (const auto& child : children()) {
        float w = child->contentSize().width * child->scaleX();
        child->setPosition(x + w * child->anchor().x, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemAt(Vec2 world) {
    const auto& items = children();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled() || !item->isPointUnclipped(world)) continue;
        // An item without pictures (their frames are missing) has no area;
        // the edges of an empty box would still take a tap on its point.
        Size size = item->contentSize();
        if (size.width <= 0 || size.height <= 0) continue;
        Vec2 local = item->convertToNodeSpace(world);
        if (Rect(0, 0, size.width, size.height).contains(local)) return item;
    }
    return nullptr;
}

bool Menu::holds(const MenuItem* item) {
    for (const auto& child : children()) {
        if (child.get() == item) return true;
    }
    return false;
}

bool Menu::touchBegan(Vec2 world) {
    if (tracked_ || !enabled_ || !isVisibleOnScreen()) return false;
    tracked_ = itemAt(world);
    if (!tracked_) return false;
    tracked_->setSelected(true);
    return true;
}

void Menu::touchMoved(Vec2 world) {
    if (tracked_ && !holds(tracked_)) tracked_ = nullptr;  // removed while pressed
    MenuItem* now = itemAt(world);
    if (now == tracked_) return;
    if (tracked_) tracked_->setSelected(false);
    tracked_ = now;
    if (tracked_) tracked_->setSelected(true);
}

void Menu::touchEnded(const Touch& touch) {
    touchMoved(touch.location);  // the release point decides, whether or not a move reported it
    MenuItem* item = tracked_;
    tracked_ = nullptr;
    if (!item || !holds(item)) return;
    item->setSelected(false);
    if (wasScrolling(touch)) return;
    item->activate();
}

// The scroll view takes a touch from its buttons only once it drags, and it
// does not drag across its direction; a finger that travelled in a list was
// scrolling it all the same, even where the list could not move.
bool Menu::wasScrolling(const Touch& touch) const {
    Vec2 travel = touch.location - touch.start;
    if (!ScrollView::beyondTap(travel)) return false;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (dynamic_cast<const ScrollView*>(n)) return true;
    }
    return false;
}

void Menu::onExit() {
    // Off the running scene the menu hears nothing of its touch, not even
    // its end: let it go now, or the menu would wait for it for ever.
    touchCancelled();
    Node::onExit();
}

void Menu::touchCancelled() {
    if (tracked_ && holds(tracked_)) tracked_->setSelected(false);
    tracked_ = nullptr;
}

}  // namespace engine
