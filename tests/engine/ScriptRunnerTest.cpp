// The automation runner: scripts that cannot be understood are refused with
// "FILE:LINE: reason", and scripts run in process against a live headless
// scene, one frame at a time, tap, drag, type and wait as a player would.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/Application.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/ScriptRunner.h"
#include "engine/Sprite.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Label;
using engine::MenuItem;
using engine::ScriptRunner;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using testing_support::kSans;
using testing_support::sameColor;
using testing_support::solidFrame;

// One script that loadText must refuse. `failure` is the complete expected message without its
// line break, and `what` becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct ParseCase {
    const char* what;
    const char* script;
    const char* failure;
};

// GoogleTest finds this overload by argument type and prints a failing case by its name instead of
// dumping the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.what; }

class ScriptParseTest : public ::testing::TestWithParam<ParseCase> {
  protected:
    // The Director is a single shared instance, so it is reset after every case to keep one case's
    // state out of the next.
    void TearDown() override { engine::Director::instance().reset(); }
};

TEST_P(ScriptParseTest, RefusedWithFileLineAndReason) {
    ScriptRunner runner("test.script");
    // The capture spans only loadText, and its result is compared whole below, so any extra output
    // on stderr while loading would fail the case too.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runner.loadText(GetParam().script));
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(runner.failure(), GetParam().failure);
    EXPECT_EQ(printed, std::string(GetParam().failure) + "\n");
    EXPECT_TRUE(runner.failed());
    EXPECT_TRUE(runner.finished());
    runner.step();  // a refused script does nothing
    // Refusing a script leaves the Director running: ending the game is left to whoever called
    // loadText.
    EXPECT_FALSE(engine::Director::instance().hasEnded());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ScriptParseTest,
    ::testing::Values(
        ParseCase{"UnknownCommand", "wait-frames 1\njump 3\n", "test.script:2: unknown command jump"},
        ParseCase{"QuotedCommand", "\"tap\" 1 2", "test.script:1: unknown command tap"},
        ParseCase{"TextWithoutQuotes", "tap-text Play",
                  "test.script:1: tap-text needs a text in double quotes"},
        ParseCase{"UnterminatedText", "expect-text \"open", "test.script:1: unterminated text"},
        ParseCase{"WordForNumber", "wait-frames many", "test.script:1: not a number: many"},
        ParseCase{"TrailingLetters", "tap 10 2x", "test.script:1: not a number: 2x"},
        ParseCase{"QuotedNumber", "wait-text \"A\" \"100\"", "test.script:1: not a number: 100"},
        ParseCase{"NotANumberAtAll", "wait-frames nan", "test.script:1: not a number: nan"},
        ParseCase{"HugeNumber", "tap-tag 1e20", "test.script:1: number out of range: 1e20"},
        ParseCase{"MissingArgument", "drag 1 2 3", "test.script:1: missing argument for drag"},
        ParseCase{"TooManyArguments", "tap 1 2 3", "test.script:1: too many arguments for tap"},
        ParseCase{"UnknownKey", "key escape", "test.script:1: unknown key escape"},
        ParseCase{"UnknownWindowState", "window maximised", "test.script:1: unknown window state maximised"},
        ParseCase{"LinesCountCommentsAndBlanks",
                  "# intro\n\n  # indented comment\nwait-frames 1 # fine\nquit now\n",
                  "test.script:5: too many arguments for quit"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ScriptLoadTest, UnreadableScriptFailsAtLineZero) {
    ScriptRunner runner("/nonexistent/folder/test.script");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runner.load());
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "/nonexistent/folder/test.script:0: cannot read the script\n");
    EXPECT_TRUE(runner.failed());
}

