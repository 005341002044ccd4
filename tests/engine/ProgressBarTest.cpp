/*
 * Checks progress bars by what reaches the screen as well as by what they report. A bar is placed
 * at a fixed centre and a frame is drawn; then single output pixels are read, or those of one
 * colour are counted along the bar's middle row. The frames used are plain, trimmed, rotated and
 * missing, since each changes how the filled part is cut.
 */
#include "engine/ProgressBar.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "HeadlessFixture.h"
#include "engine/Texture.h"

namespace {

using engine::Color;
using engine::ProgressBar;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::Vec2;
using testing_support::kDesignToPixels;
using testing_support::sameColor;

constexpr Color kGreen(0, 200, 0);
constexpr Color kRed(220, 0, 0);
constexpr Color kBlue(0, 0, 220);
constexpr Color kBlack(0, 0, 0);
// Bars stand centred here; a 200-point bar spans x 284 to 484.
constexpr Vec2 kCentre(384, 512);

// A texture whose top half is one colour and bottom half another.
std::shared_ptr<engine::Texture> twoTone(int width, int height, Color top, Color bottom) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // The lower part takes height - height / 2, so that an odd height leaves no row unpainted.
    SDL_Rect upper{0, 0, width, height / 2}, lower{0, height / 2, width, height - height / 2};
    SDL_FillRect(surface, &upper, SDL_MapRGB(surface->format, top.r, top.g, top.b));
    SDL_FillRect(surface, &lower, SDL_MapRGB(surface->format, bottom.r, bottom.g, bottom.b));
    return engine::Texture::fromSurface(surface);
}

class ProgressBarTest : public testing_support::HeadlessTest {
  protected:
    // Goes through runScene() again for every bar, so the bar of an earlier call is not in the
    // picture when pixels are counted.
    ProgressBar* show(std::shared_ptr<SpriteFrame> frame, float percent) {
        auto bar = ProgressBar::create(std::move(frame));
        bar->setPosition(kCentre);
        bar->setPercent(percent);
        ProgressBar* raw = runScene().addChild(std::move(bar));
        drawFrame();
        return raw;
    }

    // The output pixels of the bar's middle row that show the colour.
    int pixelsOf(Color color) {
        // Design y grows upwards while output rows count from the top, hence the subtraction.
        int y = static_cast<int>(testing_support::kOutputHeight - kCentre.y * kDesignToPixels);
        int count = 0;
        for (int x = 0; x < testing_support::kOutputWidth; ++x) {
            if (sameColor(renderer().readPixel(x, y), color, 30)) ++count;
        }
        return count;
    }
};

TEST_F(ProgressBarTest, PercentIsClampedAndSetsTheDrawnWidth) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given, kept;
    };
    // NaN needs its own case because it compares false with both limits; it has to end up as 0.
    for (Case c : {Case{-5, 0}, Case{0, 0}, Case{37.5f, 37.5f}, Case{100, 100}, Case{250, 100},
                   Case{std::nanf(""), 0}, Case{inf, 100}, Case{-inf, 0}}) {
        SCOPED_TRACE(c.given);
        ProgressBar* bar = show(testing_support::solidFrame(200, 40, 0xff00c800, "bar2.png"), c.given);
        EXPECT_EQ(bar->percent(), c.kept);
        engine::NodeInspection seen;
        bar->inspect(seen);
        EXPECT_EQ(seen.percent, c.kept);
        EXPECT_EQ(seen.frame, "bar2.png");
        EXPECT_EQ(bar->contentSize(), Size(200, 40));

        // For 37.5 percent this is 75 design points, converted to output pixels. The margin of 1.5
        // allows for rounding at the edge.
        float wantPixels = 200 * c.kept / 100 * kDesignToPixels;
        EXPECT_NEAR(pixelsOf(kGreen), wantPixels, 1.5);
        // At 0 nothing is drawn; otherwise x 286, two points in from the left end, must be filled.
        if (c.kept > 0) {
            EXPECT_TRUE(sameColor(pixelAt(286, kCentre.y), kGreen)) << "fills from the left end";
        }
    }
}

TEST_F(ProgressBarTest, TrimmedFrameFillsByItsUntrimmedWidth) {
    // 100 visible pixels standing 60 to 160 in a 200 × 40 picture.
    auto frame = testing_support::solidFrame(100, 40, 0xff00c800);
    frame->originalSize = Size(200, 40);
    // The offset moves the visible part's centre from 100 to 110; with 50 to either side that
    // gives 60 to 160.
    frame->offset = Vec2(10, 0);
    struct Case {
        float percent, shownPoints;
    };
    // The cut is made in the untrimmed 200: 25 percent ends at 50 and 30 percent at 60, both
    // before anything visible. 50 percent ends at 100 and shows 40 points, 70 percent ends at 140
    // and shows 80.
    for (Case c : {Case{25, 0}, Case{30, 0}, Case{50, 40}, Case{70, 80}, Case{100, 100}}) {
        SCOPED_TRACE(c.percent);
        ProgressBar* bar = show(frame, c.percent);
        EXPECT_EQ(bar->contentSize(), Size(200, 40));
        EXPECT_NEAR(pixelsOf(kGreen), c.shownPoints * kDesignToPixels, 1.5);
        if (c.shownPoints > 0) {
            EXPECT_TRUE(sameColor(pixelAt(284 + 62, kCentre.y), kGreen)) << "starts where the pixels start";
            EXPECT_TRUE(sameColor(pixelAt(284 + 57, kCentre.y), kBlack));
        }
    }
}

TEST_F(ProgressBarTest, RotatedFrameIsCutAtTheFramesOwnLeft) {
    // A 200 × 40 frame stored turned a quarter clockwise: its left half is
    // the top of the 40 × 200 place in the atlas.
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = twoTone(40, 200, kRed, kBlue);
    // Given in the frame's own upright size, although the texture holds it as 40 × 200.
    frame->rect = Rect(0, 0, 200, 40);
    frame->rotated = true;
    frame->originalSize = Size(200, 40);

    show(frame, 100);
    EXPECT_TRUE(sameColor(pixelAt(300, kCentre.y), kRed));
    EXPECT_TRUE(sameColor(pixelAt(470, kCentre.y), kBlue));

    show(frame, 25);
    // A quarter of 200 is 50 points, all within the red half. A cut along the wrong side would let
    // blue through.
    EXPECT_NEAR(pixelsOf(kRed), 50 * kDesignToPixels, 1.5);
    EXPECT_EQ(pixelsOf(kBlue), 0);
    EXPECT_TRUE(sameColor(pixelAt(300, kCentre.y), kRed));
    EXPECT_TRUE(sameColor(pixelAt(360, kCentre.y), kBlack));
}

TEST_F(ProgressBarTest, MissingFrameMakesAnEmptyBar) {
    auto bar = ProgressBar::create("no-such-frame.png");
    bar->setPercent(60);
    EXPECT_FALSE(bar->hasFrame());
    EXPECT_EQ(bar->contentSize(), Size(0, 0));
    engine::NodeInspection seen;
    bar->inspect(seen);
    // The name asked for is still reported although no frame was found for it.
    EXPECT_EQ(seen.frame, "no-such-frame.png");
    bar->setPosition(kCentre);
    runScene().addChild(std::move(bar));
    // Drawing a bar that has a percentage but no frame must work and leave the screen black.
    drawFrame();
    EXPECT_TRUE(sameColor(pixelAt(kCentre.x, kCentre.y), kBlack));
}

}  // namespace
