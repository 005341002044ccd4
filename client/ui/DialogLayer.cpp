#include "ui/DialogLayer.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/Look.h"
#include "ui/Sound.h"

using engine::Vec2;

bool DialogLayer::initWithTitle(const std::string& title) {
    engine::Director& director = engine::Director::instance();
    visibleSize = director.visibleSize();
    visibleOrigin = director.visibleOrigin();
    centerX = visibleSize.width / 2;
    centerY = visibleSize.height / 2;
    frameLeft = centerX - kFrameWidth / 2;
    frameTop = centerY + kFrameHeight / 2;

    auto frame = engine::Sprite::create("dialog.png");
    frame->setPosition(centerX, centerY);
    addChild(std::move(frame), ui::kFrameZ);

    // The title's top edge lies on the frame's.
    auto label = engine::Label::create(title, ui::kTitleFont, 40);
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

bool DialogLayer::isInsideFrame(Vec2 point) const {
    return point.x >= frameLeft && point.x <= frameLeft + kFrameWidth && point.y >= frameTop - kFrameHeight &&
           point.y <= frameTop;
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

void DialogLayer::closeDialog(engine::Node* sender) {
    (void)sender;
    if (parent()) removeFromParent();
}

void DialogLayer::startAction() {
    playEffect("click.mp3");
    while (removeChildByTag(ui::kActionTag)) {
    }
    auto wait = engine::Label::create("Wait a Moment...", ui::kTitleFont, 30);
    wait->setTextColor(ui::kDarkBrown);
    wait->enableOutline(ui::kCream, 2);
    wait->setPosition(visibleSize.width / 2, visibleSize.height / 2 - 270);
    addChild(std::move(wait), ui::kTextZ, ui::kActionTag);
}
