#pragma once
// A director with a headless view for the drawing and automation tests: a
// 576 × 768 off-screen picture showing the 768 × 1024 design space stretched
// 0.75 times, assets found in the build's asset folder, and helpers that read
// the output at design points (origin bottom left, y up).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessView.h"
#include "engine/Scene.h"
#include "engine/SdlRenderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"

namespace testing_support {

constexpr int kOutputWidth = 576;
constexpr int kOutputHeight = 768;
constexpr float kDesignToPixels = 0.75f;

inline const char* kSans = "fonts/Helvetica.ttf";

// A frame covering the whole of a one-colour texture.
inline std::shared_ptr<engine::SpriteFrame> solidFrame(int width, int height, uint32_t argb,
                                                       const std::string& name = "solid") {
    return engine::SpriteFrame::wholeTexture(engine::Texture::solid(width, height, argb), name);
}

// The colour channels of an ARGB pixel match within a tolerance (the linear
// filter of the 0.75 stretch blends only at edges, which the tests avoid).
inline ::testing::AssertionResult sameColor(uint32_t argb, engine::Color want, int tolerance = 6) {
    int r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
        std::abs(b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel is rgb(%d,%d,%d), expected rgb(%d,%d,%d)", r, g, b, want.r,
                  want.g, want.b);
    return ::testing::AssertionFailure() << text;
}

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL would turn SIGTERM into a quit event that no test reads, so a
        // hung test could not be stopped by the test driver.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
        IMG_Init(IMG_INIT_PNG);
        engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
        engine::Director& director = director_();
        director.reset();
        director.setView(engine::HeadlessView::create("test", kOutputWidth, kOutputHeight));
        ASSERT_NE(director.view(), nullptr);
        director.view()->setDesignResolution(engine::Size(768, 1024), engine::FitPolicy::ExactFit);
    }

    void TearDown() override {
        engine::Director& director = director_();
        director.reset();
        engine::SpriteFrameCache::instance().clear();
        engine::TextureCache::instance().clear();
        director.setView(nullptr);
    }

    static engine::Director& director_() { return engine::Director::instance(); }

    // A fresh scene, running from now on.
    engine::Scene& runScene() {
        auto scene = engine::Scene::create();
        engine::Scene& raw = *scene;
        director_().run(std::move(scene));
        director_().applySceneChanges();
        return raw;
    }

    engine::SdlRenderer& renderer() { return director_().view()->renderer(); }

    void drawFrame() { director_().draw(); }

    // The output pixel that shows the design point.
    uint32_t pixelAt(float designX, float designY) {
        int x = static_cast<int>(designX * kDesignToPixels);
        int y = static_cast<int>(kOutputHeight - designY * kDesignToPixels);
        return renderer().readPixel(x, y);
    }
};

}  // namespace testing_support
