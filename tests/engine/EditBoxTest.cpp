// Edit boxes through dispatched touches, keys and typed text: the maximum in
// letters, caret editing, pasting, focus and the end of editing, invalid
// UTF-8, wrapping and scrolling; and the nine-patch the boxes are drawn on.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/Clipboard.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"

namespace {

using engine::Color;
using engine::EditBox;
using engine::KeyCode;
using engine::NinePatch;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::Vec2;
using testing_support::kSans;
using testing_support::sameColor;

// The height decides the kind of box: 48 points gives a single line, 300 gives a wrapping box.
constexpr Size kLine(460, 48);
constexpr Size kArea(460, 300);
// The middle of the 768 × 1024 design space.
constexpr Vec2 kCentre(384, 512);
// Text and caret are blue so that pixel checks can tell them from the grey background frame.
constexpr Color kBlue(0, 0, 255);
constexpr Color kBlack(0, 0, 0);
constexpr Color kGreen(0, 200, 0);

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A key press or typed text, for scripted edits.
struct Step {
    // The key is ignored when typed is not empty; run() looks at typed first.
    KeyCode key = KeyCode::Unknown;
    std::string typed;
    bool ctrl = false;
};
Step key(KeyCode code, bool ctrl = false) { return Step{code, "", ctrl}; }
// An empty string here would be sent as a press of the Unknown key, so callers must pass some
// text.
Step text(std::string typed) { return Step{KeyCode::Unknown, std::move(typed), false}; }

// Drives edit boxes through the event dispatcher, the way real input arrives, so focus and
// listener order are tested along with the editing itself.
class EditBoxTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scene_ = &runScene();
        // The clipboard is a shared instance; emptying it keeps one test's paste out of the next.
        engine::Clipboard::instance().setText("");
    }

    EditBox* addBox(Size size = kLine, Vec2 at = kCentre, int maxLength = 0) {
        auto box = EditBox::create(size, testing_support::solidFrame(30, 30, 0xffe0e0e0, "text_input.png"));
        box->setFont(kSans, 26);
        box->setFontColor(kBlue);
        box->setMaxLength(maxLength);
        box->setPosition(at);
        // The scene takes ownership and hands back a plain pointer, which must not be used once
        // the box has been removed and destroyed.
        return scene_->addChild(std::move(box));
    }

    engine::EventDispatcher& dispatcher() { return director_().eventDispatcher(); }
    void tap(Vec2 at) {
        dispatcher().touchBegan(at);
        dispatcher().touchEnded(at);
    }
    // The point (20, 20) is in the box's own space and lies inside both kLine and kArea. Touches
    // are given in world space, hence the conversion.
    void tapOn(EditBox* box) { tap(box->convertToWorldSpace(Vec2(20, 20))); }
    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (!step.typed.empty()) {
                // The whole string goes in as one text event, so a step counts as one change
                // however many letters it holds.
                dispatcher().textInput(step.typed);
                continue;
            }
            engine::KeyEvent event;
            event.key = step.key;
            // A paste is sent as the V key with this flag set, not as typed text.
            event.ctrl = step.ctrl;
            dispatcher().keyPressed(event);
            dispatcher().keyReleased(event);
        }
    }
    // An edit box that is being edited, with the given text typed into it.
    EditBox* editing(const std::string& typed, Size size = kLine, int maxLength = 0) {
        EditBox* box = addBox(size, kCentre, maxLength);
        tapOn(box);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(box->isEditing());
        if (!typed.empty()) run({text(typed)});
        return box;
    }

    engine::Scene* scene_ = nullptr;
};

