#pragma once
// The base of every modal window of the game: a full-screen layer that
// draws a 520 x 600 parchment frame centred on the screen, with a title along
// its top edge and a close button in its top right corner. It takes every
// touch so that the screen beneath stays inert: a tap outside the frame
// closes the dialog, one inside goes to handleTab. The back key closes the
// topmost dialog.
//
// While a server request that the dialog started is under way, the dialog is
// busy (startAction): its action buttons (tag 150) give way to "Wait a
// Moment...". An answer that was taken normally makes the screen rebuild
// itself, and the rebuild takes the busy dialog away (idle dialogs stay
// open through it). One that was refused or failed ends the busy state
// (endAction): the buttons come back, and whatever the player typed is
// still there to mend and send again.
//
// Subclasses add their content relative to frameLeft and frameTop (or the
// centre): pictures at z-order 1, ordinary content 2, texts and menus 11. A
// subclass's createDialog(...) stores its arguments, runs its init (which
// calls initWithTitle first) and returns null when that fails.

#include <memory>
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "ui/DialogKit.h"
#include "util/Lifetime.h"
#include "util/RequestOutcome.h"

class DialogLayer : public engine::Layer {
  public:
    // The frame's size, as the dialog kit lays every frame out.
    static constexpr float kFrameWidth = ui::DialogFrame::kWidth;
    static constexpr float kFrameHeight = ui::DialogFrame::kHeight;
    // The name of the busy state's "Wait a Moment...".
    static constexpr const char* kWaitName = "waitLabel";

    // The first call of every subclass's init; false only when the layer
    // itself cannot be set up.
    virtual bool initWithTitle(const std::string& title);

    // Removes the dialog from its parent (it lives on until the end of the
    // frame, so a button of the dialog may call this).
    void closeDialog(engine::Node* sender);
    // Enters the busy state: plays "click.mp3", removes every node tagged
    // 150 below the dialog (its own action menu, and action buttons inside
    // list rows or untagged menus) and shows "Wait a Moment..." (itself
    // tagged 150, so that a second call leaves one label). The buttons are
    // kept aside. Returns what the request should be sent with: it ends the
    // busy state when the request is refused or fails (and the dialog still
    // exists), and tells actionAnswered.
    OnAnswer startAction();
    // Leaves the busy state: the buttons come back, "Wait a Moment..." goes.
    void endAction();
    bool isBusy() const { return !keptActions_.empty() || busy_; }
    // For a dialog that sends an order and shows no busy state (a boost, a
    // purchase, an invitation): returns what the request should be sent
    // with. The order's answer normally comes as the update that rebuilds
    // the screen, and that rebuild takes the dialog away, as it does a busy
    // one; a refusal or a failure keeps it open again.
    OnAnswer sendOrder();
    // Whether a screen's rebuild in place takes the dialog away: it is busy,
    // or it has sent an order whose answer has not said no.
    bool goesWithRebuild() const { return isBusy() || orderSent_; }

    // Input handlers, registered by initWithTitle.
    virtual bool onTouchBegan(engine::Touch& touch, engine::Event& event);
    virtual void onKeyReleased(engine::KeyEvent& event);
    // A touch inside the frame (its border included) that nothing inside
    // took first.
    virtual void handleTab(engine::Touch& touch, engine::Event& event);

    // Whether the point, in design space, lies within the frame or on its
    // border.
    bool isInsideFrame(engine::Vec2 point) const;

    // For a screen that rebuilds itself in place when new state arrives:
    // removes every child of `screen` but the windows the player has open,
    // which stay as they are, with what was typed into them, their focus
    // and their listeners. Those are every dialog but the ones that go with
    // the rebuild (goesWithRebuild), and every message box (MiniDialogLayer).
    // A dialog that has sent an order goes, as it did with the screen it was
    // on: the answer it waits for is normally the very state that rebuilds
    // the screen.
    static void removeAllButOpenDialogs(engine::Node& screen);

    // The close button every dialog frame carries: "close_btn.png" with its
    // top right corner near the frame's, alone in a menu at z-order 12.
    static void addCloseButton(engine::Node& dialog, float frameLeft, float frameTop,
                               engine::MenuItem::Callback close);

  protected:
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    float frameLeft = 0;
    float frameTop = 0;
    float centerX = 0;
    float centerY = 0;
    std::shared_ptr<engine::TouchListener> touchListener;

    // What a dialog does once its own request has been answered; by
    // default it leaves the busy state unless the answer was taken (the
    // screen then rebuilds, or the dialog closes itself).
    virtual void actionAnswered(const RequestOutcome& outcome);

  private:
    void addListeners();

    // An action button taken out of the tree while the dialog is busy, and
    // where it goes back.
    struct KeptAction {
        engine::Node* parent;
        int z;
        std::unique_ptr<engine::Node> node;
    };
    std::vector<KeptAction> keptActions_;
    bool busy_ = false;
    bool orderSent_ = false;
    // Lives as long as the dialog: a request's answer that comes after the
    // dialog has gone finds it expired.
    Lifetime lifetime_;
};
