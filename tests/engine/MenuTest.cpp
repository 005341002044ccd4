/*
 * Drives menus through the touch dispatcher and reads the outcome from two places: the journal, to
 * which button callbacks append their labels, and the visibility of an item's pictures. The
 * fixture gets a running scene first; a menu is then added at a fixed point with buttons around
 * it, so touches are plain screen coordinates. Tables of cases cover single gestures, finger
 * travel in and out of a scroll view, and states in which no touch is taken. The remaining tests
 * cover a second finger, overlap, layout, and menus removed or covered in the middle of a touch.
 */
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::Node;
using engine::Size;
using engine::Vec2;
using testing_support::Journal;

// The menu sits at the centre of the screen; a button at the menu's origin
// is 100 × 40 and covers x 334…434, y 492…532.
constexpr Vec2 kMenuAt(384, 512);
constexpr Vec2 kInside(384, 512);
// One point short of the button's limits at x 434 and y 532. It therefore also lands on a second
// button shifted 50 to the right, which covers x 384…484.
constexpr Vec2 kInsideCorner(433, 531);
// Same x as the button's centre, but 168 past its limit at y 532, so y alone makes it a miss.
constexpr Vec2 kOutside(384, 700);
constexpr Size kButton(100, 40);

// The texture is only 4 × 4. It is originalSize that makes the picture, and so the button, 100 ×
// 40, which the touch points above rely on.
std::unique_ptr<engine::Sprite> picture(uint32_t argb, const std::string& name) {
    auto frame = std::make_shared<engine::SpriteFrame>();
    frame->name = name;
    frame->texture = engine::Texture::solid(4, 4, argb);
    frame->rect = engine::Rect(0, 0, 4, 4);
    frame->originalSize = kButton;
    return engine::Sprite::createWithFrame(frame);
}

class MenuTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = &runScene();
    }

    // The parent takes ownership; the pointer returned is only borrowed and lasts as long as the
    // menu does.
    Menu* addMenu(Node& parent) {
        Menu* menu = parent.addChild(Menu::create());
        menu->setPosition(kMenuAt);
        return menu;
    }

    // A button whose callback writes its label (and checks that the sender is the button).
    MenuItem* addButton(Menu& menu, const std::string& label, Vec2 position = Vec2(0, 0)) {
        // Created with no callback, because the callback compares the sender with the item's own
        // address, which is not known until the item exists.
        auto item =
            MenuItem::create(picture(0xff0000ff, label + ".normal"), picture(0xff00ff00, label + ".selected"),
                             picture(0xff808080, label + ".disabled"), nullptr);
        MenuItem* raw = item.get();
        // Captures the plain pointer, since the owning one is moved into the menu below, and a
        // copy of the label, since the callback runs long after this function has returned.
        item->setCallback([this, label, raw](Node* sender) {
            EXPECT_EQ(sender, raw);
            journal.push_back(label);
        });
        item->setPosition(position);
        return menu.addItem(std::move(item));
    }

    // Whether the item shows its selected picture and that one only.
    static ::testing::AssertionResult showsSelected(const MenuItem& item, bool selected) {
        // The two flags are not opposites: with both pictures visible, or neither, both are false
        // and the check fails whichever state was asked for. The disabled picture is not looked at
        // here.
        bool shown = item.selectedImage()->isVisible() && !item.normalImage()->isVisible();
        bool hidden = !item.selectedImage()->isVisible() && item.normalImage()->isVisible();
        if (item.isSelected() == selected && (selected ? shown : hidden))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "selected " << item.isSelected() << ", selected picture shown "
               << item.selectedImage()->isVisible();
    }

    engine::Scene* scene_ = nullptr;
};

enum class Phase { Began, Moved, Ended };

struct Step {
    Phase phase;
    Vec2 at;
    // What the item must show right after this step, not only when the gesture is over.
    bool selectedAfter;
};

struct GestureCase {
    const char* title;
    std::vector<Step> steps;
    bool fires;
};

// GoogleTest finds this by argument-dependent lookup and prints the title in messages, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.title; }

class MenuGestureTest : public MenuTest, public ::testing::WithParamInterface<GestureCase> {};