TEST_F(EditBoxTest, MaximumLengthCountsLettersNotBytes) {
    struct Case {
        const char* what;
        int maxLength;
        // Receives a box that is already being edited, with maxLength applied and no text in it.
        std::function<void(EditBox*)> act;
        std::string kept;
    };
    // Letters of two, three and four bytes, so that a limit counted in bytes gives a different
    // result from one counted in letters.
    const std::string e = "\xc3\xa9";         // é, two bytes
    const std::string euro = "\xe2\x82\xac";  // three bytes
    const std::string smile = "\xf0\x9f\x98\x80";
    std::vector<Case> cases = {
        {"25 letters fit, the 26th is refused", 25,
         [&](EditBox*) {
             // Sent as 26 separate events, to test the limit between events; the next case tests
             // it inside one event.
             for (int i = 0; i < 26; ++i) run({text(e)});
         },
         repeat(e, 25)},
        {"typing 30 at once keeps 25", 25, [&](EditBox*) { run({text(repeat(e, 30))}); }, repeat(e, 25)},
        {"pasting 30 keeps 25", 25,
         [&](EditBox*) {
             engine::Clipboard::instance().setText(repeat(e, 30));
             run({key(KeyCode::V, true)});
         },
         repeat(e, 25)},
        {"a paste fills only the room left", 25,
         [&](EditBox*) {
             engine::Clipboard::instance().setText(repeat(e, 8));
             // The 20 letters typed leave room for 5, so 5 of the 8 pasted letters go in.
             run({text(repeat("a", 20)), key(KeyCode::V, true)});
         },
         repeat("a", 20) + repeat(e, 5)},
        {"four-byte letters count once", 3, [&](EditBox*) { run({text(repeat(smile, 4))}); },
         repeat(smile, 3)},
        {"0 means no limit", 0, [&](EditBox*) { run({text(repeat(e, 30))}); }, repeat(e, 30)},
        {"negative means no limit", -1, [&](EditBox*) { run({text(repeat(e, 30))}); }, repeat(e, 30)},
        {"mixed text is cut after the last whole letter that fits", 4,
         [&](EditBox*) {
             // Two letters are typed, leaving room for two of the four pasted. The result is 4
             // letters in 10 bytes, with the four-byte one intact.
             engine::Clipboard::instance().setText(e + smile + "b" + euro);
             run({text("a" + euro), key(KeyCode::V, true)});
         },
         "a" + euro + e + smile},
        {"one short of the maximum takes one four-byte letter", 3,
         [&](EditBox*) {
             // One place is left and two letters arrive together: the first fits, the second is
             // dropped.
             run({text("ab"), text(smile + smile)});
         },
         "ab" + smile},
        {"at the maximum nothing more goes in", 3,
         [&](EditBox*) {
             engine::Clipboard::instance().setText("x");
             run({text(repeat(euro, 3)), text("a"), key(KeyCode::V, true)});
         },
         repeat(euro, 3)},
        // A name saved before the maximum was lowered must show whole.
        {"text set by code is kept whole and takes no more", 3,
         [&](EditBox* box) {
             // setText() does not apply the maximum: 5 letters stay in a box that allows 3.
             box->setText(repeat(euro, 4) + e);
             engine::Clipboard::instance().setText("x");
             run({text("a"), key(KeyCode::V, true)});
         },
         repeat(euro, 4) + e},
        {"backspace still works past the maximum, then typing fills the room", 3,
         [&](EditBox* box) {
             box->setText(repeat(euro, 4) + e);
             // Three backspaces take 5 letters down to 2, so one place opens and "x" goes in while
             // "y" is refused.
             run({key(KeyCode::Backspace), key(KeyCode::Backspace), key(KeyCode::Backspace), text("xy")});
         },
         repeat(euro, 2) + "x"},
        {"a lower maximum keeps the text and takes no more", 0,
         [&](EditBox* box) {
             run({text(repeat(e, 30))});
             // Lowering the maximum below the current 30 letters cuts nothing off; it just blocks
             // further typing.
             box->setMaxLength(25);
             run({text("a")});
         },
         repeat(e, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditBox* box = editing("", kLine, c.maxLength);
        c.act(box);
        EXPECT_EQ(box->text(), c.kept);
        // The caret counts letters too. Thirty two-byte letters are 60 bytes, so a caret kept in
        // bytes would break this bound.
        EXPECT_LE(box->caretIndex(), 30u);
        // The boxes share one position, so the old one has to go before the next is tapped.
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, CaretEditingWorksOnWholeLetters) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string text;
        size_t caret;
    };
    // The last number is the caret, counted in letters from the start. In the first case "abcd"
    // puts it at 4, two Lefts at 2, and the inserted X moves it to 3. In the last case the third
    // Left and the third Right have nowhere to go, so "<" lands at the very start and ">" at the
    // very end.
    std::vector<Case> cases = {
        {"typing after Left, Left inserts in the middle",
         {text("abcd"), key(KeyCode::Left), key(KeyCode::Left), text("X")},
         "abXcd",
         3},
        {"Backspace removes a whole two-byte letter",
         {text("a\xc3\xa9z"), key(KeyCode::Left), key(KeyCode::Backspace)},
         "az",
         1},
        {"Backspace removes a whole four-byte letter",
         {text("a\xf0\x9f\x98\x80"), key(KeyCode::Backspace)},
         "a",
         1},
        {"Delete removes the letter after the caret",
         {text("a\xc3\xa9z"), key(KeyCode::Home), key(KeyCode::Right), key(KeyCode::Delete)},
         "az",
         1},
        {"Home and End",
         {text("abc"), key(KeyCode::Home), text("X"), key(KeyCode::End), text("Y")},
         "XabcY",
         5},
        {"Backspace at the start does nothing",
         {text("ab"), key(KeyCode::Home), key(KeyCode::Backspace)},
         "ab",
         0},
        {"Delete at the end does nothing", {text("ab"), key(KeyCode::Delete)}, "ab", 2},
        {"the caret stops at both ends",
         {text("ab"), key(KeyCode::Left), key(KeyCode::Left), key(KeyCode::Left), text("<"),
          key(KeyCode::Right), key(KeyCode::Right), key(KeyCode::Right), text(">")},
         "<ab>",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditBox* box = editing("");
        // All the steps go to one box in order; a step relies on the caret the one before it left
        // behind.
        run(c.steps);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(box->caretIndex(), c.caret);
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, LineBreaksBecomeSpacesInASingleLineBox) {
    struct Case {
        const char* what;
        Size size;
        std::string kept;
    };
    for (const Case& c : {Case{"single line", kLine, "one two three four  five"},
                          Case{"several lines", kArea, "one\ntwo\nthree\nfour  five"}}) {
        SCOPED_TRACE(c.what);
        // Mixes the three kinds of line break with a tab. "\r\n" must count as one break, not two,
        // and the tab turns into a space, which is why two spaces stand before "five" in both
        // results.
        engine::Clipboard::instance().setText("one\r\ntwo\nthree\rfour\t five");
        EditBox* box = editing("", c.size);
        run({key(KeyCode::V, true)});
        EXPECT_EQ(box->text(), c.kept);
        // Typed and set text are cleaned the same way.
        box->setText("a\nb");
        // Whether a break survives depends on the box's height alone, so the same string gives
        // different text in the two sizes.
        EXPECT_EQ(box->text(), c.size == kLine ? "a b" : "a\nb");
        box->removeFromParent();
    }
}

// Bytes that do not form a well-formed letter are dropped and whatever follows is kept. In the
// cut-short case the "z" must survive: it cannot be taken as the missing third byte.
TEST_F(EditBoxTest, InvalidUtf8IsDroppedByteByByte) {
    struct Case {
        const char* what;
        std::string typed, kept;
    };
    for (const Case& c : {
             // The literals are split because a hex escape takes in all the hex digits after it:
             // "\x80abc" would be read as one oversized escape, not as a byte and three letters.
             Case{"a stray continuation byte",
                  "\x80"
                  "abc",
                  "abc"},
             Case{"a byte that never starts a letter",
                  "a\xff"
                  "b",
                  "ab"},
             Case{"a letter cut short", "a\xc3", "a"},
             Case{"a three-byte letter cut short before more text",
                  "\xe2\x82"
                  "z",
                  "z"},
             Case{"an overlong slash",
                  "\xc0\xaf"
                  "/",
                  "/"},
             Case{"an overlong three-byte form", "\xe0\x80\xaf", ""},
             Case{"a surrogate half",
                  "\xed\xa0\x80"
                  "x",
                  "x"},
             Case{"beyond U+10FFFF", "\xf4\x90\x80\x80", ""},
             Case{"control characters", std::string("a\x01\x1b") + "b\x7f", "ab"},
             Case{"well-formed letters are kept", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                  "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
         }) {
        SCOPED_TRACE(c.what);
        EditBox* box = editing(c.typed);
        EXPECT_EQ(box->text(), c.kept);
        // Text set by code must come out the same as typed text, so the input goes in by both
        // ways.
        box->setText(c.typed);
        EXPECT_EQ(box->text(), c.kept);
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, TapsAndEnterMoveTheFocusAndEndEditing) {
    // Boxes 48 points high at y 700 and 400 do not overlap, and the later tap at y 100 misses
    // both.
    EditBox* first = addBox(kLine, Vec2(384, 700));
    EditBox* second = addBox(kLine, Vec2(384, 400));
    std::vector<std::string> ended;
    int changes = 0;
    // Records which box the callback was handed, so a call with the wrong box shows up as well as
    // a missing or repeated one.
    first->setOnEditingEnded([&](EditBox* box) { ended.push_back(box == first ? "first" : "second"); });
    second->setOnEditingEnded([&](EditBox* box) { ended.push_back(box == first ? "first" : "second"); });
    first->setOnTextChanged([&](EditBox*) { ++changes; });
    // Text typed while no box is edited goes on to whoever else listens.
    auto others = engine::KeyboardListener::create();
    std::string otherText;
    others->onText = [&](const std::string& t, engine::Event&) { otherText += t; };
    dispatcher().addListener(others, 1);

    // No box has been tapped yet, so neither may take the text and the other listener gets it.
    run({text("lost")});
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(otherText, "lost");

    tapOn(first);
    EXPECT_TRUE(first->isEditing());
    EXPECT_EQ(EditBox::focusedBox(), first);
    run({text("a"), text("b")});
    EXPECT_EQ(first->text(), "ab");
    // Two text events, two calls. Once a box is edited its text no longer reaches the other
    // listener, so otherText stays at "lost".
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(otherText, "lost");

    // One tap does both jobs: it ends editing in the first box, which reports it, and starts it in
    // the second.
    tapOn(second);
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(ended, std::vector<std::string>{"first"});
    run({text("c")});
    EXPECT_EQ(first->text(), "ab");
    EXPECT_EQ(second->text(), "c");

    // A tap on empty space leaves no box focused at all.
    tap(Vec2(384, 100));
    EXPECT_FALSE(second->isEditing());
    EXPECT_EQ(EditBox::focusedBox(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"first", "second"}));

    tapOn(first);
    EXPECT_EQ(first->caretIndex(), 2u) << "the caret starts at the end";
    run({key(KeyCode::Enter)});
    EXPECT_FALSE(first->isEditing());
    EXPECT_EQ(ended, (std::vector<std::string>{"first", "second", "first"}));

    // A drag that starts on a box and ends elsewhere focuses nothing.
    dispatcher().touchBegan(first->convertToWorldSpace(Vec2(20, 20)));
    dispatcher().touchEnded(Vec2(384, 100));
    EXPECT_FALSE(first->isEditing());
    // Still 2: gaining focus, losing it and pressing Enter do not count as text changes.
    EXPECT_EQ(changes, 2);
    // The callback refers to a local of this test, so the listener must be gone before the
    // function returns.
    dispatcher().removeListener(others);
}

TEST_F(EditBoxTest, TapElsewhereStillReachesWhatWasTapped) {
    EditBox* box = editing("x");
    auto below = engine::TouchListener::create();
    int taps = 0;
    // Counts the touch and claims it: the incremented count is above 0, so this returns true.
    below->onBegan = [&](engine::Touch&, engine::Event&) { return ++taps > 0; };
    dispatcher().addListener(below, 1);
    // The point is outside the box. The tap has to end the editing and still be passed on to the
    // listener behind.
    tap(Vec2(100, 100));
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(taps, 1);
    tapOn(box);
    EXPECT_EQ(taps, 1) << "a tap on the box is the box's";
    dispatcher().removeListener(below);
}

TEST_F(EditBoxTest, BackEndsEditingAndIsSwallowedOnlyThen) {
    auto dialog = engine::KeyboardListener::create();
    int backPresses = 0, backReleases = 0;
    // The comparison adds 1 for Back and 0 for other keys, so the Backspace sent later does not
    // disturb the counts.
    dialog->onPressed = [&](engine::KeyEvent& k) { backPresses += k.key == KeyCode::Back; };
    dialog->onReleased = [&](engine::KeyEvent& k) { backReleases += k.key == KeyCode::Back; };
    dispatcher().addListener(dialog, 1);
    EditBox* box = editing("x");
    int ended = 0;
    box->setOnEditingEnded([&](EditBox*) { ++ended; });

    // Sends a press and a release. The press ends the editing, yet the release that follows must
    // be withheld from the dialog as well, although the box is no longer edited by then.
    run({key(KeyCode::Back)});
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(backPresses, 0);
    EXPECT_EQ(backReleases, 0) << "the release of a swallowed press is swallowed too";

    // With no box edited, Back goes through to the dialog, and Backspace leaves the text as it
    // was.
    run({key(KeyCode::Back), key(KeyCode::Backspace)});
    EXPECT_EQ(backPresses, 1);
    EXPECT_EQ(backReleases, 1);
    EXPECT_EQ(box->text(), "x");

    // A box hidden while edited lets the keys go.
    tapOn(box);
    // Hiding the box while it has the focus must not let it hold on to Back: the count goes from 1
    // to 2 and the editing is over.
    box->setVisible(false);
    run({key(KeyCode::Back)});
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(backPresses, 2);
    dispatcher().removeListener(dialog);
}

TEST_F(EditBoxTest, LongTextWrapsInATallBoxAndTheCaretFollowsIt) {
    EditBox* box = editing("", kArea);
    ASSERT_TRUE(box->isMultiline());
    // Taken while the box is empty, as the reference for where the first line starts.
    Rect firstLine = box->caretRect();
    // Measured from a label in the same font and size, so the checks below hold whatever height
    // the font gives. The small constants in them allow for rounding.
    float oneLine = engine::Label::create("Ag", kSans, 26)->contentSize().height;
    run(
        {text("The river village sends its wood carts north every morning, and the miller's "
              "sons count them twice before the gate is shut again")});

    engine::Label* label = box->textLabel();
    EXPECT_GE(label->contentSize().height, 3 * oneLine - 2);
    EXPECT_LE(label->contentSize().width, kArea.width - 2 * EditBox::kInnerMargin);
    Rect last = box->caretRect();
    // World y grows upwards, so a caret on a lower line has a smaller minY. It must have dropped
    // by about two lines or more.
    EXPECT_LT(last.minY(), firstLine.minY() - 2 * oneLine + 4) << "the caret went down with the text";
    EXPECT_GE(last.minX(), 0);
    EXPECT_LE(last.maxX(), kArea.width);

    run({key(KeyCode::Home)});
    // Home goes to the start of the whole text, not of the wrapped line the caret was on.
    EXPECT_EQ(box->caretRect(), firstLine);
    // A word longer than a line is broken inside itself.
    box->setText(repeat("m", 80));
    EXPECT_LE(label->contentSize().width, kArea.width - 2 * EditBox::kInnerMargin);
    EXPECT_GE(label->contentSize().height, 2 * oneLine - 2);
    // The label holds inserted line breaks while text() returns the string as given. Saving the
    // label's text instead would add breaks nobody typed.
    EXPECT_NE(label->text().find('\n'), std::string::npos);
    EXPECT_EQ(box->text(), repeat("m", 80)) << "the breaks are only shown";

    // A short box holds one line and never wraps.
    EditBox* line = editing(repeat("m", 80));
    EXPECT_FALSE(line->isMultiline());
    EXPECT_EQ(line->textLabel()->text(), repeat("m", 80));
}

TEST_F(EditBoxTest, AWideLineScrollsToKeepTheCaretInTheBox) {
    EditBox* box = editing(repeat("w", 60));
    engine::Label* label = box->textLabel();
    // Without an overflow nothing would need to scroll and the checks below would prove nothing.
    ASSERT_GT(label->contentSize().width, kLine.width);
    auto inside = [&](const Rect& caret) {
        return caret.minX() >= EditBox::kInnerMargin && caret.maxX() <= kLine.width - EditBox::kInnerMargin;
    };
    EXPECT_TRUE(inside(box->caretRect()));
    // Typing leaves the caret at the end, so the label is shifted left until the caret is within
    // the margins.
    EXPECT_LT(label->position().x, 0) << "the end of the text shows";
    run({key(KeyCode::Home)});
    EXPECT_TRUE(inside(box->caretRect()));
    EXPECT_EQ(label->position().x, 0);
    // End scrolls to the far end again, then Enter stops the editing, and that alone must bring
    // the label back to 0.
    run({key(KeyCode::End), key(KeyCode::Enter)});
    EXPECT_EQ(label->position().x, 0) << "a box not being edited shows its start";
}

TEST_F(EditBoxTest, DrawsTheCaretAndThePlaceholder) {
    EditBox* box = addBox();
    box->setPlaceholder("Village name");
    box->setPlaceholderFontColor(Color(220, 0, 0));
    // Whether the design rectangle shows the colour anywhere.
    auto shows = [&](const Rect& r, Color color) {
        // Steps of one point are 0.75 output pixels, so no pixel in the rectangle is skipped. The
        // scan covers its edges too.
        for (float y = r.minY(); y <= r.maxY(); y += 1)
            for (float x = r.minX(); x <= r.maxX(); x += 1)
                if (sameColor(pixelAt(x, y), color, 40)) return true;
        return false;
    };
    Rect inner = box->worldBoundingBox();
    drawFrame();
    EXPECT_TRUE(shows(inner, Color(220, 0, 0)));
    // 224 is 0xe0, the grey of the frame made in addBox().
    EXPECT_TRUE(sameColor(pixelAt(inner.minX() + 4, inner.midY()), Color(224, 224, 224))) << "the background";

    tapOn(box);
    drawFrame();
    EXPECT_FALSE(shows(inner, Color(220, 0, 0))) << "no placeholder while editing";
    Rect caret = box->caretRect();
    Vec2 origin = box->convertToWorldSpace(Vec2());
    // caretRect() is in the box's space, so the box's world origin is added. The strip is 4 points
    // high around the caret's middle and a point wider on both sides, which finds a thin caret
    // even when its edges fall between pixels.
    Rect caretWorld(origin.x + caret.minX() - 1, origin.y + caret.midY() - 2, caret.size.width + 2, 4);
    EXPECT_TRUE(shows(caretWorld, kBlue));

    // Enter ends the editing, so no caret is drawn and any blue found below must be the text
    // itself.
    run({text("Tt"), key(KeyCode::Enter)});
    drawFrame();
    EXPECT_FALSE(shows(inner, Color(220, 0, 0)));
    EXPECT_TRUE(shows(inner, kBlue)) << "the text";
}

TEST_F(EditBoxTest, InspectionAndAMissingBackground) {
    // A frame name that cannot be found still gives a working box: it keeps its size, reports the
    // name it was asked for and takes touches and text.
    auto made = EditBox::create(kLine, "no-such-frame.png");
    made->setPosition(kCentre);
    EditBox* box = scene_->addChild(std::move(made));
    engine::NodeInspection seen;
    box->inspect(seen);
    EXPECT_EQ(seen.type, "EditBox");
    EXPECT_EQ(seen.frame, "no-such-frame.png");
    EXPECT_TRUE(seen.touchable);
    EXPECT_EQ(box->contentSize(), kLine);

    box->setReturnType(EditBox::ReturnType::Done);
    EXPECT_EQ(box->returnType(), EditBox::ReturnType::Done);
    tapOn(box);
    run({text("Ardenmark")});
    drawFrame();
    box->inspect(seen);
    EXPECT_EQ(seen.text, "Ardenmark");
    // 200 points right of the centre is inside the box but beyond the short text, so the empty
    // screen shows through.
    EXPECT_TRUE(sameColor(pixelAt(kCentre.x + 200, kCentre.y), kBlack)) << "no background";
}

TEST_F(EditBoxTest, LeavingTheSceneEndsEditingSilently) {
    EditBox* box = editing("x");
    int ended = 0;
    box->setOnEditingEnded([&](EditBox*) { ++ended; });
    box->removeFromParent();
    EXPECT_EQ(EditBox::focusedBox(), nullptr);
    // Removal clears the focus without calling back, unlike a tap elsewhere, Enter or Back.
    EXPECT_EQ(ended, 0);
    director_().purgeRetired();
    EditBox* other = addBox();
    // The new box stands where the old one stood but was never tapped, so it must not inherit the
    // focus.
    run({text("y")});
    EXPECT_EQ(other->text(), "");
    tap(Vec2(100, 100));  // the gone box's outside listener must not fire
}

// The nine-patch: a 30 × 30 picture of nine 10-pixel cells, each its own
// colour, drawn into a 300 × 150 box.
class NinePatchTest : public testing_support::HeadlessTest {
  protected:
    // Cells in reading order: top left, top, top right, left, centre, ...
    static constexpr Color kCells[9] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},
                                        {255, 255, 0},   {255, 0, 255}, {0, 255, 255},
                                        {255, 255, 255}, {255, 128, 0}, {128, 0, 255}};

    // The grid, turned a quarter clockwise when rotated, in a picture with a
    // transparent margin around it.
    static std::shared_ptr<engine::Texture> grid(bool rotated, int margin = 0) {
        int side = 30 + 2 * margin;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        // Fills with fully transparent pixels, which is what a margin keeps.
        SDL_FillRect(s, nullptr, 0);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // A quarter turn clockwise sends column c, row r to column 2 - r, row c.
                int x = rotated ? 2 - row : col, y = rotated ? col : row;
                // The colour is looked up by the cell's upright place, while x and y say where it
                // is painted. Turned, the top left cell (row 0, column 0) is painted at x 2, y 0.
                Color c = kCells[row * 3 + col];
                SDL_Rect cell{margin + x * 10, margin + y * 10, 10, 10};
                SDL_FillRect(s, &cell, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
            }
        }
        return engine::Texture::fromSurface(s);
    }

    static std::shared_ptr<SpriteFrame> frame(bool rotated) {
        auto f = std::make_shared<SpriteFrame>();
        f->name = "grid.png";
        f->texture = grid(rotated);
        f->rect = Rect(0, 0, 30, 30);
        // Tells the patch to turn the picture back. The rectangle is square, so its width and
        // height are the same either way, and originalSize is that of the upright picture.
        f->rotated = rotated;
        f->originalSize = Size(30, 30);
        return f;
    }

    NinePatch* show(std::shared_ptr<SpriteFrame> f, Size size) {
        auto patch = NinePatch::create(std::move(f));
        patch->setContentSize(size);
        patch->setPosition(kCentre);
        NinePatch* raw = runScene().addChild(std::move(patch));
        // Draws once before returning, so pixels can be read at once. After a later change to the
        // patch the caller has to draw again.
        drawFrame();
        return raw;
    }

    // The colour at a point measured from the patch's top left corner, x
    // right and y down.
    uint32_t at(const NinePatch* patch, float x, float y) {
        Rect box = patch->worldBoundingBox();
        // World y grows upwards, so the distance down is taken off the top edge.
        return pixelAt(box.minX() + x, box.maxY() - y);
    }
};

TEST_F(NinePatchTest, CornersKeepTheirSizeAndTheRestStretches) {
    for (bool rotated : {false, true}) {
        SCOPED_TRACE(rotated ? "rotated frame" : "plain frame");
        NinePatch* patch = show(frame(rotated), Size(300, 150));
        // With no insets given, a third of the 30-pixel frame is used on all sides.
        EXPECT_EQ(patch->insets(), (NinePatch::Insets{10, 10, 10, 10}));
        struct Probe {
            float x, y;
            int cell;
        };
        // The corners stay 10 points wide in a 300 × 150 box. A grid merely scaled up would have
        // cells of 100 × 50, and the probe at 14, 5 would still hit the corner's colour. The last
        // probe is the same test from the opposite corner, at 300 - 14 and 150 - 14.
        for (Probe p :
             {Probe{5, 5, 0}, Probe{150, 5, 1}, Probe{295, 5, 2}, Probe{5, 75, 3}, Probe{150, 75, 4},
              Probe{295, 75, 5}, Probe{5, 145, 6}, Probe{150, 145, 7}, Probe{295, 145, 8},
              // Just past a corner is already the edge or the centre.
              Probe{14, 5, 1}, Probe{5, 14, 3}, Probe{14, 14, 4}, Probe{286, 136, 4}}) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            EXPECT_TRUE(sameColor(at(patch, p.x, p.y), kCells[p.cell], 10));
        }
    }
}

