/*
 * Checks the connection error box: while one is open in the scene, further failures add no second,
 * and once it is closed the next failure gets a new one. Its Reload button runs the callback given
 * with the box and then closes it.
 */
#include "ui/MiniDialogLayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/ui/UiFixture.h"

namespace {

using testing_support::UiTest;

class ConnectionErrorTest : public UiTest {
  protected:
    // Looks at the scene's direct children alone. The scene keeps ownership of the boxes returned.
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
    // Null means that a box is already open, so a caller must not use the result unchecked.
    EXPECT_EQ(MiniDialogLayer::showConnectionError(*scene, 13, reload), nullptr);
    EXPECT_EQ(MiniDialogLayer::showConnectionError(*scene, 13, reload), nullptr);
    EXPECT_EQ(boxes(), std::vector<MiniDialogLayer*>{box});
    EXPECT_EQ(box->tag(), 166);
    EXPECT_EQ(box->localZOrder(), 13);
    EXPECT_NE(labelShowing(*box, "Connection Error"), nullptr);
    EXPECT_NE(labelShowing(*box, "Last request to game server failed, We need to reload the game."), nullptr);

    // Closed, it makes way for the next failure's box.
    engine::Sprite* close = spriteOf(*box, "close_btn.png");
    ASSERT_NE(close, nullptr);
    tapOn(*close);
    EXPECT_TRUE(boxes().empty());
    // Closing the box is not a reload.
    EXPECT_EQ(reloads, 0);
    EXPECT_NE(MiniDialogLayer::showConnectionError(*scene, 13, reload), nullptr);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ConnectionErrorTest, ReloadRunsTheBoxsOwnCallbackOnceThenCloses) {
    // Declared ahead and captured by reference, because the callback is handed over before the
    // call returns the box.
    MiniDialogLayer* box = nullptr;
    std::vector<bool> shownDuringReload;
    box = MiniDialogLayer::showConnectionError(
        *scene, 13, [&] { shownDuringReload.push_back(box->parent() != nullptr); });
    ASSERT_NE(box, nullptr);
    engine::Label* reload = labelShowing(*box, "Reload");
    ASSERT_NE(reload, nullptr);
    tapOn(*reload);
    // A single true: the callback ran once, while the box still had its parent.
    EXPECT_EQ(shownDuringReload, std::vector<bool>{true});
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(sent.empty()) << "the box's own reload, not the game's default";
}

}  // namespace
