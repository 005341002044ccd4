/*
 * Checks the boxes that interrupt the player: the connection error and an action's notice. Both
 * become direct children of the scene, whichever layer raised them, so the fixture finds them by
 * walking the scene's children. A connection error is refused while another is up, whereas a new
 * notice replaces the old one. Taps and the back key are sent in to show that a box holds them
 * back from the layers beneath until it is closed.
 */
#include "ui/MiniDialogLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "util/GameUtilities.h"

#include "client/ui/UiFixture.h"

namespace {

using testing_support::UiTest;

class ConnectionErrorTest : public UiTest {
  protected:
    // Looks at the scene's direct children only, so a match also shows where the box was attached.
    std::vector<MiniDialogLayer*> boxes() const {
        std::vector<MiniDialogLayer*> found;
        for (const auto& child : scene->children()) {
            if (auto* box = dynamic_cast<MiniDialogLayer*>(child.get())) found.push_back(box);
        }
        return found;
    }
};

TEST_F(ConnectionErrorTest, ABurstOfFailuresShowsOneBox) {
    int reloads = 0;
    auto reload = [&reloads] { ++reloads; };
    MiniDialogLayer* box = MiniDialogLayer::showConnectionError(*scene, 13, reload);
    ASSERT_NE(box, nullptr);
    // While the first box is up, further failures return null and add nothing, so a caller must be
    // ready for no box.
    EXPECT_EQ(MiniDialogLayer::showConnectionError(*scene, 13, reload), nullptr);
    EXPECT_EQ(MiniDialogLayer::showConnectionError(*scene, 13, reload), nullptr);
    EXPECT_EQ(boxes(), std::vector<MiniDialogLayer*>{box});
    EXPECT_EQ(box->tag(), 166);
    EXPECT_EQ(box->localZOrder(), MiniDialogLayer::kOverlayZ);
    EXPECT_NE(labelShowing(*box, "Connection Error"), nullptr);
    EXPECT_NE(labelShowing(*box, "Last request to game server failed, We need to reload the game."), nullptr);

    // Closed, it makes way for the next failure's box.
    engine::Sprite* close = spriteOf(*box, "close_btn.png");
    ASSERT_NE(close, nullptr);
    tapOn(*close);
    EXPECT_TRUE(boxes().empty());
    // Closing by the close button does not reload; the callback belongs to the Reload button.
    EXPECT_EQ(reloads, 0);
    EXPECT_NE(MiniDialogLayer::showConnectionError(*scene, 13, reload), nullptr);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ConnectionErrorTest, ReloadRunsTheBoxsOwnCallbackOnceThenCloses) {
    // Declared before the call because the callback captures it by reference and reads it at the
    // tap, after the assignment.
    MiniDialogLayer* box = nullptr;
    // Gets one entry for each run, so a lone true proves both halves: the callback ran once, and
    // the box was still attached at that moment.
    std::vector<bool> shownDuringReload;
    box = MiniDialogLayer::showConnectionError(
        *scene, 13, [&] { shownDuringReload.push_back(box->parent() != nullptr); });
    ASSERT_NE(box, nullptr);
    engine::Label* reload = labelShowing(*box, "Reload");
    ASSERT_NE(reload, nullptr);
    tapOn(*reload);
    EXPECT_EQ(shownDuringReload, std::vector<bool>{true});
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(sent.empty()) << "the box's own reload, not the game's default";
}

// Raised by the village layer while a dialog of the menu layer (above it)
// is open, the box still stands above the dialog, and nothing beneath it
// takes a tap or the back key until it is closed. An action's notice is
// such a box too, one at a time.
TEST_F(ConnectionErrorTest, TheBoxesThatAnswerThePlayerStandAboveEverythingAndTakeEveryTap) {
    engine::Layer* village = scene->addChild(engine::Layer::create(), 0);
    engine::Layer* menu = scene->addChild(engine::Layer::create(), 2);
    int presses = 0;
    auto button = GameUtilities::createButton(
        "Buy", [&presses](engine::Node*) { ++presses; }, engine::Vec2(384, 512));
    auto buttons = engine::Menu::create(std::move(button));
    buttons->setPosition(0, 0);
    menu->addChild(std::move(buttons), 10);

    struct Case {
        const char* name;
        // Held as a function so that each box is raised in its own turn of the loop, after the
        // previous one has closed.
        std::function<MiniDialogLayer*()> raise;
        const char* title;
    };
    const Case cases[] = {
        {"the connection error", [&] { return MiniDialogLayer::showConnectionError(*village, 13); },
         "Connection Error"},
        {"an action's notice", [] { return MiniDialogLayer::showNotice("Not enough gold."); }, "Not Done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniDialogLayer* box = c.raise();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parent(), scene);
        EXPECT_GT(box->localZOrder(), menu->localZOrder());
        EXPECT_NE(labelShowing(*box, c.title), nullptr);
        // One tap in the middle, over the button, and one near the corner: neither presses it or
        // closes the box.
        tap(engine::Vec2(384, 512));
        tap(engine::Vec2(20, 20));
        EXPECT_EQ(presses, 0);
        EXPECT_EQ(box->parent(), scene);
        // The back key closes the box alone.
        engine::KeyEvent back;
        back.key = engine::KeyCode::Back;
        engine::Director::instance().eventDispatcher().keyReleased(back);
        EXPECT_EQ(box->parent(), nullptr);
        // The same tap now gets through, so the zero before was the box's doing and not a dead
        // button.
        tap(engine::Vec2(384, 512));
        EXPECT_EQ(presses, 1);
        presses = 0;
    }

    MiniDialogLayer* first = MiniDialogLayer::showNotice("Not enough gold.");
    MiniDialogLayer* second = MiniDialogLayer::showNotice("Not enough stone.");
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(boxes(), std::vector<MiniDialogLayer*>{second});
    EXPECT_NE(labelShowing(*second, "Not enough stone."), nullptr);
}

}  // namespace