TEST_F(NinePatchTest, ExplicitInsetsSmallBoxesAndTrimmedFrames) {
    // Insets of 5 make the corners half a cell: the rest of the cell stretches.
    auto narrow = NinePatchTest::frame(false);
    NinePatch* patch = show(narrow, Size(300, 150));
    patch->setInsets({5, 5, 5, 5});
    // show() has already drawn the patch with the default insets, so a second frame is needed to
    // see the new ones.
    drawFrame();
    EXPECT_TRUE(sameColor(at(patch, 2, 2), kCells[0], 10));
    // The corner cell's other half is the start of the top edge, stretched.
    EXPECT_TRUE(sameColor(at(patch, 40, 2), kCells[0], 10));
    // The middle 20 pixels of the frame fill 290 points, 14.5 points a pixel. The first cell's
    // remaining 5 pixels therefore reach x = 77.5, which is why 40 is still the first colour and
    // 150 is the second. Downwards the factor is 7, so the first colour reaches y = 40.
    EXPECT_TRUE(sameColor(at(patch, 150, 2), kCells[1], 10));
    EXPECT_TRUE(sameColor(at(patch, 2, 20), kCells[0], 10));
    // Insets are held within the frame: negative and NaN values become 0, and 100 becomes the
    // frame's 30.
    patch->setInsets({-3, std::nanf(""), 100, 100});
    EXPECT_EQ(patch->insets(), (NinePatch::Insets{0, 0, 30, 30}));

    // A box smaller than two corners shows only the corners, shrunk.
    patch = show(narrow, Size(12, 12));
    EXPECT_TRUE(sameColor(at(patch, 2, 2), kCells[0], 10));
    EXPECT_TRUE(sameColor(at(patch, 10, 10), kCells[8], 10));

    // A trimmed frame: the grid is stored without the 5-pixel transparent
    // margin of its 40 × 40 picture; insets of 15 reach the cells' far side.
    auto trimmed = std::make_shared<SpriteFrame>();
    trimmed->texture = grid(false);
    trimmed->rect = Rect(0, 0, 30, 30);
    trimmed->originalSize = Size(40, 40);
    patch = show(trimmed, Size(300, 150));
    // Insets count from the edge of the untrimmed 40 × 40 picture: 5 of margin plus 10 of cell.
    // Counted from the stored 30 × 30 pixels they would cut into the middle cells.
    patch->setInsets({15, 15, 15, 15});
    drawFrame();
    // The margin keeps its 5 points in the drawn box, so 2, 2 is empty and 10, 10 falls in the
    // corner cell, which covers 5 to 15.
    EXPECT_TRUE(sameColor(at(patch, 2, 2), kBlack)) << "the margin stays empty";
    EXPECT_TRUE(sameColor(at(patch, 10, 10), kCells[0], 10));
    EXPECT_TRUE(sameColor(at(patch, 150, 10), kCells[1], 10));
    EXPECT_TRUE(sameColor(at(patch, 290, 140), kCells[8], 10));
    EXPECT_TRUE(sameColor(at(patch, 150, 75), kCells[4], 10));
}

