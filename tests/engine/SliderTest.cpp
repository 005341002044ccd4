// Sliders through dispatched touches: taps on the track and drags of the
// thumb set the value in proportion, values stay within the range (also for
// an empty range and not-a-number), the callback reports its kinds with the
// sender, and the progress picture fills the track up to the thumb.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"

namespace {

using engine::Color;
using engine::Size;
using engine::Slider;
using engine::SliderEvent;
using engine::Vec2;
using testing_support::sameColor;

// A 200 × 20 track centred here runs from x 284 to 484; the thumb is 20 × 40.
constexpr Vec2 kCentre(384, 512);
constexpr float kLeft = 284;
// These match the solid frames built in add(): 0x3c is 60, 0xc8 is 200 and 0xdc is 220.
constexpr Color kTrack(60, 60, 60);
constexpr Color kProgress(0, 200, 0);
constexpr Color kThumb(220, 0, 0);

// One callback call, with the value the slider held at that moment.
struct Report {
    SliderEvent kind;
    float value;
    bool operator==(const Report&) const = default;
};

class SliderTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scene_ = &runScene();
    }

    // The value is set after both bounds because it is clamped to the range in force. Clearing the
    // reports at the end lets each case of a loop start from an empty list.
    Slider* add(float minimum, float maximum, float value) {
        auto slider = Slider::create(testing_support::solidFrame(200, 20, 0xff3c3c3c, "slider1.png"),
                                     testing_support::solidFrame(200, 20, 0xff00c800, "slider2.png"),
                                     testing_support::solidFrame(20, 40, 0xffdc0000, "atck.png"));
        slider->setPosition(kCentre);
        slider->setMinimumValue(minimum);
        slider->setMaximumValue(maximum);
        slider->setValue(value);
        // The scene takes over the slider, so the raw pointer is meant for use only until
        // removeFromParent().
        Slider* raw = scene_->addChild(std::move(slider));
        raw->setCallback([this, raw](Slider* sender, SliderEvent kind) {
            EXPECT_EQ(sender, raw);
            reports_.push_back({kind, sender->value()});
        });
        reports_.clear();
        return raw;
    }

    engine::EventDispatcher& dispatcher() { return director_().eventDispatcher(); }
    // Presses and releases at one point with no move between, by default on the middle line of the
    // track.
    void tap(float x, float y = kCentre.y) {
        dispatcher().touchBegan(Vec2(x, y));
        dispatcher().touchEnded(Vec2(x, y));
    }

    engine::Scene* scene_ = nullptr;
    std::vector<Report> reports_;
};

TEST_F(SliderTest, ATapOnTheTrackSetsTheValueInProportion) {
    struct Case {
        // The expected value is (x - kLeft) / 200 * 10, so kLeft + 175 gives 8.75. Touches 8
        // beyond either end still count and are clamped to 0 or 10.
        float x, value;
    };
    // The slider starts at 10 (thumb at the right end) for taps left of the
    // middle and at 0 for the others, so that no tap lands on the thumb.
    for (Case c : {Case{kLeft + 50, 2.5f}, Case{kLeft + 1, 0.05f}, Case{kLeft - 8, 0}, Case{kLeft + 100, 5},
                   Case{kLeft + 175, 8.75f}, Case{kLeft + 200, 10}, Case{kLeft + 208, 10}}) {
        SCOPED_TRACE(c.x);
        float start = c.x < kCentre.x ? 10 : 0;
        Slider* slider = add(0, 10, start);
        tap(c.x);
        EXPECT_NEAR(slider->value(), c.value, 1e-4);
        ASSERT_EQ(reports_.size(), 3u);
        // The press is reported before the value moves, so it still carries the starting value.
        EXPECT_EQ(reports_[0], (Report{SliderEvent::TouchDown, start}));
        EXPECT_EQ(reports_[1].kind, SliderEvent::ValueChanged);
        EXPECT_NEAR(reports_[1].value, c.value, 1e-4);
        EXPECT_EQ(reports_[2].kind, SliderEvent::TouchUp);
        // The thumb's position is measured from the slider's left edge: a value of 2.5 puts it at
        // 50.
        EXPECT_NEAR(slider->thumb()->position().x, 200 * c.value / 10, 1e-3)
            << "the thumb stands at the value";
        // The next case puts its slider in the same place, so this one must not be left to take
        // the touches.
        slider->removeFromParent();
    }
}

