/*
 * Drives dialogs and small message boxes on the fixture's scene with taps, key releases and
 * request answers, then reads the node tree to see what closed and what got through to the screen
 * beneath. A CountingDialog at z 10 lies over a button at z 1, so one tap shows both who took it
 * and whether the dialog stayed. A closed box is recognised by its null parent, read through a raw
 * pointer that stays usable until the retired nodes are purged. The busy state runs from
 * startAction, through the callback it returns, to the answer passed into that callback.
 */
#include "ui/DialogLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/UiFixture.h"
#include "engine/Audio.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "ui/Labels.h"
#include "ui/MiniDialogLayer.h"
#include "util/GameUtilities.h"

namespace {

using engine::Vec2;
using testing_support::UiTest;

// A dialog that counts the taps that reach the inside of its frame.
class CountingDialog : public DialogLayer {
  public:
    // Counts and does nothing else, so insideTaps equals the number of touches the dialog handed
    // on as falling inside its frame.
    void handleTab(engine::Touch&, engine::Event&) override { ++insideTaps; }
    int insideTaps = 0;
};

class DialogTest : public UiTest {
  protected:
    // The scene owns the dialog and the caller gets a borrowed pointer, good until the dialog is
    // removed and purged. The title check is an EXPECT because a failing ASSERT returns without a
    // value, which does not compile in a function that returns a pointer.
    CountingDialog* openDialog(const std::string& title = "Market Cross") {
        auto dialog = std::make_unique<CountingDialog>();
        EXPECT_TRUE(dialog->initWithTitle(title));
        return scene->addChild(std::move(dialog), 10);
    }