// The picture is checked after every step, so a wrong highlight is caught even when the final
// result is right. In slid_off_and_back the item goes selected, plain, selected, plain and still
// fires, because the press began on it; in pressed_outside the finger slides onto the button and
// must not select it.
TEST_P(MenuGestureTest, FiresOnReleaseInsideTheItemOnly) {
    const GestureCase& c = GetParam();
    MenuItem* item = addButton(*addMenu(*scene_), "ok");
    for (const Step& step : c.steps) {
        if (step.phase == Phase::Began) dispatcher().touchBegan(step.at);
        if (step.phase == Phase::Moved) dispatcher().touchMoved(step.at);
        if (step.phase == Phase::Ended) dispatcher().touchEnded(step.at);
        EXPECT_TRUE(showsSelected(*item, step.selectedAfter)) << "after the step at y " << step.at.y;
    }
    // The whole journal is compared, so firing twice fails just as not firing does.
    EXPECT_EQ(journal, c.fires ? Journal{"ok"} : Journal{});
}

// The titles become test name suffixes, so they must be unique and hold only letters, digits and
// underscores. The case released_outside has no move before its release: the release point itself
// has to cancel the tap.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuGestureTest,
    ::testing::Values(
        GestureCase{"tap", {{Phase::Began, kInside, true}, {Phase::Ended, kInside, false}}, true},
        GestureCase{"moved_within",
                    {{Phase::Began, kInside, true},
                     {Phase::Moved, kInsideCorner, true},
                     {Phase::Ended, kInsideCorner, false}},
                    true},
        GestureCase{
            "released_outside", {{Phase::Began, kInside, true}, {Phase::Ended, kOutside, false}}, false},
        GestureCase{
            "slid_off",
            {{Phase::Began, kInside, true}, {Phase::Moved, kOutside, false}, {Phase::Ended, kOutside, false}},
            false},
        GestureCase{"slid_off_and_back",
                    {{Phase::Began, kInside, true},
                     {Phase::Moved, kOutside, false},
                     {Phase::Moved, kInside, true},
                     {Phase::Ended, kInside, false}},
                    true},
        GestureCase{
            "pressed_outside",
            {{Phase::Began, kOutside, false}, {Phase::Moved, kInside, false}, {Phase::Ended, kInside, false}},
            false}),
    [](const auto& info) { return std::string(info.param.title); });

struct TravelCase {
    const char* title;
    Vec2 moved;  // from the touch's start to its release, with one move between
    bool inScrollView;
    bool fires;
};

void PrintTo(const TravelCase& c, std::ostream* os) { *os << c.title; }

class MenuTravelTest : public MenuTest, public ::testing::WithParamInterface<TravelCase> {};

// In a list a finger that travelled was scrolling, not tapping, even where
// the list could not move: here it is short, does not bounce and scrolls
// only up and down. Every release point still lies on the button.
TEST_P(MenuTravelTest, InAScrollViewOnlyATapThatStaysWithinTenPointsFires) {
    const TravelCase& c = GetParam();
    Node* holder = scene_;
    if (c.inScrollView) {
        auto container = Node::create();
        // Exactly as large as the view, which leaves no distance to scroll and keeps the button
        // under the same touch points as without a list.
        container->setContentSize(Size(768, 1024));
        auto list = engine::ScrollView::create(Size(768, 1024), std::move(container));
        list->setDirection(engine::ScrollView::Direction::Vertical);
        list->setBounceable(false);
        // The menu must hang from the container, not from the list. The list owns the container
        // and the scene owns the list, so the pointer is fetched after the move.
        holder = scene_->addChild(std::move(list))->container();
    }
    addButton(*addMenu(*holder), "ok");

    dispatcher().touchBegan(kInside);
    dispatcher().touchMoved(kInside + c.moved);
    // The farthest release, 40 to the right, is at x 424, still short of 434. Only the distance
    // travelled can make a case fail to fire.
    dispatcher().touchEnded(kInside + c.moved);
    EXPECT_EQ(journal, c.fires ? Journal{"ok"} : Journal{});
}

