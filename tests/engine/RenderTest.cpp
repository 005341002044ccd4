// The headless output: a scene drawn into the off-screen picture shows each
// node where its design position says, stretched 0.75 times, with the y axis
// turned (design y up, pixel rows down).

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "HeadlessFixture.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Sprite;
using engine::Transform;
using engine::Vec2;
using testing_support::sameColor;
using testing_support::solidFrame;

const Color kBackground(40, 60, 80);
const Color kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// Packs an opaque pixel as alpha, red, green, blue from the top byte down: kBackground (40, 60,
// 80) becomes 0xff283c50.
uint32_t argbOf(Color c) { return 0xff000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// Clips its children to its own box, as a scroll view does.
class ClipBox : public Node {
  public:
    // The box is given in this node's own coordinates, so it goes through nodeToParent() and then
    // parentToWorld before it becomes the clip. The pop has to follow the children's visit, or the
    // clip would also cut nodes drawn after this one.
    void visit(Renderer& renderer, const Transform& parentToWorld) override {
        renderer.pushClip(
            nodeToParent().then(parentToWorld).apply(Rect(0, 0, contentSize().width, contentSize().height)));
        Node::visit(renderer, parentToWorld);
        renderer.popClip();
    }
};

// Counts how often it is asked to draw.
class CountingNode : public Node {
  public:
    int draws = 0;
    void draw(Renderer&, const Transform&) override { ++draws; }

  protected:
    bool drawsContent() const override { return true; }
};

class RenderTest : public testing_support::HeadlessTest {
  protected:
    // Gives the sprite a one-colour picture of the asked size, cut to whole pixels. The position
    // is the sprite's centre: 200 wide at x 200 covers 100..300. The parent takes the sprite over,
    // so the returned pointer is good only while the sprite stays in the tree.
    Sprite* addSolid(Node& parent, Size size, Color color, Vec2 position, int z = 0) {
        auto sprite = Sprite::createWithFrame(
            solidFrame(static_cast<int>(size.width), static_cast<int>(size.height), argbOf(color)));
        sprite->setPosition(position);
        return parent.addChild(std::move(sprite), z);
    }

    // At z -10 the layer lies beneath everything the tests add at 0 or 1, so a point no sprite
    // covers reads as kBackground.
    engine::Scene& sceneWithBackground() {
        engine::Scene& scene = runScene();
        scene.addChild(engine::ColorLayer::create(kBackground), -10);
        return scene;
    }
};

TEST_F(RenderTest, SpritesLandAtTheirDesignPositionsStretchedToTheOutput) {
    engine::Scene& scene = sceneWithBackground();
    // Boxes: red x 100..300, y 250..350; green x 550..650, y 750..850.
    addSolid(scene, Size(200, 100), kRed, Vec2(200, 300));
    addSolid(scene, Size(100, 100), kGreen, Vec2(600, 800));
    drawFrame();

    EXPECT_EQ(renderer().outputWidth(), 576);
    EXPECT_EQ(renderer().outputHeight(), 768);
    EXPECT_TRUE(sameColor(pixelAt(200, 300), kRed));
    // The points around the red box lie 4 design units inside or outside an edge, which is 3
    // output pixels, so rounding at the edges cannot change the answer.
    EXPECT_TRUE(sameColor(pixelAt(104, 254), kRed));
    EXPECT_TRUE(sameColor(pixelAt(296, 346), kRed));
    EXPECT_TRUE(sameColor(pixelAt(96, 300), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(304, 300), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(200, 246), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(200, 354), kBackground));
    // Design y up: the green box near the top of the design space lands near
    // the top rows of the output, at 0.75 of its design coordinates.
    EXPECT_TRUE(sameColor(renderer().readPixel(450, 768 - 600), kGreen));
    // The green centre (600, 800) scales to (450, 600). With y turned it lands on row 768 - 600 =
    // 168, and this row 600 is where it would show if y were not turned.
    EXPECT_TRUE(sameColor(renderer().readPixel(450, 600), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(10, 10), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(760, 1015), kBackground));
    // Output columns run from 0 to 575, so these two reads fall just outside on either side and
    // must give 0.
    EXPECT_EQ(renderer().readPixel(-1, 0), 0u);
    EXPECT_EQ(renderer().readPixel(576, 0), 0u);
}

TEST_F(RenderTest, HigherZOrderDrawsOnTopWhateverTheInsertionOrder) {
    engine::Scene& scene = sceneWithBackground();
    // Yellow is added before blue but has the higher z, so it must win where they overlap, x
    // 390..450. The point at 420 tests that, while 370 and 470 are covered by one sprite each.
    addSolid(scene, Size(100, 100), kYellow, Vec2(440, 500), 1);  // x 390..490
    addSolid(scene, Size(100, 100), kBlue, Vec2(400, 500));       // x 350..450
    addSolid(scene, Size(40, 40), kGreen, Vec2(200, 700));
    addSolid(scene, Size(40, 40), kRed, Vec2(200, 700));  // same z: the later one on top
    drawFrame();

    EXPECT_TRUE(sameColor(pixelAt(370, 500), kBlue));
    EXPECT_TRUE(sameColor(pixelAt(420, 500), kYellow));
    EXPECT_TRUE(sameColor(pixelAt(470, 500), kYellow));
    EXPECT_TRUE(sameColor(pixelAt(200, 700), kRed));
}

TEST_F(RenderTest, HiddenAndClippedNodesDrawNothing) {
    engine::Scene& scene = sceneWithBackground();
    addSolid(scene, Size(80, 80), kRed, Vec2(100, 900))->setVisible(false);
    Node* hiddenParent = scene.addChild(Node::create());
    hiddenParent->setVisible(false);
    // This sprite is itself visible; only its parent is hidden, so it shows whether hiding reaches
    // the children.
    addSolid(*hiddenParent, Size(80, 80), kRed, Vec2(300, 900));

    // The clip covers x 500..600, y 100..200; the sprite in it reaches from
    // x 450 to 650, the second lies wholly above it.
    auto clip = std::make_unique<ClipBox>();
    clip->setPosition(500, 100);
    clip->setContentSize(Size(100, 100));
    ClipBox* box = scene.addChild(std::move(clip));
    addSolid(*box, Size(200, 60), kGreen, Vec2(50, 50));
    // Child positions count from the box's corner at (500, 100), so the blue centre is at (550,
    // 260) and its lower edge at y 230, above the clip's top at 200.
    addSolid(*box, Size(60, 60), kBlue, Vec2(50, 160));
    drawFrame();

    EXPECT_TRUE(sameColor(pixelAt(100, 900), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(300, 900), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(550, 150), kGreen));
    EXPECT_TRUE(sameColor(pixelAt(505, 150), kGreen));
    // Both this point and the next lie on the green sprite, x 450..650, but outside the clip, so
    // only clipping can leave the background there.
    EXPECT_TRUE(sameColor(pixelAt(470, 150), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(630, 150), kBackground));
    EXPECT_TRUE(sameColor(pixelAt(550, 260), kBackground));
    // After the clip is popped the rest of the scene draws unclipped again.
    addSolid(scene, Size(40, 40), kYellow, Vec2(700, 150));
    // The yellow sprite was added after the box at the same z, so it is drawn after it and would
    // be missing if the clip were still in force.
    drawFrame();
    EXPECT_TRUE(sameColor(pixelAt(700, 150), kYellow));
}

TEST_F(RenderTest, NodesOffTheOutputOrOutsideTheClipAreNotAskedToDraw) {
    engine::Scene& scene = sceneWithBackground();
    // A plain node's position is its lower left corner here, unlike a sprite's, so each counting
    // node covers 50 units to the right of and above its position.
    auto counting = [&](Node& parent, Vec2 position) {
        auto node = std::make_unique<CountingNode>();
        node->setContentSize(Size(50, 50));
        node->setPosition(position);
        return parent.addChild(std::move(node));
    };
    CountingNode* inside = counting(scene, Vec2(300, 300));
    // Covers x 740..790 and y 1000..1050, across the corner of the 768 by 1024 design space; a
    // partly visible node must still draw.
    CountingNode* straddling = counting(scene, Vec2(740, 1000));
    CountingNode* left = counting(scene, Vec2(-120, 300));
    CountingNode* far = counting(scene, Vec2(5000, 5000));
    // A child reaching back onto the output from an off-screen parent still draws.
    CountingNode* child = counting(*far, Vec2(-4700, -4700));
    auto clip = std::make_unique<ClipBox>();
    clip->setPosition(100, 600);
    clip->setContentSize(Size(100, 100));
    ClipBox* box = scene.addChild(std::move(clip));
    // Lands at x 300..350, on the output but right of the clip, which ends at 200. The next node,
    // at x 120..170, is inside it.
    CountingNode* clippedOut = counting(*box, Vec2(200, 0));
    CountingNode* clippedIn = counting(*box, Vec2(20, 20));
    drawFrame();

    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(straddling->draws, 1);
    EXPECT_EQ(left->draws, 0);
    EXPECT_EQ(far->draws, 0);
    EXPECT_EQ(child->draws, 1);
    EXPECT_EQ(clippedOut->draws, 0);
    EXPECT_EQ(clippedIn->draws, 1);
}

TEST_F(RenderTest, TintAndOpacityColourTheSprite) {
    engine::Scene& scene = sceneWithBackground();
    // A tint multiplies the picture's colour, so a white picture comes out in exactly the tint
    // colour.
    Color white(255, 255, 255);
    addSolid(scene, Size(60, 60), white, Vec2(100, 100))->setColor(Color(255, 0, 255));
    addSolid(scene, Size(60, 60), white, Vec2(200, 100))->setOpacity(0);
    addSolid(scene, Size(60, 60), white, Vec2(300, 100))->setOpacity(128);
    Sprite* tinted = addSolid(scene, Size(60, 60), white, Vec2(400, 100));
    tinted->setColor(Color(0, 128, 0));
    tinted->setOpacity(255);
    drawFrame();

    EXPECT_TRUE(sameColor(pixelAt(100, 100), Color(255, 0, 255)));
    EXPECT_TRUE(sameColor(pixelAt(200, 100), kBackground));
    // Opacity 128 mixes about 0.502 of white with 0.498 of the background: red is 128 + 20 = 148,
    // green 128 + 30 = 158 and blue 128 + 40 = 168.
    EXPECT_TRUE(sameColor(pixelAt(300, 100), Color(148, 158, 168)));
    EXPECT_TRUE(sameColor(pixelAt(400, 100), Color(0, 128, 0)));
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheLastFrame) {
    engine::Scene& scene = sceneWithBackground();
    addSolid(scene, Size(200, 100), kRed, Vec2(200, 300));
    drawFrame();
    testing_support::TempDir dir;
    std::string path = dir.file("shot.png");
    ASSERT_TRUE(renderer().savePng(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded format depends on the PNG, so it is converted to 32-bit ARGB to compare with
    // readPixel(). The conversion makes a new surface, which leaves the loaded one free to go.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 576);
    EXPECT_EQ(argb->h, 768);
    for (auto [x, y] : {std::pair{150, 540}, std::pair{10, 10}, std::pair{300, 700}}) {
        // The pitch is a row's length in bytes and may include padding, so the row is found with
        // byte steps before it is read as 32-bit pixels.
        auto* row = static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch;
        // Alpha is forced to full on both sides, so only the colours are compared.
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(row)[x] | 0xff000000u,
                  renderer().readPixel(x, y) | 0xff000000u)
            << x << "," << y;
    }
    SDL_FreeSurface(argb);
    EXPECT_TRUE(sameColor(renderer().readPixel(150, 540), kRed));

    // Saving into a folder that does not exist must report failure through the return value.
    EXPECT_FALSE(renderer().savePng(dir.file("missing-folder/shot.png")));
}

TEST_F(RenderTest, APictureOutlivesTheViewThatDrewIt) {
    // Cached pictures stay while views come and go (a test per view, a
    // window recreated): each view must draw them afresh, and dropping them
    // after their view is gone must be harmless.
    auto frame = solidFrame(60, 60, argbOf(kGreen));
    auto kept = solidFrame(60, 60, argbOf(kBlue));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        engine::Scene& scene = sceneWithBackground();
        scene.addChild(Sprite::createWithFrame(frame))->setPosition(300, 300);
        scene.addChild(Sprite::createWithFrame(kept))->setPosition(500, 300);
        drawFrame();
        EXPECT_TRUE(sameColor(pixelAt(300, 300), kGreen));
        EXPECT_TRUE(sameColor(pixelAt(500, 300), kBlue));
        // Round 0 draws with the fixture's view and each later round with the one made here. It
        // has the same output and design sizes, so pixelAt() finds the same points in every round.
        director_().reset();
        director_().setView(engine::HeadlessView::create("again", 576, 768));
        director_().view()->setDesignResolution(Size(768, 1024), engine::FitPolicy::ExactFit);
    }
    director_().setView(nullptr);
    // With the last view gone, this picture is let go by hand and kept follows when the test body
    // ends, so both are dropped without a view.
    frame.reset();
}

}  // namespace