    // A button of the screen beneath the dialog, covering the point.
    engine::MenuItem* buttonBeneath(Vec2 at, int& presses) {
        // The callback holds presses by reference, so the caller's counter must outlive the
        // button.
        auto item = GameUtilities::createButton(
            "Beneath", [&presses](engine::Node*) { ++presses; }, at);
        // Taken before the move, since item is empty once the menu owns the button.
        engine::MenuItem* raw = item.get();
        auto menu = engine::Menu::create(std::move(item));
        // With the menu at the origin, the item's position is also its place in the scene, so a
        // tap at the same point hits it.
        menu->setPosition(0, 0);
        scene->addChild(std::move(menu), 1);
        return raw;
    }
};

// The frame is 520 x 600 centred on the 768 x 1024 screen: x 124..644,
// y 212..812. Its border counts as inside.
TEST_F(DialogTest, TapsInsideTheFrameStayAndTapsOutsideClose) {
    struct Case {
        Vec2 at;
        bool inside;
        const char* where;
    };
    // The bounds come from centring: (768 - 520) / 2 = 124 and (1024 - 600) / 2 = 212, with 520
    // and 600 added for the far edges. Each border is probed on the line and one unit past it, so
    // 644 stays and 645 closes. The close button ends at x 642, so the tap at (644, 812) misses
    // it.
    const Case cases[] = {
        {{384, 512}, true, "centre"},
        {{124, 212}, true, "bottom left corner"},
        {{644, 300}, true, "right border"},
        {{300, 212}, true, "bottom border"},
        {{644, 812}, true, "top right corner, beside the close button"},
        {{123, 512}, false, "left of the frame"},
        {{645, 512}, false, "right of the frame"},
        {{384, 211}, false, "below the frame"},
        {{384, 813}, false, "above the frame"},
        {{10, 1000}, false, "screen corner"},
    };
    for (const Case& c : cases) {
        int beneath = 0;
        buttonBeneath(c.at, beneath);
        CountingDialog* dialog = openDialog();
        tap(c.at);
        EXPECT_EQ(dialog->parent() != nullptr, c.inside) << c.where;
        EXPECT_EQ(dialog->insideTaps, c.inside ? 1 : 0) << c.where;
        // Either way the dialog took the touch: the screen beneath is inert.
        EXPECT_EQ(beneath, 0) << c.where;
        // Clears the scene for the next case while the counter the button refers to still exists.
        // The dialog pointer must not be read after the purge.
        scene->removeAllChildren();
        director().purgeRetired();
    }
}

TEST_F(DialogTest, FrameTitleAndCloseButton) {
    CountingDialog* dialog = openDialog("Store Barn");
    engine::Sprite* frame = spriteOf(*dialog, "dialog.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->worldBoundingBox().origin, Vec2(124, 212));
    EXPECT_EQ(frame->contentSize(), engine::Size(520, 600));

    engine::Label* title = labelShowing(*dialog, "Store Barn");
    ASSERT_NE(title, nullptr);
    // The frame's top is 212 + 600 = 812 and its middle 124 + 260 = 384, so the title hangs from
    // the upper border, centred.
    EXPECT_FLOAT_EQ(title->worldBoundingBox().maxY(), 812);
    EXPECT_FLOAT_EQ(title->worldBoundingBox().midX(), 384);
    EXPECT_EQ(title->localZOrder(), 11);

    engine::Sprite* close = spriteOf(*dialog, "close_btn.png");
    ASSERT_NE(close, nullptr);
    // The picture is a child of the menu item, and the item a child of the menu that carries order
    // 12, one above the title's.
    auto* item = dynamic_cast<engine::MenuItem*>(close->parent());
    ASSERT_NE(item, nullptr);
    // The right edge is at 642, two units inside the frame's border at 644, and the lower edge at
    // 746.
    EXPECT_EQ(item->worldBoundingBox().maxX(), 124 + 518);
    EXPECT_EQ(item->worldBoundingBox().minY(), 812 - 66);
    EXPECT_EQ(item->parent()->localZOrder(), 12);

    tapOn(*item);
    EXPECT_EQ(dialog->parent(), nullptr);
    // The button takes the tap, so it is not counted as one on the frame as well.
    EXPECT_EQ(dialog->insideTaps, 0);
}

TEST_F(DialogTest, BackKeyClosesTheTopmostDialogOnly) {
    CountingDialog* lower = openDialog("Lower");
    CountingDialog* upper = openDialog("Upper");
    int heardBeneath = 0;
    // Stands for the screen's own key handling: it hears the keys that the dialogs let pass.
    auto screenKeys = engine::KeyboardListener::create();
    screenKeys->onReleased = [&heardBeneath](engine::KeyEvent&) { ++heardBeneath; };
    dispatcher().addListener(screenKeys, 1);

    // Enter closes nothing and travels on, which shows that the listener works before the Back
    // checks rely on its silence.
    engine::KeyEvent enter;
    enter.key = engine::KeyCode::Enter;
    dispatcher().keyReleased(enter);
    EXPECT_NE(upper->parent(), nullptr);
    EXPECT_EQ(heardBeneath, 1);

    engine::KeyEvent back;
    back.key = engine::KeyCode::Back;
    dispatcher().keyReleased(back);
    EXPECT_EQ(upper->parent(), nullptr);
    EXPECT_NE(lower->parent(), nullptr);
    EXPECT_EQ(heardBeneath, 1);

    // The lower dialog is now the topmost, so the same event closes it, and the count is still the
    // 1 left by Enter.
    dispatcher().keyReleased(back);
    EXPECT_EQ(lower->parent(), nullptr);
    EXPECT_EQ(heardBeneath, 1);
}

TEST_F(DialogTest, BusyStateTwiceLeavesOneWaitLabel) {
    // Emptied before the dialog opens, because the whole log is compared below: a sound played on
    // opening would fail the test.
    engine::Audio::instance().clearLog();
    CountingDialog* dialog = openDialog();
    auto actions = engine::Menu::create();
    actions->addItem(GameUtilities::createButton("Upgrade", {}, Vec2(300, 300)));
    actions->addItem(GameUtilities::createButton("Sell", {}, Vec2(460, 300)));
    // Tag 150 marks what the busy state clears away. The wait label carries it too, so a second
    // startAction leaves one label rather than two.
    dialog->addChild(std::move(actions), 11, 150);
    dialog->addChild(createDarkLabel("Costs", 26, Vec2(384, 400), 150), 11);
    // The menu and the label just added are the two tagged children. The rest belongs to the
    // dialog itself and has to survive both starts.
    size_t untagged = dialog->childCount() - 2;

    dialog->startAction();
    dialog->startAction();

    std::vector<engine::Node*> tagged;
    for (const auto& child : dialog->children()) {
        if (child->tag() == 150) tagged.push_back(child.get());
    }
    ASSERT_EQ(tagged.size(), 1u);
    auto* wait = dynamic_cast<engine::Label*>(tagged[0]);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->text(), "Wait a Moment...");
    // 512 - 270 = 242, which is 30 above the frame's lower border at 212.
    EXPECT_EQ(wait->position(), Vec2(384, 512 - 270));
    EXPECT_EQ(wait->textColor(), engine::Color(46, 21, 7, 250));
    EXPECT_EQ(dialog->childCount(), untagged + 1);
    EXPECT_EQ(labelsShowing(*scene, "Upgrade").size(), 0u);

    std::string click = engine::FileUtils::instance().fullPathFor("click.mp3");
    ASSERT_FALSE(click.empty());
    const engine::Audio::PlayedEffect once{click, false, 1, 0, 1};
    // Two starts give two clicks, although the label is there once.
    EXPECT_EQ(engine::Audio::instance().playedLog(), (std::vector<engine::Audio::PlayedEffect>{once, once}));

    // A busy dialog still closes.
    tap(Vec2(20, 20));
    EXPECT_EQ(dialog->parent(), nullptr);
}

// Action buttons also sit inside list rows (a table's row carries its own
// menu) and in menus that are not tagged themselves; the busy state takes
// every one of them, so that a second tap cannot send a second order.
TEST_F(DialogTest, BusyStateTakesActionButtonsInsideRowsAndUntaggedMenus) {
    CountingDialog* dialog = openDialog();
    int presses = 0;
    auto count = [&presses](engine::Node*) { ++presses; };
    auto loose = engine::Menu::create(GameUtilities::createButton("Send", count, Vec2(384, 300)));
    loose->setPosition(0, 0);
    dialog->addChild(std::move(loose), 11);

    std::vector<std::unique_ptr<engine::Node>> rows;
    auto row = engine::Node::create();
    row->setContentSize(engine::Size(518, 94));
    auto rowMenu = engine::Menu::create(GameUtilities::createButton("Return", count, Vec2(400, 47)));
    rowMenu->setPosition(0, 0);
    row->addChild(std::move(rowMenu));
    rows.push_back(std::move(row));
    dialog->addChild(GameUtilities::createTable(std::move(rows), engine::Size(520, 300), Vec2(124, 450)), 11);
    // Both buttons have to be on show first, or the zero counts after startAction would prove
    // nothing.
    ASSERT_EQ(labelsShowing(*scene, "Send").size(), 1u);
    ASSERT_EQ(labelsShowing(*scene, "Return").size(), 1u);

    dialog->startAction();
    EXPECT_EQ(labelsShowing(*scene, "Send").size(), 0u);
    EXPECT_EQ(labelsShowing(*scene, "Return").size(), 0u);
    EXPECT_EQ(labelsShowing(*scene, "Wait a Moment...").size(), 1u);
    // The spot where Send stood is inside the frame, so this tap does not close the dialog and
    // would press the button if it still worked.
    tap(Vec2(384, 300));
    EXPECT_EQ(presses, 0);
}

// What the answer to the dialog's own request does to its busy state: a
// refusal or a failure gives the buttons back where they were, working, with
// whatever was typed untouched; an answer that was taken leaves the dialog
// busy (the screen rebuilds, or the dialog closes itself). An answer that
// comes after the dialog has gone finds nothing to do.
TEST_F(DialogTest, TheAnswerToItsOwnRequestEndsTheBusyStateUnlessItWasTaken) {
    struct Case {
        const char* name;
        RequestOutcome::Kind kind;
        bool buttonsBack;
    };
    const Case cases[] = {
        {"refused", RequestOutcome::Kind::Refused, true},
        {"failed", RequestOutcome::Kind::Failed, true},
        {"taken", RequestOutcome::Kind::Done, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingDialog* dialog = openDialog();
        int presses = 0;
        auto row = engine::Node::create();
        auto rowMenu = engine::Menu::create(GameUtilities::createButton(
            "Send", [&presses](engine::Node*) { ++presses; }, Vec2(384, 300)));
        rowMenu->setPosition(0, 0);
        row->addChild(std::move(rowMenu));
        dialog->addChild(std::move(row), 11);
        auto input = GameUtilities::createInput("Dear Bran", Vec2(384, 600), Vec2(0.5f, 0.5f), 25);
        // The pointer is read again after the answer, so the field has to be the same node
        // throughout and not a rebuilt copy.
        engine::EditBox* typed = dialog->addChild(std::move(input), 11);

        OnAnswer answered = dialog->startAction();
        EXPECT_TRUE(dialog->isBusy());
        answered({c.kind, "Not enough stone."});
        EXPECT_EQ(dialog->isBusy(), !c.buttonsBack);
        EXPECT_EQ(labelsShowing(*scene, "Send").size(), c.buttonsBack ? 1u : 0u);
        EXPECT_EQ(labelsShowing(*scene, "Wait a Moment...").size(), c.buttonsBack ? 0u : 1u);
        EXPECT_EQ(typed->text(), "Dear Bran");
        // Taps the button's old place: a restored Send must fire once, and a dialog that is still
        // busy must swallow the tap.
        tap(Vec2(384, 300));
        EXPECT_EQ(presses, c.buttonsBack ? 1 : 0);

        // Busy again, then gone before its answer.
        if (c.buttonsBack) answered = dialog->startAction();
        // The purge drops the removed dialog, so the late answer finds none and the callback must
        // not reach for it. In the taken case no new action was started, so the same callback is
        // called a second time.
        dialog->closeDialog(nullptr);
        engine::Director::instance().purgeRetired();
        answered({RequestOutcome::Kind::Refused, ""});
    }
}

class MiniDialogTest : public UiTest {};

TEST_F(MiniDialogTest, OnlyTheExactConnectionErrorTitleGetsReload) {
    // Near misses in case or a trailing space get no Reload, since the whole title has to match.
    // The message is the same for each row, so the title alone makes the difference.
    const std::pair<const char*, bool> titles[] = {
        {"Connection Error", true},
        {"Connection error", false},
        {"Connection Error ", false},
        {"Reports", false},
        {"", false},
    };
    for (const auto& [title, reloads] : titles) {
        // The box is inspected without being added to a scene; its labels and pictures are there
        // as soon as it is created.
        auto box = MiniDialogLayer::createDialog(title, "Last request to game server failed.");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(labelShowing(*box, "Reload") != nullptr, reloads) << '"' << title << '"';
        EXPECT_NE(spriteOf(*box, "close_btn.png"), nullptr);
        EXPECT_NE(spriteOf(*box, "minidialog.png"), nullptr);
    }
}

TEST_F(MiniDialogTest, ReloadAsksForThePlayersStateAndCloses) {
    // The player's number ends the requested path: 12 gives game/player/12.
    registerAs(12);
    // No reload callback is passed, so the button falls back on asking for the player's state.
    MiniDialogLayer* box = scene->addChild(
        MiniDialogLayer::createDialog("Connection Error",
                                      "Last request to game server failed, We need to reload the game."),
        13);
    engine::Label* reload = labelShowing(*box, "Reload");
    ASSERT_NE(reload, nullptr);
    tapOn(*reload);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastPath(), "game/player/12");
    EXPECT_EQ(box->parent(), nullptr);
}

TEST_F(MiniDialogTest, TouchesReachTheScreenBeneath) {
    int presses = 0;
    auto menu = engine::Menu::create();
    // One button under the box's text, one beside the box.
    for (Vec2 at : {Vec2(384, 480), Vec2(384, 900)})
        menu->addItem(GameUtilities::createButton(
            "Beneath", [&presses](engine::Node*) { ++presses; }, at));
    menu->setPosition(0, 0);
    scene->addChild(std::move(menu), 1);
    MiniDialogLayer* box = scene->addChild(
        MiniDialogLayer::createDialog("Reports", "You Don't have any reports right now."), 13);

    // Both taps press their button and the box stays, unlike a DialogLayer, which takes the touch
    // and closes when it lands outside the frame.
    tap(Vec2(384, 480));
    tap(Vec2(384, 900));
    EXPECT_EQ(presses, 2);
    EXPECT_NE(box->parent(), nullptr);
}

TEST_F(MiniDialogTest, ClosingABoxThatIsNotRunningDoesNothing) {
    // The holder is not part of the running scene, so closeDialog leaves the box attached. The
    // second box, placed in the scene, shows that one which is running does close.
    auto holder = engine::Node::create();
    MiniDialogLayer* box = holder->addChild(MiniDialogLayer::createDialog("Messages", "Nothing here."));
    box->closeDialog(nullptr);
    EXPECT_EQ(box->parent(), holder.get());

    MiniDialogLayer* running = scene->addChild(MiniDialogLayer::createDialog("Messages", "Nothing here."));
    engine::Sprite* close = spriteOf(*running, "close_btn.png");
    ASSERT_NE(close, nullptr);
    tapOn(*close);
    EXPECT_EQ(running->parent(), nullptr);
}

}  // namespace