TEST_F(SliderTest, TouchesBesideTheSliderAreNotItsOwn) {
    Slider* slider = add(0, 10, 5);
    // The points lie 12 beyond the ends and 22 above or below the middle. The thumb is 40 high and
    // reaches 20 each way, so 22 misses while 18, tried below, hits.
    for (Vec2 at : {Vec2(kLeft - 12, kCentre.y), Vec2(kLeft + 212, kCentre.y),
                    Vec2(kLeft + 50, kCentre.y + 22), Vec2(kLeft + 50, kCentre.y - 22)}) {
        tap(at.x, at.y);
    }
    EXPECT_EQ(slider->value(), 5);
    EXPECT_TRUE(reports_.empty());
    // Within the thumb's height above the track still counts.
    tap(kLeft + 50, kCentre.y + 18);
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4);
    slider->setVisible(false);
    tap(kLeft + 150);
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4) << "a hidden slider takes no touch";
}

TEST_F(SliderTest, DraggingTheThumbCarriesItFromWhereItWasHeld) {
    Slider* slider = add(0, 100, 50);  // the thumb's centre stands at x 384
    // The hold is 6 to the right of the thumb's centre, and that offset is kept for the whole
    // drag.
    dispatcher().touchBegan(Vec2(390, 520));
    EXPECT_EQ(slider->value(), 50) << "taking hold off the thumb's centre does not jump";
    // 340 less the offset of 6 is 334, which is 50 along the 200 wide track, hence 25.
    dispatcher().touchMoved(Vec2(340, 530));
    EXPECT_NEAR(slider->value(), 25, 1e-4);
    // Far past either end the value stops at the bound, and the drag goes on from there.
    dispatcher().touchMoved(Vec2(700, 512));
    EXPECT_EQ(slider->value(), 100);
    dispatcher().touchMoved(Vec2(0, 512));
    EXPECT_EQ(slider->value(), 0);
    dispatcher().touchMoved(Vec2(390, 300));
    EXPECT_NEAR(slider->value(), 50, 1e-4) << "only x counts once the thumb is held";
    dispatcher().touchEnded(Vec2(390, 300));
    std::vector<SliderEvent> kinds;
    for (const Report& r : reports_) {
        kinds.push_back(r.kind);
        EXPECT_GE(r.value, 0);
        EXPECT_LE(r.value, 100);
    }
    // Four moves, each to a different value (25, 100, 0, 50), give four changes between one press
    // and one release.
    EXPECT_EQ(kinds, (std::vector<SliderEvent>{SliderEvent::TouchDown, SliderEvent::ValueChanged,
                                               SliderEvent::ValueChanged, SliderEvent::ValueChanged,
                                               SliderEvent::ValueChanged, SliderEvent::TouchUp}));
}

TEST_F(SliderTest, ValuesStayWithinTheRange) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Case {
        float minimum, maximum, given, kept;
    };
    // Not-a-number falls back to the minimum, while the infinities go to the nearer bound. A
    // maximum below the minimum, as in 5..1, counts as an empty range that holds its minimum, 5.
    for (Case c : {Case{0, 10, 5, 5}, Case{0, 10, -3, 0}, Case{0, 10, 12, 10}, Case{0, 10, nan, 0},
                   Case{0, 10, inf, 10}, Case{0, 10, -inf, 0}, Case{-5, 5, -2.5f, -2.5f}, Case{2, 2, 5, 2},
                   Case{5, 1, 3, 5}, Case{0, 0, nan, 0}}) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " given " << c.given);
        Slider* slider = add(c.minimum, c.maximum, 0);
        slider->setValue(c.given);
        EXPECT_EQ(slider->value(), c.kept);
        engine::NodeInspection seen;
        slider->inspect(seen);
        EXPECT_EQ(seen.type, "Slider");
        EXPECT_EQ(seen.value, c.kept);
        EXPECT_EQ(seen.min, c.minimum);
        EXPECT_EQ(seen.max, c.maximum);
        EXPECT_TRUE(seen.touchable);
        EXPECT_TRUE(reports_.empty()) << "values set by code are not reported";
        slider->removeFromParent();
    }

    // A new range pulls the value into it; bounds that are not finite are refused.
    Slider* slider = add(0, 10, 8);
    slider->setMaximumValue(4);
    EXPECT_EQ(slider->value(), 4);
    // The minimum now lies above the maximum of 4, so the range is empty and the value follows the
    // minimum.
    slider->setMinimumValue(6);
    EXPECT_EQ(slider->value(), 6);
    slider->setMaximumValue(nan);
    slider->setMinimumValue(-inf);
    EXPECT_EQ(slider->maximumValue(), 4);
    EXPECT_EQ(slider->minimumValue(), 6);
}