// The scene the scripts drive:
//   status     a label at (384, 900) showing what happened last
//   counter    a label counting the updates run so far
//   Play       a 200 × 80 button at (200, 600) whose caption "Play" hangs
//              below it, outside the button; a plain "Play" label lies on top
//              elsewhere
//   tag 7      a 100 × 60 button at (600, 600)
//   Save       a button at (400, 300) from the atlas frame "button.png" that
//              raises the custom event "saved"
//   secret     a hidden label "Secret"
//   pad        a listener recording every touch below y = 200
class ScriptRunTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The frame has to be in the cache before the Save button below is created by the name
        // "button.png". It covers the whole 120 × 50 texture, whose colour the screenshot test
        // looks for at (400, 300).
        engine::SpriteFrameCache::instance().addFramesFromText(
            "<plist><dict><key>frames</key><dict><key>button.png</key><dict><key>frame</key>"
            "<string>{{0,0},{120,50}}</string></dict></dict></dict></plist>",
            engine::Texture::solid(120, 50, 0xff2080c0));
        engine::Scene& scene = runScene();
        // At z -1 the layer lies behind everything else. The screenshot test expects its colour in
        // an empty corner, and the dump test expects its z.
        scene.addChild(engine::ColorLayer::create(Color(40, 60, 80)), -1);
        status_ = addLabel(scene, "Idle", Vec2(384, 900));
        counter_ = addLabel(scene, "0", Vec2(384, 980));
        addLabel(scene, "Secret", Vec2(384, 800))->setVisible(false);
        // Interval 0 runs this on each update, so the label's number equals the updates passed and
        // a script can check frame counts with expect-text.
        scene.schedule([this](float) { counter_->setText(std::to_string(++updates_)); }, 0, "count");

        auto menu = engine::Menu::create();
        MenuItem* play = addButton(*menu, Size(200, 80), Vec2(200, 600), "Played");
        Label* caption = play->addChild(Label::create("Play", kSans, 24));
        // The button is centred on (200, 600), so its lower left corner is (100, 560). The
        // caption's place is relative to that corner: (100, -30) lands at (200, 530), 30 points
        // below the button's edge, where a tap misses it.
        caption->setPosition(100, -30);
        addButton(*menu, Size(100, 60), Vec2(600, 600), "Tagged")->setTag(7);
        auto save = MenuItem::create("button.png", "", "", [this](engine::Node*) {
            status_->setText("Saved");
            director_().eventDispatcher().dispatchCustomEvent("saved");
        });
        save->setPosition(400, 300);
        menu->addItem(std::move(save));
        scene.addChild(std::move(menu));
        // This label shares the caption's text but stands at (384, 700), clear of all three
        // buttons, and its z of 5 puts it above the menu.
        addLabel(scene, "Play", Vec2(384, 700))->setLocalZOrder(5);

        listenForTouchesAndKeys();
    }

    // The parent owns the label. The returned pointer is only for looking at or changing it and is
    // valid while the scene lives.
    Label* addLabel(engine::Node& parent, const std::string& text, Vec2 at) {
        Label* label = parent.addChild(Label::create(text, kSans, 24));
        label->setPosition(at);
        return label;
    }

    MenuItem* addButton(engine::Menu& menu, Size size, Vec2 at, std::string result) {
        // `result` is captured by value because the callback runs long after this function has
        // returned.
        auto item = MenuItem::create(
            Sprite::createWithFrame(solidFrame(int(size.width), int(size.height), 0xffc08020)), nullptr,
            nullptr, [this, result](engine::Node*) { status_->setText(result); });
        item->setPosition(at);
        return menu.addItem(std::move(item));
    }

    // These listeners only record what arrives, in order, so that a test can compare the whole
    // sequence after the script has ended.
    void listenForTouchesAndKeys() {
        auto pad = engine::TouchListener::create();
        pad->onBegan = [this](engine::Touch& t, engine::Event&) {
            // Returning false declines the touch, and its moves and end are then not recorded
            // either. The lowest button, Save, reaches down to y = 275, so taps on buttons leave
            // no trace here.
            if (t.location.y > 200) return false;
            touches_.push_back("began " + where(t.location));
            return true;
        };
        pad->onMoved = [this](engine::Touch& t, engine::Event&) {
            touches_.push_back("moved " + where(t.location));
        };
        pad->onEnded = [this](engine::Touch& t, engine::Event&) {
            touches_.push_back("ended " + where(t.location));
        };
        director_().eventDispatcher().addListener(pad, 10);
        auto keys = engine::KeyboardListener::create();
        keys->onPressed = [this](engine::KeyEvent& k) { keys_.push_back(int(k.key)); };
        keys->onText = [this](const std::string& text, engine::Event&) { typed_ += text; };
        director_().eventDispatcher().addListener(keys, 10);
    }

    // Coordinates are cut to whole points, so tests should use drags whose steps land on whole
    // numbers.
    static std::string where(Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }

    // Runs the script frame by frame until it ends; the exit code, or -1
    // when it could not be loaded or did not end within a few seconds.
    int run(const std::string& script) {
        // Kept in a member rather than a local so that tests can still ask for failure() after
        // run() has returned.
        runner_ = std::make_unique<ScriptRunner>("test.script");
        if (!runner_->loadText(script)) return -1;
        ScriptRunner* runner = runner_.get();
        // The hook holds a plain pointer, so the runner must stay in place for as long as frames
        // run. Each test therefore calls run() once.
        director_().addFrameHook([runner] { runner->step(); });
        // A script that never ends would otherwise hang the whole test program. The time limit
        // turns that into -1, which differs from both 0 for success and 1 for a failed step.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        testing::internal::CaptureStderr();
        while (!director_().hasEnded() && std::chrono::steady_clock::now() < deadline) {
            director_().frame(1.0f / 60);
        }
        // Holds only what was printed while frames ran: a refused script prints its message before
        // this capture starts.
        printed_ = testing::internal::GetCapturedStderr();
        return director_().hasEnded() ? director_().exitCode() : -1;
    }

    void TearDown() override {
        // No frame may run after this reset, because the hook added by run() still holds the
        // runner's address.
        runner_.reset();
        HeadlessTest::TearDown();
    }

    std::unique_ptr<ScriptRunner> runner_;
    // Both labels belong to the scene built in SetUp, and these pointers must not be used once it
    // is gone.
    Label* status_ = nullptr;
    Label* counter_ = nullptr;
    int updates_ = 0;
    std::vector<std::string> touches_;
    std::vector<int> keys_;
    // Text is appended piece by piece, so it makes no difference whether typing arrives as one
    // string or as several.
    std::string typed_;
    std::string printed_;
    testing_support::TempDir dir_;
};

