/*
 * Builds the message box and decides where it stands. Every box comes from createDialog, which
 * lays out frame, texts and buttons. A box shown through showConnectionError or showNotice then
 * goes through addOnTop, which makes it modal and hangs it high in the scene's root, its tag
 * serving to find it again later. A box added by its creator directly skips that step and blocks
 * nothing.
 */
#include "ui/MiniDialogLayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "ui/DialogLayer.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// How much of the screen beneath a box that stands above all shows through.
constexpr uint8_t kShadeAlpha = 140;

// One function shared by every box, handed out by reference so that setDefaultReload can replace
// it. As a local static it is built on first use, whatever the start-up order.
std::function<void()>& defaultReload() {
    static std::function<void()> reload;
    return reload;
}

}  // namespace

std::unique_ptr<MiniDialogLayer> MiniDialogLayer::createDialog(const std::string& title,
                                                               const std::string& text) {
    auto box = std::make_unique<MiniDialogLayer>();
    if (!box->initWithTitle(title, text)) return nullptr;
    return box;
}

namespace {

// The scene a node is part of: the root of its tree.
engine::Node& rootOf(engine::Node& node) {
    engine::Node* root = &node;
    while (root->parent()) root = root->parent();
    return *root;
}

}  // namespace

// Expects a box whose init has run, since makeModal sizes its shade by visibleSize. The tree takes
// ownership; the pointer returned is only for reaching the box.
MiniDialogLayer* MiniDialogLayer::addOnTop(engine::Node& parent, int z, int tag,
                                           std::unique_ptr<MiniDialogLayer> box) {
    engine::Node& root = rootOf(parent);
    box->makeModal();
    // A node outside any scene (a test's layer) keeps the box itself.
    if (dynamic_cast<engine::Scene*>(&root) == nullptr) return parent.addChild(std::move(box), z, tag);
    // The caller's z counts only when it is above the overlay's: 10 becomes 1000, while 1200
    // stays.
    return root.addChild(std::move(box), std::max(z, kOverlayZ), tag);
}

MiniDialogLayer* MiniDialogLayer::showConnectionError(engine::Node& parent, int z,
                                                      std::function<void()> reload) {
    engine::Node& root = rootOf(parent);
    // Both places are checked because addOnTop uses either: the root inside a scene, or the parent
    // itself outside one, where the parent may lie below the root of its tree.
    if (root.findChildByTag(kConnectionErrorTag) || parent.findChildByTag(kConnectionErrorTag))
        return nullptr;
    auto box = createDialog(kConnectionErrorTitle, kConnectionErrorText);
    if (!box) return nullptr;
    // An empty function is stored as it is; reloadGame looks up the default only when the button
    // is tapped, so a default installed later still counts.
    box->setReloadCallback(std::move(reload));
    return addOnTop(parent, z, kConnectionErrorTag, std::move(box));
}

MiniDialogLayer* MiniDialogLayer::showNotice(const std::string& text) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return nullptr;
    // The cast also yields null when no child has the tag, so the old notice is removed only if
    // there is one. Removing it first keeps a single box under the tag.
    if (auto* shown = dynamic_cast<MiniDialogLayer*>(scene->findChildByTag(kNoticeTag)))
        shown->removeFromParent();
    auto box = createDialog(kNoticeTitle, text);
    if (!box) return nullptr;
    return addOnTop(*scene, kOverlayZ, kNoticeTag, std::move(box));
}

// The screen beneath is shaded, so that the box reads as the one thing that
// answers now.
void MiniDialogLayer::makeModal() {
    engine::Color shade = ui::kDarkBrown;
    shade.a = kShadeAlpha;
    auto cover = engine::ColorLayer::create(shade);
    cover->setContentSize(visibleSize);
    // One step below the frame picture, so the shade darkens the screen but not the box.
    addChild(std::move(cover), ui::kFrameZ - 1);

    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    auto touches = engine::TouchListener::create();
    touches->swallowTouches = true;
    // Returning true claims the touch, and swallowing then keeps it from the listeners beneath.
    touches->onBegan = [](engine::Touch&, engine::Event&) { return true; };
    dispatcher.addListener(touches, this);
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) {
        // Stopped before the key is looked at, so other keys end here too. Otherwise one press of
        // Back would also reach a dialog beneath and close it.
        event.stopPropagation();
        if (event.key == engine::KeyCode::Back) closeDialog(this);
    };
    dispatcher.addListener(keys, this);
}

void MiniDialogLayer::setDefaultReload(std::function<void()> reload) { defaultReload() = std::move(reload); }

bool MiniDialogLayer::initWithTitle(const std::string& title, const std::string& text) {
    visibleSize = engine::Director::instance().visibleSize();
    centerX = visibleSize.width / 2;
    centerY = visibleSize.height / 2;
    auto frame = engine::Sprite::create("minidialog.png");
    frame->setPosition(centerX, centerY);
    addChild(std::move(frame), ui::kFrameZ);
    // The frame's edges follow from its centre: on a screen 640 wide the left edge is 320 - 260 =
    // 60.
    frameLeft = centerX - kFrameWidth / 2;
    frameTop = centerY + kFrameHeight / 2;

    auto heading = engine::Label::create(title, ui::kTitleFont, 38);
    heading->setMaxWidth(kFrameWidth - 2 * ui::kTitleInset);
    heading->setTextColor(ui::kCream);
    heading->setAnchor(Vec2(0.5f, 0));
    // The height is read after the width limit is set, so it is that of the limited heading.
    // Anchored at its bottom edge and placed one height down, the heading has its top on the
    // frame's top.
    heading->setPosition(visibleSize.width / 2, frameTop - heading->contentSize().height);
    addChild(std::move(heading), ui::kTextZ);

    auto body =
        engine::Label::create(text, ui::kTitleFont, 26, engine::Size(460, 0), engine::TextAlign::Center);
    body->setTextColor(ui::kDarkBrown);
    body->setAnchor(Vec2(0.5f, 0.5f));
    body->setPosition(centerX, centerY);
    addChild(std::move(body), ui::kTextZ);

    // The title alone decides this, so a box made by createDialog with the same title gets the
    // button too.
    if (title == kConnectionErrorTitle) {
        auto reload = GameUtilities::createButton(
            "Reload", [this](engine::Node* sender) { reloadGame(sender); }, Vec2(centerX, centerY - 100));
        auto menu = engine::Menu::create(std::move(reload));
        // With the menu at the origin, the button's position counts in the box's own coordinates.
        menu->setPosition(0, 0);
        addChild(std::move(menu));
    }
    DialogLayer::addCloseButton(*this, frameLeft, frameTop,
                                [this](engine::Node* sender) { closeDialog(sender); });
    return true;
}

void MiniDialogLayer::closeDialog(engine::Node* sender) {
    (void)sender;
    // A box already removed has no parent, so closing it twice does nothing.
    if (isRunning() && parent()) removeFromParent();
}

void MiniDialogLayer::reloadGame(engine::Node* sender) {
    // A copy, in case the reload installs another one while it runs.
    std::function<void()> reload = reload_ ? reload_ : defaultReload();
    if (reload) reload();
    closeDialog(sender);
}
