#pragma once
// The world map around the current village (main scene 3,
// GameManager::kWorldMap): a square grid of map squares in a scroll view,
// each one a 90 × 90 tile whose picture says whose village stands there,
// with the village's name over it. A tap on a square opens the map village
// dialog for its coordinates; a drag only scrolls, by exactly the finger's
// travel. The muster yard's level sets how far the map reaches around the
// village.
//
// The map opens with the current village in the middle of the view, as far
// as the window's edges allow. Past every edge of the window the view may
// scroll a margin further, where a light frame and the leather behind the
// grid show that the map ends there; a window smaller than the view sits in
// its middle.
//
// The window can hold tens of thousands of squares, so the scene reads its
// villages once, in one range query, and keeps only the tiles and names
// that can be on screen (with a margin of one square all round). As the
// scroll offset changes, the tiles that have left the view move to the
// squares that have come into it and take those squares' pictures, names
// and node names ("x,y"); everything else reads as if every square had a
// tile of its own. The leather background is drawn only while the grid
// leaves part of the view uncovered.
//
// Like the village scene, the map rebuilds itself in place on every "Data
// Updated": a new grid from the store, which opens where the old one was
// scrolled to as long as it shows the same village, under the dialogs the
// player has open (a square's dialog stays with what it holds; a busy one
// goes with the old grid, see DialogLayer::removeAllButOpenDialogs).

#include <memory>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "store/MapItem.h"
#include "store/Village.h"

namespace engine {
class Label;
class ScrollView;
class Sprite;
}  // namespace engine

class MapScene : public engine::Layer {
  public:
    // One square of the map, in points.
    static constexpr float kSquareSize = 90;
    // How far the pooled tiles reach past the view on every side, in squares.
    static constexpr int kMarginSquares = 1;
    // How far past the window's edges the view scrolls, in points: the edge
    // squares then clear the menu's corner buttons.
    static constexpr float kEdgeMargin = 120;
    // The width of the frame drawn just outside the window.
    static constexpr float kEdgeWidth = 4;

    ~MapScene() override;

    // The engine scene with the map at z-order 0 and the main menu at 2; sets
    // the current scene to the map first (the menu reads it). Null when the
    // map fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<MapScene> create();
    bool init();
    // Reads the current village and its window and builds the scroll view.
    void drawMap();

    // How many squares the map reaches out from the village at a muster
    // yard level: 5 × level + 1 (a missing yard, level 0, gives 1).
    static int radiusFor(int level);

    bool onTouchBegan(engine::Touch& touch, engine::Event& event);
    void onTouchEnded(engine::Touch& touch, engine::Event& event);
    // Whether the touch has gone more than 10 points from where it began,
    // across or up and down.
    bool isMoved(const engine::Touch& touch) const;

    // "Data Updated" (the rebuild in place, at the next update) and "Update
    // Failed".
    void reload(engine::Node* sender);
    void showNetworkError(engine::Node* sender);

    // Every frame: rebuilds the map when reload asked for it, and brings the
    // pooled tiles to the squares in view.
    void update(float dt) override;
    // A screen that heard of new state before it came on (two answers in
    // one frame) shows that state as it enters, before anyone looks at it.
    void onEnter() override;
    void onExit() override;

    engine::Size visibleSize() const { return visibleSize_; }
    engine::Vec2 touchStart() const { return touchStart_; }
    const Village& currentVillage() const { return currentVillage_; }
    engine::ScrollView* scrollView() const { return scrollView_; }
    // The squares of the window: the lowest x and y, and the side length.
    int firstX() const { return firstX_; }
    int firstY() const { return firstY_; }
    int side() const { return side_; }

  private:
    // A pooled tile and the name label that goes with it; column and row
    // are the window square (from the lower left) they show, -1 before any.
    struct Square {
        engine::Sprite* tile = nullptr;
        engine::Label* name = nullptr;
        int column = -1;
        int row = -1;
    };

    void refresh();
    void showTitleAndBackground();
    void listen();
    void stopListening();
    void makePool(engine::Node& container);
    void drawEdge(engine::Node& container);
    // The centre of the current village's square in the grid.
    engine::Vec2 villageCentre() const;
    // Where the view opens (see the class comment); takes what keepView
    // left for this copy.
    engine::Vec2 openingOffset();
    // Remembers where the view stands, for the grid that replaces this one.
    void keepView() const;
    // Moves the pool to the squares the current offset shows; does nothing
    // while they already are.
    void showSquaresInView();
    void showSquare(Square& square, int column, int row);
    void showBackgroundAroundTheGrid();
    const MapItem* villageAt(int column, int row) const;
    // The square a point of the container selects: the first tile whose box
    // holds the point (lowest x, then lowest y, where boxes meet). Names are
    // not asked: a long one reaches over the squares to its right. False
    // when no tile does (the margin around the window).
    bool squareAt(engine::Vec2 point, int& x, int& y) const;
    void openSquare(int x, int y);

    engine::Size visibleSize_;
    engine::Vec2 touchStart_;
    Village currentVillage_;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Sprite* background_ = nullptr;

    int firstX_ = 0;
    int firstY_ = 0;
    int side_ = 0;
    int playerId_ = 0;
    // The window's villages in (x, y) order, one a square.
    std::vector<MapItem> villages_;

    std::vector<Square> pool_;
    int poolColumns_ = 0;
    int poolRows_ = 0;
    int shownColumn_ = -1;
    int shownRow_ = -1;
    // A rebuild asked for by reload, for the next update.
    bool refreshPending_ = false;

    std::shared_ptr<engine::TouchListener> touchListener_;
    std::shared_ptr<engine::CustomListener> updatedListener_;
    std::shared_ptr<engine::CustomListener> failedListener_;
};