TEST_F(NinePatchTest, PiecesMeetWithoutGapsAtFractionalPixels) {
    // Edges at 115.5 and 712.5 output pixels, a point being 0.75 pixels.
    auto patch = NinePatch::create(testing_support::solidFrame(30, 30, 0xff00c800));
    patch->setContentSize(Size(460, 48));
    patch->setPosition(384, 950);
    NinePatch* raw = runScene().addChild(std::move(patch));
    drawFrame();
    Rect box = raw->worldBoundingBox();
    int gaps = 0;
    // Half-point steps are finer than a pixel, so a seam one pixel wide cannot slip through. The
    // outermost point is left out, as the box's own edge may blend with the background.
    for (float x = box.minX() + 1; x < box.maxX() - 1; x += 0.5f)
        gaps += !sameColor(pixelAt(x, box.midY()), kGreen);
    for (float y = box.minY() + 1; y < box.maxY() - 1; y += 0.5f)
        gaps += !sameColor(pixelAt(box.midX(), y), kGreen);
    // The first two scans cross the joints around the centre piece; this one runs down the left
    // side, across the joints between the corners and the left edge.
    for (float y = box.minY() + 1; y < box.maxY() - 1; y += 0.5f)
        gaps += !sameColor(pixelAt(box.minX() + 2, y), kGreen);
    EXPECT_EQ(gaps, 0);
}

TEST_F(NinePatchTest, AMissingFrameDrawsNothing) {
    NinePatch* patch = show(nullptr, Size(300, 150));
    EXPECT_FALSE(patch->hasFrame());
    EXPECT_TRUE(sameColor(at(patch, 150, 75), kBlack));
    engine::NodeInspection seen;
    // Created by name and never added to a scene: the name that was asked for must still be
    // reported, so a missing picture can be traced.
    NinePatch::create("no-such-frame.png")->inspect(seen);
    EXPECT_EQ(seen.frame, "no-such-frame.png");
}

}  // namespace