// Distance counts in a straight line: (6, 8) is √(36 + 64) = 10 and still fires, although the two
// parts add up to 14. The limit is inclusive, so 10 fires and 11 does not, along either axis. The
// outside cases repeat the sideways distances to show that the limit belongs to the scroll view.
INSTANTIATE_TEST_SUITE_P(Cases, MenuTravelTest,
                         ::testing::Values(TravelCase{"still_in_list", Vec2(0, 0), true, true},
                                           TravelCase{"ten_in_list", Vec2(10, 0), true, true},
                                           TravelCase{"ten_diagonally_in_list", Vec2(6, 8), true, true},
                                           TravelCase{"eleven_in_list", Vec2(11, 0), true, false},
                                           TravelCase{"forty_in_list", Vec2(40, 0), true, false},
                                           TravelCase{"eleven_along_the_list", Vec2(0, 11), true, false},
                                           TravelCase{"still_outside", Vec2(0, 0), false, true},
                                           TravelCase{"ten_outside", Vec2(10, 0), false, true},
                                           TravelCase{"eleven_outside", Vec2(11, 0), false, true},
                                           TravelCase{"forty_outside", Vec2(40, 0), false, true}),
                         [](const auto& info) { return std::string(info.param.title); });

// A second finger is not the menu's while the first is down.
TEST_F(MenuTest, TracksOneTouchAtATime) {
    Menu* menu = addMenu(*scene_);
    MenuItem* left = addButton(*menu, "left", Vec2(-100, 0));
    MenuItem* right = addButton(*menu, "right", Vec2(100, 0));
    // The menu's x of 384 minus and plus 100: the centres of the two buttons, which cover x
    // 234…334 and 434…534 and do not touch.
    constexpr Vec2 kLeft(284, 512), kRight(484, 512);

    dispatcher().touchBegan(kLeft, 0);
    dispatcher().touchBegan(kRight, 1);
    // Nothing claimed the second finger, so it does not count as down. Its release, sent before
    // the first finger's, must neither fire "right" nor end the press on "left".
    EXPECT_FALSE(dispatcher().isTouchDown(1));
    EXPECT_TRUE(showsSelected(*left, true));
    EXPECT_TRUE(showsSelected(*right, false));
    dispatcher().touchEnded(kRight, 1);
    dispatcher().touchEnded(kLeft, 0);
    EXPECT_EQ(journal, (Journal{"left"}));

    tap(kRight);  // free again
    EXPECT_EQ(journal, (Journal{"left", "right"}));
}

// The buttons share x 384…434. At equal z the one added later is on top and takes the first tap;
// raising the earlier one to z 1 turns this round for the second.
TEST_F(MenuTest, TheItemDrawnOnTopTakesAnOverlappingTouch) {
    Menu* menu = addMenu(*scene_);
    addButton(*menu, "under");
    addButton(*menu, "over", Vec2(50, 0));
    tap(kInsideCorner);  // inside both
    // Read before any z changes, while the first child is still the first button added. The cast
    // holds because this menu contains nothing but items from addButton.
    MenuItem* under = static_cast<MenuItem*>(menu->children().front().get());
    under->setLocalZOrder(1);
    tap(kInsideCorner);
    EXPECT_EQ(journal, (Journal{"over", "under"}));
}

struct DeafCase {
    const char* title;
    // A plain function pointer is enough because the lambdas in the cases capture nothing. Each is
    // handed all three levels and changes one of them.
    void (*silence)(Node& holder, Menu& menu, MenuItem& item);
};

void PrintTo(const DeafCase& c, std::ostream* os) { *os << c.title; }

class MenuDeafTest : public MenuTest, public ::testing::WithParamInterface<DeafCase> {};

