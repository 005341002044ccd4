// Drawing only when something changed: a frame draws the running scene only
// after a visible property took a new value, the tree or the scene stack
// changed, or a main-thread task ran. Values set again unchanged (a
// countdown label set every frame to the same text) draw nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "HeadlessFixture.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/MainQueue.h"
#include "engine/NinePatch.h"
#include "engine/ProgressBar.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/WebView.h"
#include "engine/WindowView.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Size;
using engine::Vec2;
using testing_support::kSans;
using testing_support::solidFrame;

// One of each kind of node whose setters mark a redraw, on a running scene.
struct Parts {
    engine::Scene* scene = nullptr;
    engine::ColorLayer* background = nullptr;
    engine::Label* label = nullptr;
    engine::Sprite* sprite = nullptr;
    engine::ProgressBar* bar = nullptr;
    engine::ScrollView* scroll = nullptr;
    engine::Slider* slider = nullptr;
    engine::NinePatch* patch = nullptr;
    engine::EditBox* box = nullptr;
    engine::WebView* web = nullptr;
};

class RedrawTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::Scene& scene = runScene();
        parts.scene = &scene;
        parts.background = scene.addChild(engine::ColorLayer::create(Color(40, 60, 80)), -1);
        parts.label = scene.addChild(engine::Label::create("0:10:00", kSans, 24));
        parts.label->setPosition(384, 900);
        parts.label->enableOutline(Color(0, 0, 0), 2);
        parts.sprite = scene.addChild(engine::Sprite::createWithFrame(solidFrame(40, 40, 0xffff0000)));
        parts.sprite->setPosition(100, 100);
        parts.bar = scene.addChild(engine::ProgressBar::create(solidFrame(200, 20, 0xff00ff00)));
        parts.bar->setPosition(384, 800);
        parts.bar->setPercent(100);
        auto rows = Node::create();
        rows->setContentSize(Size(300, 600));
        parts.scroll = scene.addChild(engine::ScrollView::create(Size(300, 200), std::move(rows)));
        parts.slider = scene.addChild(engine::Slider::create(solidFrame(200, 10, 0xff404040),
                                                             solidFrame(200, 10, 0xff00ff00),
                                                             solidFrame(20, 20, 0xffffffff)));
        parts.slider->setPosition(384, 600);
        parts.patch = scene.addChild(engine::NinePatch::create(solidFrame(30, 30, 0xff808080)));
        parts.patch->setContentSize(Size(120, 60));
        parts.patch->setInsets({10, 10, 10, 10});
        parts.box = scene.addChild(engine::EditBox::create(Size(300, 50), solidFrame(30, 30, 0xffffffff)));
        parts.box->setFont(kSans, 20);
        parts.box->setPosition(384, 400);
        parts.web = scene.addChild(engine::WebView::create());
        parts.web->setContentSize(Size(200, 100));
        parts.web->setPosition(384, 250);
        parts.web->loadHTMLString("<p>one</p><p>two</p><p>three</p><p>four</p><p>five</p>", "");
        frame();
    }

    void frame(float dt = 1.0f / 60) { director_().frame(dt); }

    // The draws made by a few more frames.
    uint64_t drawsOver(int frames, float dt = 1.0f / 60) {
        uint64_t before = director_().drawCount();
        for (int i = 0; i < frames; ++i) frame(dt);
        return director_().drawCount() - before;
    }

    Parts parts;
};

TEST_F(RedrawTest, AnUnchangedSceneIsNotDrawnAgain) {
    EXPECT_FALSE(director_().needsRedraw());
    EXPECT_EQ(drawsOver(30), 0u);

    // Updates that set every property to the value it already has, as the
    // village screen does with its countdowns each frame.
    parts.scene->schedule(
        [this](float) {
            parts.label->setText("0:10:00");
            parts.label->setPosition(384, 900);
            parts.label->setVisible(true);
            parts.label->setLocalZOrder(0);
            parts.label->setScale(1);
            parts.bar->setPercent(250);  // kept at 100, where it is
            parts.slider->setValue(parts.slider->value());
            parts.scroll->setContentOffset(parts.scroll->contentOffset());
            parts.web->setScrollOffset(parts.web->scrollOffset());
            parts.background->setColor(Color(40, 60, 80));
            parts.patch->setInsets({10, 10, 10, 10});
            parts.box->setText(parts.box->text());
        },
        0, "same");
    EXPECT_EQ(drawsOver(30), 0u);
}