TEST_F(ScriptRunTest, EmptyScriptEndsWithZero) {
    EXPECT_EQ(run("# nothing to do\n"), 0);
    EXPECT_FALSE(runner_->failed());
}

TEST_F(ScriptRunTest, WaitFramesLetsThatManyUpdatesPass) {
    // The counter must read exactly 5, then 7, then still 7. That works only if expect-text takes
    // no frame of its own and wait-frames 0 lets no update pass.
    EXPECT_EQ(run("wait-frames 5\nexpect-text \"5\"\nwait-frames 2\nexpect-text \"7\"\nwait-frames 0\n"
                  "expect-text \"7\"\nwait-ms 10\n"),
              0)
        << printed_;
}

TEST_F(ScriptRunTest, TapsReachTheButtonsTheyName) {
    // Each tap changes the status to a different text, so an expectation cannot pass on the result
    // of the tap before it. The last tap hits only the plain "Play" label, which does nothing, and
    // "Saved" therefore stays.
    EXPECT_EQ(run("tap 200 600\nexpect-text \"Played\"\n"
                  "tap-tag 7\nexpect-text \"Tagged\"\n"
                  "tap-text \"Play\"\nexpect-text \"Played\"\n"
                  "tap-frame \"button.png\"\nexpect-text \"Saved\"\n"
                  "tap 384 700\nexpect-text \"Saved\"\n"),
              0)
        << printed_;
}

TEST_F(ScriptRunTest, TapTextPrefersTheButtonOverAPlainLabelOnTop) {
    // The caption's own centre lies outside the button and the plain "Play"
    // label is drawn above it; tapping either would miss.
    EXPECT_EQ(run("tap-text \"Play\"\nexpect-text \"Played\"\n"), 0) << printed_;
}

TEST_F(ScriptRunTest, ScriptStopsAtTheFirstStepThatDoesNotHold) {
    EXPECT_EQ(run("# the status starts idle\nexpect-text \"Idle\"\n\nexpect-text \"Busy\"\ntap 200 600\n"),
              1);
    EXPECT_EQ(runner_->failure(), "test.script:4: no visible label shows \"Busy\"");
    // Searched for rather than compared whole, since other messages may reach stderr while frames
    // run.
    EXPECT_NE(printed_.find("test.script:4: no visible label shows \"Busy\"\n"), std::string::npos)
        << printed_;
    EXPECT_EQ(status_->text(), "Idle");
}