TEST_P(MenuDeafTest, TakesNoTouch) {
    // An extra node between scene and menu, so that a case can hide an ancestor of the menu
    // without hiding the scene.
    Node* holder = scene_->addChild(Node::create());
    Menu* menu = addMenu(*holder);
    MenuItem* item = addButton(*menu, "ok");
    // Applied once the tree is complete and running, so the change has to reach a menu that is
    // already live.
    GetParam().silence(*holder, *menu, *item);

    dispatcher().touchBegan(kInside);
    EXPECT_FALSE(dispatcher().isTouchDown());
    EXPECT_FALSE(item->isSelected());
    // A release whose press was refused must not fire the item either.
    dispatcher().touchEnded(kInside);
    EXPECT_TRUE(journal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuDeafTest,
    ::testing::Values(DeafCase{"disabled_item", [](Node&, Menu&, MenuItem& i) { i.setEnabled(false); }},
                      DeafCase{"invisible_item", [](Node&, Menu&, MenuItem& i) { i.setVisible(false); }},
                      DeafCase{"disabled_menu", [](Node&, Menu& m, MenuItem&) { m.setEnabled(false); }},
                      DeafCase{"invisible_menu", [](Node&, Menu& m, MenuItem&) { m.setVisible(false); }},
                      DeafCase{"invisible_parent", [](Node& h, Menu&, MenuItem&) { h.setVisible(false); }}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(MenuTest, ADisabledItemShowsItsDisabledPicture) {
    MenuItem* item = addButton(*addMenu(*scene_), "ok");
    // Selected first, so that disabling has a selection to clear.
    item->setSelected(true);
    item->setEnabled(false);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->disabledImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    EXPECT_FALSE(item->selectedImage()->isVisible());
    item->activate();  // not even when asked directly
    EXPECT_TRUE(journal.empty());
    // Enabling brings back the plain picture; the selection held before disabling is not restored.
    item->setEnabled(true);
    EXPECT_TRUE(showsSelected(*item, false));
}

TEST_F(MenuTest, AlignsItemsLeftToRightAroundItsOrigin) {
    Menu* menu = addMenu(*scene_);
    addButton(*menu, "a");
    addButton(*menu, "b")->setScale(0.5f);  // 50 wide
    // Any node can serve as the picture, and the selected and disabled ones may be null. The item
    // is as wide as its normal picture, 30.
    auto narrow = Node::create();
    narrow->setContentSize(Size(30, 10));
    menu->addItem(MenuItem::create(std::move(narrow), nullptr, nullptr, nullptr));

    // 100 + 10 + 50 + 10 + 30 = 200 wide, from -100 to 100.
    menu->alignItemsHorizontally(10);
    std::vector<float> left, right;
    for (const auto& child : menu->children()) {
        left.push_back(child->boundingBox().minX());
        right.push_back(child->boundingBox().maxX());
        EXPECT_FLOAT_EQ(child->position().y, 0);
    }
    // Each left edge is the previous right edge plus the gap: 0 + 10 = 10 and 60 + 10 = 70. The
    // scaled button counts with the 50 it shows, not its unscaled 100.
    EXPECT_EQ(left, (std::vector<float>{-100, 10, 70}));
    EXPECT_EQ(right, (std::vector<float>{0, 60, 100}));
}

// The common case: the dialog's close button removes the dialog, which owns
// the menu that is still delivering the touch. Run under AddressSanitizer.
TEST_F(MenuTest, ACallbackMayRemoveItsOwnDialog) {
    Node* dialog = scene_->addChild(testing_support::ProbeNode::create("dialog", journal));
    Menu* menu = addMenu(*dialog);
    MenuItem* close = addButton(*menu, "close");
    close->setCallback([this](Node* sender) {
        journal.push_back("close");
        // The sender's parent is the menu and the menu's parent is the dialog, so the whole dialog
        // goes while its own button is still calling back.
        sender->parent()->parent()->removeFromParent();
        EXPECT_FALSE(sender->isRunning());  // the sender is still there to be read
    });
    addButton(*menu, "other", Vec2(0, -100));

    tap(kInside);
    // The exit is noted before the tap returns, but there is no "dialog~" yet: the probe notes
    // that on destruction, which waits for the end of the frame.
    EXPECT_EQ(journal, (Journal{"dialog+enter", "close", "dialog-exit"}));
    EXPECT_EQ(scene_->childCount(), 0u);
    director().frame(0);
    EXPECT_EQ(journal.back(), "dialog~");
    tap(kInside);  // nothing is left to hear it
    EXPECT_EQ(journal.back(), "dialog~");
}

// A scene pushed over a pressed button: the release does not fire the
// covered button, and the button works again once it is uncovered.
TEST_F(MenuTest, APressedMenuThatIsCoveredForgetsItsTouch) {
    MenuItem* item = addButton(*addMenu(*scene_), "ok");
    dispatcher().touchBegan(kInside);
    // The push takes effect in applySceneChanges(), called by hand as no frame is run here. The
    // release then arrives with the new scene on top.
    director().push(engine::Scene::create());
    director().applySceneChanges();
    dispatcher().touchEnded(kInside);
    EXPECT_TRUE(journal.empty());

    director().pop();
    director().applySceneChanges();
    // The highlight must be gone as well, or the uncovered button would look pressed with no
    // finger on it.
    EXPECT_TRUE(showsSelected(*item, false));
    tap(kInside);
    EXPECT_EQ(journal, (Journal{"ok"}));
}

}  // namespace