struct ChangeCase {
    const char* what;
    std::function<void(Parts&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }

class RedrawChangeTest : public RedrawTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each change draws exactly the next frame, and the frames after it draw
// nothing until the next change.
TEST_P(RedrawChangeTest, DrawsOnceAfterTheChange) {
    ASSERT_EQ(drawsOver(2), 0u);
    GetParam().change(parts);
    EXPECT_EQ(drawsOver(1), 1u);
    EXPECT_EQ(drawsOver(5), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RedrawChangeTest,
    ::testing::
        Values(
            ChangeCase{"Position", [](Parts& p) { p.sprite->setPosition(101, 100); }},
            ChangeCase{"Anchor", [](Parts& p) { p.sprite->setAnchor(Vec2(0, 0)); }},
            ChangeCase{"Size", [](Parts& p) { p.sprite->setContentSize(Size(50, 40)); }},
            ChangeCase{"Scale", [](Parts& p) { p.sprite->setScale(1, 2); }},
            ChangeCase{"Visibility", [](Parts& p) { p.sprite->setVisible(false); }},
            ChangeCase{"ZOrder", [](Parts& p) { p.sprite->setLocalZOrder(3); }},
            ChangeCase{"ChildAdded", [](Parts& p) { p.sprite->addChild(Node::create()); }},
            ChangeCase{"ChildRemoved", [](Parts& p) { p.sprite->removeFromParent(); }},
            ChangeCase{"LabelText", [](Parts& p) { p.label->setText("0:09:59"); }},
            ChangeCase{"LabelOutlineColour", [](Parts& p) { p.label->enableOutline(Color(255, 0, 0), 2); }},
            ChangeCase{"LabelWrapWidth", [](Parts& p) { p.label->setDimensions(Size(50, 0)); }},
            ChangeCase{"SpriteFrame", [](Parts& p) { p.sprite->setFrame(solidFrame(40, 40, 0xff0000ff)); }},
            ChangeCase{"LayerColour", [](Parts& p) { p.background->setColor(Color(0, 0, 0)); }},
            ChangeCase{"ProgressPercent", [](Parts& p) { p.bar->setPercent(99); }},
            ChangeCase{"ScrollOffset", [](Parts& p) { p.scroll->setContentOffset(Vec2(0, -100)); }},
            ChangeCase{"SliderValue", [](Parts& p) { p.slider->setValue(0.5f); }},
            ChangeCase{"NinePatchInsets",
                       [](Parts& p) {
                           p.patch->setInsets({1, 1, 1, 1});
                       }},
            ChangeCase{"EditBoxText", [](Parts& p) { p.box->setText("Bench"); }},
            ChangeCase{"EditBoxFontColour", [](Parts& p) { p.box->setFontColor(Color(255, 0, 0)); }},
            ChangeCase{"WebViewPage", [](Parts& p) { p.web->loadHTMLString("<p>other</p>", ""); }},
            ChangeCase{"WebViewScroll", [](Parts& p) { p.web->setScrollOffset(Vec2(0, 10)); }},
            ChangeCase{"ScenePushed",
                       [](Parts&) { engine::Director::instance().push(engine::Scene::create()); }},
            ChangeCase{"MainThreadTask", [](Parts&) { engine::MainQueue::instance().post([] {}); }},
            ChangeCase{
                "LoopRestarted",
                [](Parts&) {
                    engine::Director::instance().stopLoop();
                    engine::Director::instance().frame(0);
                    engine::Director::instance().startLoop();
                }}),
    [](const auto& info) { return std::string(info.param.what); });

// The caret blinks on its own: each turn draws, the time between draws nothing.
TEST_F(RedrawTest, ABlinkingCaretDrawsAtEachTurnOnly) {
    parts.box->beginEditing();
    frame(0);
    float quarter = engine::EditBox::kBlinkSeconds / 4;  // exact in binary
    for (int turn = 0; turn < 2; ++turn) {
        EXPECT_EQ(drawsOver(3, quarter), 0u);
        EXPECT_EQ(drawsOver(1, quarter), 1u);
    }
}

// A label whose text changes only once a second, like a countdown set
// every frame, draws once a second.
TEST_F(RedrawTest, ACountdownSetEveryFrameDrawsOnlyWhenItsTextChanges) {
    float elapsed = 0;
    parts.scene->schedule(
        [this, &elapsed](float dt) {
            elapsed += dt;
            parts.label->setText("0:09:" + std::to_string(59 - static_cast<int>(elapsed)));
        },
        0, "countdown");
    frame(0);                       // shows "0:09:59"
    EXPECT_EQ(drawsOver(150), 2u);  // 2.5 seconds
}

// A window's events: input and what happens to the window draw again, a
// mouse moving with no button held does not. The dummy video driver gives
// a window without a display.
TEST(WindowRedrawTest, WindowEventsAndInputRedrawAndAnIdleMouseDoesNot) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setView(engine::WindowView::create("redraw", 300, 400));
    if (!director.view()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no window";
    }
    director.run(engine::Scene::create());
    director.frame(0);
    director.frame(0);  // the window's own first events
    struct Case {
        const char* what;
        SDL_Event event;
        uint64_t draws;
    };
    SDL_Event exposed{}, motion{}, key{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    motion.type = SDL_MOUSEMOTION;
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    for (const Case& c : {Case{"exposed", exposed, 1}, Case{"idle mouse", motion, 0}, Case{"key", key, 1}}) {
        SCOPED_TRACE(c.what);
        uint64_t before = director.drawCount();
        SDL_Event event = c.event;
        SDL_PushEvent(&event);
        director.frame(0);
        EXPECT_EQ(director.drawCount() - before, c.draws);
    }
    director.reset();
    director.setView(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
