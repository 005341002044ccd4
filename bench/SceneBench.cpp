// The cost of a frame of a busy screen, headless: the software renderer
// draws into a 576 × 768 picture of the 768 × 1024 design space. The time per
// iteration is the CPU time of one whole frame (input, updates, drawing).
//
//   SpritesAndLabels   2,000 sprites and 200 labels on screen, every node
//                      moved each frame and five labels given a new text
//   CulledSprites      40,000 sprites of which 100 lie on screen
//   HundredSprites     just those 100, to compare with the culled case
//   UnculledSprites    the 40,000 again with culling defeated, every sprite
//                      handed to SDL, to show what culling saves

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessView.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/View.h"

namespace {

using namespace engine;

// Frames of a few shared pictures, as an atlas would give.
std::vector<std::shared_ptr<SpriteFrame>> solidFrames() {
    const uint32_t colours[] = {0xffc04030, 0xff30a050, 0xff3060c0, 0xffd0b040};
    std::vector<std::shared_ptr<SpriteFrame>> frames;
    for (uint32_t argb : colours)
        frames.push_back(SpriteFrame::wholeTexture(Texture::solid(40, 40, argb), "solid"));
    return frames;
}

// A headless director for the length of one benchmark run.
class HeadlessStage {
  public:
    HeadlessStage() {
        SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
        IMG_Init(IMG_INIT_PNG);
        FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
        Director& director = Director::instance();
        director.reset();
        director.setView(HeadlessView::create("bench", 576, 768));
        director.view()->setDesignResolution(Size(768, 1024), FitPolicy::ExactFit);
        auto scene = Scene::create();
        scene_ = scene.get();
        director.run(std::move(scene));
        director.applySceneChanges();
    }
    ~HeadlessStage() {
        Director::instance().reset();
        Director::instance().setView(nullptr);
    }
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    Scene& scene() { return *scene_; }

    // Every frame is drawn, as if something changed each time: these cases
    // measure drawing, which an unchanged screen skips.
    void runFrames(benchmark::State& state) {
        for (auto _ : state) {
            Director::instance().setNeedsRedraw();
            Director::instance().frame(1.0f / 60);
        }
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }

  private:
    Scene* scene_ = nullptr;
};

// The view's renderer with a cull rectangle that holds everything.
class UncullingRenderer : public Renderer {
  public:
    explicit UncullingRenderer(Renderer& target) : target_(target) {}
    Rect viewport() const override { return target_.viewport(); }
    void setDesignSize(Size size) override { target_.setDesignSize(size); }
    Rect cullRect() const override { return Rect(-1e9f, -1e9f, 2e9f, 2e9f); }
    void beginFrame(Color clear) override { target_.beginFrame(clear); }
    void drawTexture(Texture& texture, const Rect& source, bool rotated, const Rect& destination,
                     Color tint) override {
        target_.drawTexture(texture, source, rotated, destination, tint);
    }
    void fillRect(const Rect& destination, Color color) override { target_.fillRect(destination, color); }
    void pushClip(const Rect& world) override { target_.pushClip(world); }
    void popClip() override { target_.popClip(); }
    void endFrame() override { target_.endFrame(); }
    bool savePng(const std::string& path) override { return target_.savePng(path); }
    uint32_t readPixel(int x, int y) override { return target_.readPixel(x, y); }
    int outputWidth() const override { return target_.outputWidth(); }
    int outputHeight() const override { return target_.outputHeight(); }

  private:
    Renderer& target_;
};

void SpritesAndLabels(benchmark::State& state) {
    HeadlessStage stage;
    Scene& scene = stage.scene();
    scene.addChild(ColorLayer::create(Color(236, 220, 184)), -1);
    auto frames = solidFrames();
    struct Placed {
        Node* node;
        Vec2 home;
    };
    std::vector<Placed> nodes;
    for (int i = 0; i < 2000; ++i) {
        Vec2 home(10 + (i % 40) * 19.0f, 10 + (i / 40) * 20.0f);
        Sprite* sprite = scene.addChild(Sprite::createWithFrame(frames[i % frames.size()]));
        sprite->setScale(0.6f);
        nodes.push_back({sprite, home});
    }
    std::vector<Label*> labels;
    for (int i = 0; i < 200; ++i) {
        Vec2 home(60 + (i % 8) * 92.0f, 40 + (i / 8) * 39.0f);
        Label* label = scene.addChild(Label::create("Label " + std::to_string(i), "fonts/Helvetica.ttf", 18));
        label->setTextColor(Color(70, 45, 25));
        labels.push_back(label);
        nodes.push_back({label, home});
    }
    int tick = 0;
    scene.schedule(
        [&](float) {
            ++tick;
            Vec2 sway(4 * std::sin(tick * 0.1f), 4 * std::cos(tick * 0.1f));
            for (Placed& p : nodes) p.node->setPosition(p.home + sway);
            for (int k = 0; k < 5; ++k) labels[(tick * 5 + k) % labels.size()]->setText(std::to_string(tick));
        },
        0, "sway");
    stage.runFrames(state);
}

// Sprites on a 200 × 200 grid spaced so that a 10 × 10 corner of it fills
// the design space; the rest lies off screen.
void addGrid(Scene& scene, int columns, int rows) {
    auto frames = solidFrames();
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            Sprite* sprite = scene.addChild(Sprite::createWithFrame(frames[(i + j) % frames.size()]));
            sprite->setPosition(38.4f + i * 76.8f, 51.2f + j * 102.4f);
        }
    }
}

void CulledSprites(benchmark::State& state) {
    HeadlessStage stage;
    addGrid(stage.scene(), 200, 200);
    stage.runFrames(state);
}

void HundredSprites(benchmark::State& state) {
    HeadlessStage stage;
    addGrid(stage.scene(), 10, 10);
    stage.runFrames(state);
}

void UnculledSprites(benchmark::State& state) {
    HeadlessStage stage;
    addGrid(stage.scene(), 200, 200);
    UncullingRenderer renderer(Director::instance().view()->renderer());
    for (auto _ : state) {
        renderer.beginFrame(Color(0, 0, 0));
        stage.scene().visit(renderer, Transform{});
        renderer.endFrame();
    }
}

BENCHMARK(SpritesAndLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(CulledSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(HundredSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(UnculledSprites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