// Unlike a ParseCase, this script is understood and starts running; it then fails at one step, and
// the game ends with exit code 1.
struct FailingCase {
    const char* what;
    const char* script;
    const char* failure;
};

void PrintTo(const FailingCase& c, std::ostream* out) { *out << c.what; }

// ScriptRunTest already brings the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class ScriptFailTest : public ScriptRunTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(ScriptFailTest, FailsWithTheLineAndReason) {
    EXPECT_EQ(run(GetParam().script), 1);
    EXPECT_EQ(runner_->failure(), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ScriptFailTest,
    ::testing::Values(
        FailingCase{"ExpectNoTextSeesAVisibleLabel", "expect-no-text \"Secret\"\nexpect-no-text \"Idle\"",
                    "test.script:2: a visible label shows \"Idle\""},
        FailingCase{"HiddenLabelsAreNotSeen", "expect-text \"Secret\"",
                    "test.script:1: no visible label shows \"Secret\""},
        FailingCase{"WaitTextTimesOut", "wait-frames 1\nwait-text \"Never\" 30",
                    "test.script:2: timed out after 30 ms waiting for the text \"Never\""},
        FailingCase{"WaitNoTextTimesOut", "wait-no-text \"Idle\" 20",
                    "test.script:1: timed out after 20 ms waiting for no text \"Idle\""},
        FailingCase{"WaitEventTimesOut", "wait-event \"never\" 20",
                    "test.script:1: timed out after 20 ms waiting for the event \"never\""},
        FailingCase{"EventsBeforeTheLastActionAreForgotten",
                    "tap-frame \"button.png\"\ntap 200 600\nwait-event \"saved\" 20",
                    "test.script:3: timed out after 20 ms waiting for the event \"saved\""},
        FailingCase{"TapTextWithoutSuchText", "tap-text \"Ghost\"",
                    "test.script:1: no visible node with text \"Ghost\""},
        FailingCase{"TapTagWithoutSuchTag", "tap-tag 99", "test.script:1: no visible node with tag \"99\""},
        FailingCase{"ScreenshotIntoMissingFolder", "screenshot /nonexistent/folder/shot.png",
                    "test.script:1: cannot write the screenshot /nonexistent/folder/shot.png"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ScriptRunTest, WaitsEndWhenTheirConditionHolds) {
    director_().runningScene()->schedule(
        [this](float) {
            // The count takes each value for exactly one update, so the status is set once and
            // does not overwrite the later "Saved".
            if (updates_ == 10) status_->setText("Ready");
        },
        0, "ready");
    EXPECT_EQ(
        run("wait-text \"Ready\" 3000\nwait-no-text \"Idle\" 100\n"
            "tap-frame \"button.png\"\nwait-event \"saved\" 1000\nquit\nexpect-text \"Never reached\"\n"),
        0)
        << printed_;
    EXPECT_GE(updates_, 10);
    EXPECT_EQ(status_->text(), "Saved");
}

TEST_F(ScriptRunTest, DragMovesTheTouchInSteps) {
    EXPECT_EQ(run("drag 100 100 300 180 4\n"), 0) << printed_;
    // Four steps over a travel of (200, 80) give (50, 20) each. The touch begins at the start
    // point, and the fourth step lands exactly on the end point.
    std::vector<std::string> expected{"began 100,100", "moved 150,120", "moved 200,140", "moved 250,160",
                                      "moved 300,180"};
    // The finger rests at the end for twelve frames, so that a list does not
    // fling, and then lifts.
    expected.insert(expected.end(), 12, "moved 300,180");
    expected.push_back("ended 300,180");
    EXPECT_EQ(touches_, expected);
}

TEST_F(ScriptRunTest, KeysAndTypingReachKeyboardListeners) {
    // The two escaped bytes are one accented letter in UTF-8 and must arrive together and in
    // order. The escape ends before the "l" because that is not a hexadecimal digit.
    EXPECT_EQ(run("key back\nkey enter\nkey backspace\ntype \"h\xc3\xa9llo\"\n"), 0) << printed_;
    EXPECT_EQ(keys_, (std::vector<int>{int(engine::KeyCode::Back), int(engine::KeyCode::Enter),
                                       int(engine::KeyCode::Backspace)}));
    EXPECT_EQ(typed_, "h\xc3\xa9llo");
}

TEST_F(ScriptRunTest, WindowCommandsSetTheFocusAndVisibilityAndRaiseTheEvent) {
    // The status shows the window's state as the event's listeners see it.
    engine::View& view = *director_().view();
    // The listener captures the local `view` by reference, so frames that can raise the event may
    // run only while this test's body is active.
    director_().eventDispatcher().addCustomListener(
        engine::kWindowStateChangedEvent, [&](engine::CustomEvent&) {
            status_->setText(std::string(view.windowFocused() ? "focused" : "unfocused") + ", " +
                             (view.windowVisible() ? "visible" : "hidden"));
        });
    // Losing the focus leaves the window visible, minimising hides it, and focusing brings back
    // both. Only the first change is followed by a wait; the later expectations rely on the event
    // being raised before the next step runs.
    EXPECT_EQ(run("window unfocused\nwait-event \"Window State Changed\" 1000\n"
                  "expect-text \"unfocused, visible\"\n"
                  "window minimised\nexpect-text \"unfocused, hidden\"\n"
                  "window focused\nexpect-text \"focused, visible\"\n"
                  "window unfocused\n"),
              0)
        << printed_;
    EXPECT_FALSE(view.windowFocused());
    EXPECT_TRUE(view.windowVisible());
}

// Plain comparisons: rapidjson's own operator== recurses without end under
// C++20's rewritten comparison rules.
bool textIs(const rapidjson::Value& node, const char* key, const char* text) {
    // The order of the checks matters: rapidjson asserts when a missing member is indexed or a
    // value that is no string is read as one. A node without the key simply does not match.
    return node.HasMember(key) && node[key].IsString() && std::string(node[key].GetString()) == text;
}

// The first node of the dump tree, depth first, that satisfies the test.
const rapidjson::Value* findNode(const rapidjson::Value& node,
                                 const std::function<bool(const rapidjson::Value&)>& test) {
    if (test(node)) return &node;
    // Every node in the dump needs a "children" array, even an empty one, or rapidjson asserts
    // here. The pointer returned refers into the document and is valid only as long as that lives.
    for (const auto& child : node["children"].GetArray()) {
        if (const rapidjson::Value* found = findNode(child, test)) return found;
    }
    return nullptr;
}

TEST_F(ScriptRunTest, DumpWritesTheTreeAsJson) {
    std::string path = dir_.file("dump.json");
    // The tap comes first so that the status reads "Played", which shows that the dump reflects
    // the scene at that step and not at the start.
    ASSERT_EQ(run("tap 200 600\ndump " + path + "\n"), 0) << printed_;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(text.str().c_str()).HasParseError()) << text.str();

    EXPECT_STREQ(doc["type"].GetString(), "Scene");
    for (const char* field : {"type", "tag", "name", "visible", "z", "box", "children"})
        EXPECT_TRUE(doc.HasMember(field)) << field;
    auto hasText = [](const char* text) {
        return [text](const rapidjson::Value& n) { return textIs(n, "text", text); };
    };
    const rapidjson::Value* status = findNode(doc, hasText("Played"));
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ((*status)["type"].GetString(), "Label");
    EXPECT_TRUE((*status)["visible"].GetBool());

    // The type has to be tested as well, because the plain label and the caption also carry the
    // text "Play". The button reports its caption's text as its own.
    const rapidjson::Value* button = findNode(doc, [](const rapidjson::Value& n) {
        return textIs(n, "type", "MenuItem") && textIs(n, "text", "Play");
    });
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE((*button)["enabled"].GetBool());
    // The Play button was never given a tag, and -1 stands for that.
    EXPECT_EQ((*button)["tag"].GetInt(), -1);
    const auto& box = (*button)["box"].GetArray();
    ASSERT_EQ(box.Size(), 4u);
    // The box is left, bottom, width and height in the world: a 200 × 80 button centred on (200,
    // 600) starts at 200 - 100 = 100 and 600 - 40 = 560.
    EXPECT_DOUBLE_EQ(box[0].GetDouble(), 100);
    EXPECT_DOUBLE_EQ(box[1].GetDouble(), 560);
    EXPECT_DOUBLE_EQ(box[2].GetDouble(), 200);
    EXPECT_DOUBLE_EQ(box[3].GetDouble(), 80);

    const rapidjson::Value* tagged =
        findNode(doc, [](const rapidjson::Value& n) { return n["tag"].GetInt() == 7; });
    ASSERT_NE(tagged, nullptr);
    EXPECT_STREQ((*tagged)["type"].GetString(), "MenuItem");
    const rapidjson::Value* framed = findNode(doc, [](const rapidjson::Value& n) {
        return textIs(n, "type", "MenuItem") && textIs(n, "frame", "button.png");
    });
    EXPECT_NE(framed, nullptr);
    // Hidden nodes are part of the dump and marked as such, whereas expect-text passes over them.
    const rapidjson::Value* secret = findNode(doc, hasText("Secret"));
    ASSERT_NE(secret, nullptr);
    EXPECT_FALSE((*secret)["visible"].GetBool());
    const rapidjson::Value* layer =
        findNode(doc, [](const rapidjson::Value& n) { return textIs(n, "type", "ColorLayer"); });
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ((*layer)["z"].GetInt(), -1);
}

// A saved screenshot of the 576 x 768 window, read back as ARGB pixels and
// looked up in design points.
class Screenshot {
  public:
    explicit Screenshot(const std::string& path) {
        // If the file cannot be read, surface_ stays null. Callers must check loaded() first,
        // since the size and pixel methods use the surface without a test.
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            // Converting to one fixed format lets at() read each pixel as a single 32-bit value,
            // whatever format the PNG was loaded in.
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    // SDL_FreeSurface ignores null, so this also holds after a failed load.
    ~Screenshot() { SDL_FreeSurface(surface_); }
    // A copy would share the surface and free it a second time.
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    uint32_t at(float designX, float designY) const {
        // The window has 0.75 pixels per design point, and image rows count from the top while
        // design y counts from the bottom. Point (200, 600) becomes x = 150, y = 768 - 450 = 318.
        // designY must be above 0, as 0 would give row 768, one past the last.
        int x = int(designX * 0.75f), y = int(768 - designY * 0.75f);
        // The pitch is a row's length in bytes and may include padding, so the row is found with a
        // byte pointer before the cast to pixels.
        auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x];
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

TEST_F(ScriptRunTest, ScreenshotWritesWhatTheScreenShows) {
    std::string path = dir_.file("shot.png");
    // The expectation after the screenshot shows that the script carries on once the picture is
    // written.
    ASSERT_EQ(run("tap 200 600\nscreenshot " + path + "\nexpect-text \"Played\"\n"), 0) << printed_;
    Screenshot shot(path);
    ASSERT_TRUE(shot.loaded()) << IMG_GetError();
    EXPECT_EQ(shot.width(), 576);
    EXPECT_EQ(shot.height(), 768);
    // The three points lie on the Play button, on the Save button and on bare background, each
    // with the colour given in SetUp.
    EXPECT_TRUE(sameColor(shot.at(200, 600), Color(0xc0, 0x80, 0x20)));
    EXPECT_TRUE(sameColor(shot.at(400, 300), Color(0x20, 0x80, 0xc0)));
    EXPECT_TRUE(sameColor(shot.at(20, 20), Color(40, 60, 80)));
}

// Frames draw only after a change, and a screenshot must not show an older
// frame: here the change comes earlier in the same frame, before the frame
// has drawn it.
TEST_F(ScriptRunTest, ScreenshotShowsChangesNotYetDrawn) {
    std::string path = dir_.file("shot.png");
    engine::Scene* scene = director_().runningScene();
    int frames = 0;
    director_().addFrameHook([&] {
        // Acts on the third frame alone. The script is then already waiting for "changed", and the
        // event lets it go on to the screenshot in the frame that added the box.
        if (++frames != 3) return;
        auto box = Sprite::createWithFrame(solidFrame(100, 100, 0xffff0000));
        // The box covers 50 to 150 both ways, so the point read below is its centre, and z 10 puts
        // it above the rest of the scene.
        box->setPosition(100, 100);
        scene->addChild(std::move(box), 10);
        director_().eventDispatcher().dispatchCustomEvent("changed");
    });
    ASSERT_EQ(run("wait-event \"changed\" 1000\nscreenshot " + path + "\n"), 0) << printed_;
    Screenshot shot(path);
    ASSERT_TRUE(shot.loaded()) << IMG_GetError();
    EXPECT_TRUE(sameColor(shot.at(100, 100), Color(255, 0, 0)));
}

// A headless game that runs a script through Application::run and, after a
// few frames, pops its last scene or is asked to quit (as SIGTERM would).
class ShortGame : public engine::Application {
  public:
    enum class Ending { PopLastScene, QuitRequest };
    ShortGame(int lifetime, Ending ending) : lifetime_(lifetime), ending_(ending) {}

    bool onLaunched() override {
        engine::Director& director = engine::Director::instance();
        director.setView(engine::View::create("short"));
        // Without a view there is nothing to run in, so the launch is reported as failed.
        if (!director.view()) return false;
        director.view()->setDesignResolution(Size(768, 1024), engine::FitPolicy::ExactFit);
        director.setFrameInterval(0);
        auto scene = engine::Scene::create();
        scene->schedule([this](float) { endAfterLifetime(); }, 0, "end");
        director.run(std::move(scene));
        return true;
    }

  private:
    void endAfterLifetime() {
        // Compared for equality so that the ending is triggered once, even if further updates run
        // before the game stops.
        if (++frames_ != lifetime_) return;
        if (ending_ == Ending::PopLastScene) {
            engine::Director::instance().pop();
        } else {
            // The request goes through SDL's event queue like one from outside. SDL copies the
            // event, so a local variable is enough.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

    int lifetime_;
    Ending ending_;
    int frames_ = 0;
};

struct GameCase {
    const char* what;
    const char* script;
    // How the game ends by itself if the script has not finished by then.
    ShortGame::Ending ending;
    int exitCode;
    const char* printed;  // after the script's path
};

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.what; }

class ScriptedGameTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(ScriptedGameTest, ExitCodeTellsWhetherEveryStepHeld) {
    testing_support::TempDir dir;
    std::string path = dir.file("game.script");
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the game opens it.
    std::ofstream(path) << GetParam().script;
    engine::LaunchOptions options;
    options.view.headless = true;
    options.scriptPath = path;
    // Five updates are enough for a script that waits 2 frames and too few for one that waits 50,
    // which decides whether the script or the game ends first.
    ShortGame game(5, GetParam().ending);
    testing::internal::CaptureStderr();
    int code = game.run(options);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, GetParam().exitCode);
    // A case that expects no message skips this check. The path is put in front here because the
    // temporary folder is known only at run time.
    if (*GetParam().printed) {
        EXPECT_NE(printed.find(path + GetParam().printed), std::string::npos) << printed;
    }
    // This suite has no TearDown, so the shared Director is reset here. The checks above are all
    // EXPECT, which do not leave the function, so a failed case gets here too.
    engine::Director::instance().reset();
}

INSTANTIATE_TEST_SUITE_P(
    Games, ScriptedGameTest,
    ::testing::Values(GameCase{"ScriptDoneFirst", "wait-frames 2\n", ShortGame::Ending::PopLastScene, 0, ""},
                      GameCase{"StepFails", "expect-text \"Nothing\"\n", ShortGame::Ending::PopLastScene, 1,
                               ":1: no visible label shows \"Nothing\""},
                      GameCase{"GameEndsMidScript", "wait-frames 1\nwait-frames 50\n",
                               ShortGame::Ending::PopLastScene, 1,
                               ":2: the game ended before the script did"},
                      GameCase{"QuitRequestMidScript", "# stopped from outside\nwait-frames 50\n",
                               ShortGame::Ending::QuitRequest, 1, ":2: the game ended before the script did"},
                      GameCase{"ScriptDoesNotParse", "frobnicate\n", ShortGame::Ending::PopLastScene, 1,
                               ":1: unknown command frobnicate"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
