// The cost of one frame of a long list being scrolled: 500 rows of 768 × 64,
// each with a background picture, three labels and a button in a menu, in a
// headless 576 × 768 view, moved by 10 points a frame. One iteration is one
// frame: the new offset and a full draw.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/View.h"

namespace {

using namespace engine;

constexpr int kRows = 500;
constexpr Size kRowSize(768, 64);
// 960 points hold 15 rows of 64, so with the list part-way between rows 16 of the 500 show at
// least in part.
constexpr Size kViewSize(768, 960);
constexpr const char* kFont = "fonts/Helvetica.ttf";

std::shared_ptr<SpriteFrame> solidFrame(int width, int height, uint32_t argb) {
    return SpriteFrame::wholeTexture(Texture::solid(width, height, argb), "solid");
}

// The anchor at the middle of the left edge makes `at` the point where the text starts, so texts
// of different lengths line up in a column.
std::unique_ptr<Label> label(const std::string& text, float size, Vec2 at) {
    auto label = Label::create(text, kFont, size);
    label->setAnchor(Vec2(0, 0.5f));
    label->setPosition(at);
    return label;
}

// The frames come in shared, so 500 rows draw from the same three textures. As 7 and 500 have no
// common factor, each row gets its own village number (row 72 gives 504 % 500 = 4), while index %
// 9 + 1 stays within 1 to 9 and keeps the day at two digits.
std::unique_ptr<Node> makeRow(int index, const std::shared_ptr<SpriteFrame>& background,
                              const std::shared_ptr<SpriteFrame>& button) {
    auto row = Node::create();
    row->setContentSize(kRowSize);
    auto picture = Sprite::createWithFrame(background);
    picture->setAnchor(Vec2(0, 0));
    row->addChild(std::move(picture));
    row->addChild(label("Report " + std::to_string(index), 26, Vec2(70, 44)));
    row->addChild(label("Village " + std::to_string(index * 7 % 500), 20, Vec2(70, 18)));
    row->addChild(label("2024-05-0" + std::to_string(index % 9 + 1), 18, Vec2(520, 32)));
    auto item = MenuItem::create(Sprite::createWithFrame(button), nullptr, nullptr, [](Node*) {});
    item->setPosition(700, 32);
    row->addChild(Menu::create(std::move(item)));
    return row;
}

ScrollView* buildList(Scene& scene) {
    auto even = solidFrame(768, 64, 0xffe8d8b0);
    auto odd = solidFrame(768, 64, 0xff5a3a20);
    auto button = solidFrame(100, 48, 0xff3070a0);
    auto container = Node::create();
    for (int i = 0; i < kRows; ++i) {
        auto row = makeRow(i, i % 2 ? odd : even, button);
        row->setPosition(0, i * kRowSize.height);
        container->addChild(std::move(row));
    }
    // 500 × 64 = 32,000 points. This has to come before the container is moved into the scroll
    // view, which leaves the local pointer empty.
    container->setContentSize(Size(kRowSize.width, kRows * kRowSize.height));
    auto view = ScrollView::create(kViewSize, std::move(container));
    view->setDirection(ScrollView::Direction::Vertical);
    // 32 points up, the 960-point view leaves an equal 32 above it in the 1,024 of the design
    // space.
    view->setPosition(0, 32);
    return scene.addChild(std::move(view));
}

// The library may call this several times while it settles on an iteration count, so each call
// builds its own view, scene and list and clears the director at the end.
void BM_ScrollLongList(benchmark::State& state) {
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
    Director& director = Director::instance();
    director.reset();
    View::setOptions({true, 576, 768});
    auto view = View::create("bench");
    if (!view) {
        state.SkipWithError("no headless view");
        return;
    }
    view->setDesignResolution(Size(768, 1024), FitPolicy::ExactFit);
    director.setView(std::move(view));
    auto scene = Scene::create();
    // The raw pointer stays good after the scene is moved, since only ownership changes hands; it
    // must not be used once the scene is gone.
    ScrollView* list = buildList(*scene);
    director.run(std::move(scene));
    director.applySceneChanges();

    float low = list->minContainerOffset().y, high = list->maxContainerOffset().y;
    float y = low;
    director.draw();  // the labels render their text once, before timing
    for (auto _ : state) {
        y += 10;
        // Past the end the list jumps back to `low` instead of turning round, so every other step
        // goes the same way.
        if (y > high) y = low;
        list->setContentOffset(Vec2(0, y));
        director.draw();
    }
    // One item is one frame, so the items per second reported are frames per second.
    state.SetItemsProcessed(state.iterations());
    director.reset();
    director.setView(nullptr);
}

}  // namespace

BENCHMARK(BM_ScrollLongList)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