TEST_F(SliderTest, AnEmptyRangeStaysAtTheMinimumWhateverTheTouches) {
    struct Case {
        float minimum, maximum;
    };
    for (Case c : {Case{0, 0}, Case{3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
        Slider* slider = add(c.minimum, c.maximum, 7);
        tap(kLeft + 150);
        dispatcher().touchBegan(Vec2(kLeft, kCentre.y));
        dispatcher().touchMoved(Vec2(kLeft + 200, kCentre.y));
        dispatcher().touchEnded(Vec2(kLeft + 300, kCentre.y));
        EXPECT_EQ(slider->value(), c.minimum);
        // An empty range still takes the touch and reports it; only value changes must be absent.
        ASSERT_FALSE(reports_.empty());
        for (const Report& r : reports_) {
            EXPECT_NE(r.kind, SliderEvent::ValueChanged);
            EXPECT_EQ(r.value, c.minimum);
        }
        slider->removeFromParent();
    }
}

TEST_F(SliderTest, ProgressFillsTheTrackUpToTheThumb) {
    // At half way the thumb covers kLeft + 90 to kLeft + 110, so the samples at 85 and 115 lie
    // just clear of it on either side.
    Slider* slider = add(0, 1, 0.5f);
    drawFrame();
    EXPECT_TRUE(sameColor(pixelAt(kLeft + 10, kCentre.y), kProgress));
    EXPECT_TRUE(sameColor(pixelAt(kLeft + 85, kCentre.y), kProgress));
    // 15 from the middle line is outside the track, which reaches 10, but inside the thumb, which
    // reaches 20.
    EXPECT_TRUE(sameColor(pixelAt(kLeft + 100, kCentre.y + 15), kThumb)) << "the thumb is drawn on top";
    EXPECT_TRUE(sameColor(pixelAt(kLeft + 115, kCentre.y), kTrack));
    EXPECT_TRUE(sameColor(pixelAt(kLeft + 190, kCentre.y), kTrack));

    slider->setValue(0);
    drawFrame();
    // At 0 the thumb ends at kLeft + 10, so this point shows bare track.
    EXPECT_TRUE(sameColor(pixelAt(kLeft + 30, kCentre.y), kTrack));
    EXPECT_EQ(slider->contentSize(), Size(200, 20));

    // A wider slider stretches its track and progress: now x 184 to 584.
    slider->setContentSize(Size(400, 20));
    // The thumb's centre moves to 184 + 0.75 * 400 = 484 and covers 474 to 494, between the
    // samples at 470 and 500.
    slider->setValue(0.75f);
    drawFrame();
    EXPECT_TRUE(sameColor(pixelAt(190, kCentre.y), kProgress));
    EXPECT_TRUE(sameColor(pixelAt(470, kCentre.y), kProgress));
    EXPECT_TRUE(sameColor(pixelAt(500, kCentre.y), kTrack));
    EXPECT_TRUE(sameColor(pixelAt(578, kCentre.y), kTrack));
    // (284 - 184) / 400 is 0.25; the same x was the left end, and so 0, before the slider was
    // widened.
    tap(284);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
}

TEST_F(SliderTest, MissingFramesMakeASliderThatIgnoresTouches) {
    auto made = Slider::create("no-track.png", "no-progress.png", "no-thumb.png");
    made->setPosition(kCentre);
    // With a range of 0 to 10 a tap that did get through could change the value, so the final 0
    // means something.
    made->setMaximumValue(10);
    Slider* slider = scene_->addChild(std::move(made));
    EXPECT_EQ(slider->contentSize(), Size(0, 0));
    tap(kCentre.x);
    drawFrame();
    EXPECT_EQ(slider->value(), 0);
    // The thumb exists even without its picture and keeps the name it was asked for.
    EXPECT_EQ(slider->thumb()->pictureName(), "no-thumb.png");
}

}  // namespace
