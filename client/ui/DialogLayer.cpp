#include "ui/DialogLayer.h"

#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "ui/Sound.h"

using engine::Vec2;

bool DialogLayer::initWithTitle(const std::string& title) {
    visibleOrigin = engine::Director::instance().visibleOrigin();
    ui::DialogFrame geometry = ui::DialogFrame::visible();
    visibleSize = engine::Size(geometry.W, geometry.H);
    centerX = geometry.centerX;
    centerY = geometry.centerY;
    frameLeft = geometry.L;
    frameTop = geometry.T;

    auto frame = engine::Sprite::create("dialog.png");
    frame->setPosition(centerX, centerY);
    addChild(std::move(frame), ui::kFrameZ);

    // The title's top edge lies on the frame's; a long one (a player's or an
    // alliance's name) is cut before it reaches the close button.
    auto label = engine::Label::create(title, ui::kTitleFont, 40);
    label->setMaxWidth(kFrameWidth - 2 * ui::kTitleInset);
    label->setTextColor(ui::kCream);
    label->setAnchor(Vec2(0.5f, 0));
    label->setPosition(visibleOrigin.x + visibleSize.width / 2, frameTop - label->contentSize().height);
    addChild(std::move(label), ui::kTextZ);

    addCloseButton(*this, frameLeft, frameTop, [this](engine::Node* sender) { closeDialog(sender); });
    addListeners();
    return true;
}

void DialogLayer::addCloseButton(engine::Node& dialog, float frameLeft, float frameTop,
                                 engine::MenuItem::Callback close) {
    auto button = engine::MenuItem::create("close_btn.png", "close_btn.png", "", std::move(close));
    button->setAnchor(Vec2(1, 0));
    button->setPosition(frameLeft + 518, frameTop - 66);
    auto menu = engine::Menu::create(std::move(button));
    menu->setPosition(0, 0);
    dialog.addChild(std::move(menu), ui::kCloseButtonZ);
}

void DialogLayer::addListeners() {
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    touchListener = engine::TouchListener::create();
    touchListener->swallowTouches = true;
    touchListener->onBegan = [this](engine::Touch& touch, engine::Event& event) {
        return onTouchBegan(touch, event);
    };
    dispatcher.addListener(touchListener, this);

    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) { onKeyReleased(event); };
    dispatcher.addListener(keys, this);
}

OnAnswer DialogLayer::sendOrder() {
    orderSent_ = true;
    return lifetime_.guard([this](const RequestOutcome& outcome) {
        if (!outcome.done()) orderSent_ = false;
    });
}

bool DialogLayer::isInsideFrame(Vec2 point) const {
    ui::DialogFrame geometry;
    geometry.L = frameLeft;
    geometry.T = frameTop;
    return geometry.contains(point);
}

bool DialogLayer::onTouchBegan(engine::Touch& touch, engine::Event& event) {
    // The frame is laid out in the layer's own space, which is the screen's
    // for a dialog added to a scene.
    if (isInsideFrame(convertToNodeSpace(touch.location))) {
        handleTab(touch, event);
    } else {
        closeDialog(this);
    }
    return true;
}

void DialogLayer::onKeyReleased(engine::KeyEvent& event) {
    if (event.key != engine::KeyCode::Back) return;
    event.stopPropagation();
    closeDialog(this);
}

void DialogLayer::handleTab(engine::Touch& touch, engine::Event& event) { (void)touch, (void)event; }

void DialogLayer::removeAllButOpenDialogs(engine::Node& screen) {
    auto staysOpen = [](engine::Node& node) {
        if (auto* dialog = dynamic_cast<DialogLayer*>(&node)) return !dialog->goesWithRebuild();
        return dynamic_cast<MiniDialogLayer*>(&node) != nullptr;
    };
    // Gathered first: removal changes the list being walked.
    std::vector<engine::Node*> leaving;
    for (const auto& child : screen.children()) {
        if (!staysOpen(*child)) leaving.push_back(child.get());
    }
    for (engine::Node* child : leaving) screen.removeChild(child);
}

void DialogLayer::closeDialog(engine::Node* sender) {
    (void)sender;
    if (parent()) removeFromParent();
}

namespace {

// Every node tagged as an action below `node`, without looking inside one
// that is itself tagged (a button's caption carries its button's tag).
void collectActions(engine::Node& node, std::vector<engine::Node*>& found) {
    for (const auto& child : node.children()) {
        if (child->tag() == ui::kActionTag) {
            found.push_back(child.get());
        } else {
            collectActions(*child, found);
        }
    }
}

}  // namespace

// Action buttons may sit deeper than the dialog's own children: in a list
// row, or in a menu that is not tagged itself. All of them go, or a second
// tap on a live button would send the order twice.
OnAnswer DialogLayer::startAction() {
    playEffect("click.mp3");
    std::vector<engine::Node*> actions;
    collectActions(*this, actions);
    for (engine::Node* action : actions) {
        engine::Node* parent = action->parent();
        int z = action->localZOrder();
        std::unique_ptr<engine::Node> node = parent->detachChild(action);
        // "Wait a Moment..." of an earlier call is only replaced.
        if (node->name() == kWaitName) {
            node->cleanup();
            engine::Director::instance().retire(std::move(node));
            continue;
        }
        keptActions_.push_back({parent, z, std::move(node)});
    }
    busy_ = true;
    auto wait = engine::Label::create("Wait a Moment...", ui::kTitleFont, 30);
    wait->setTextColor(ui::kDarkBrown);
    wait->enableOutline(ui::kCream, 2);
    wait->setPosition(visibleSize.width / 2, visibleSize.height / 2 - 270);
    wait->setName(kWaitName);
    addChild(std::move(wait), ui::kTextZ, ui::kActionTag);
    return lifetime_.guard([this](const RequestOutcome& outcome) { actionAnswered(outcome); });
}

void DialogLayer::actionAnswered(const RequestOutcome& outcome) {
    if (!outcome.done()) endAction();
}

void DialogLayer::endAction() {
    if (!busy_) return;
    busy_ = false;
    if (engine::Node* wait = findChildByName(kWaitName)) wait->removeFromParent();
    std::vector<KeptAction> kept = std::move(keptActions_);
    keptActions_.clear();
    for (KeptAction& action : kept) action.parent->addChild(std::move(action.node), action.z);
}
