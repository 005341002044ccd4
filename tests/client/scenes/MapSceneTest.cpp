#include "scenes/MapScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/VillageDialog.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "store/MapModel.h"
#include "ui/MiniDialogLayer.h"

namespace {

using engine::Vec2;

class MapSceneTest : public testing_support::VillageTest {
  protected:
    // What a square should show: its tile's picture and the name over it
    // ("" for none).
    using Expected = std::function<std::pair<std::string, std::string>(int x, int y)>;

    // The player's village 5, Oak, at (x, y), with a muster yard at `level`
    // (none for 0), and a second village of his, 6, somewhere else.
    static void home(int x, int y, int level) {
        // Elm's place at (1000, 1000) lies outside every window these tests open, so it cannot
        // turn up among the checked squares by way of the village list.
        villages(R"([{"id": 5, "name": "Oak", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                 R"(}, {"id": 6, "name": "Elm", "x": 1000, "y": 1000}])");
        game().setVillageId(5);
        // Level 0 stores an empty list of buildings, not a yard of level 0, so the scene has to
        // cope with finding no yard at all.
        buildings(level == 0 ? std::string("[]")
                             : R"([{"id": 1, "type": 104, "side": 1, "level": )" + std::to_string(level) +
                                   R"(, "position": 6, "village_id": 5}])");
    }
    static void mapItems(const std::string& json) { insert(json, MapModel::insertMapItems); }
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. An id of 0
    // makes a row that stands for no village.
    static std::string mapItem(int id, int player, const std::string& name, int x, int y) {
        return R"({"id": )" + std::to_string(id) + R"(, "player_id": )" + std::to_string(player) +
               R"(, "name": ")" + name + R"(", "x": )" + std::to_string(x) + R"(, "y": )" +
               std::to_string(y) + "}";
    }

    // Call it after the store is filled. The result is null if the running scene has no map among
    // its children.
    static MapScene* showMap() {
        show(3);
        return mapLayer();
    }
    // Searches the direct children of the running scene, so after a reload it finds the new map. A
    // pointer from an earlier call belongs to the old scene and has to be fetched again.
    static MapScene* mapLayer() {
        engine::Scene* scene = director().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children()) {
            if (auto* layer = dynamic_cast<MapScene*>(child.get())) return layer;
        }
        return nullptr;
    }
    static engine::Node& grid(MapScene& map) { return *map.scrollView()->container(); }
    static std::vector<engine::Sprite*> tiles(MapScene& map) { return childrenOf<engine::Sprite>(grid(map)); }
    // Returns every match, so a caller can tell a missing tile from two tiles with the same name.
    // Squares too far outside the view have no tile and give an empty list.
    static std::vector<engine::Node*> tilesNamed(MapScene& map, int x, int y) {
        std::string name = std::to_string(x) + "," + std::to_string(y);
        return findAll([&](engine::Node& n) { return n.name() == name; }, &grid(map));
    }
    // The visible name labels whose corner is at the point of the grid.
    static std::vector<engine::Label*> namesAt(MapScene& map, Vec2 corner) {
        std::vector<engine::Label*> found;
        for (engine::Label* label : childrenOf<engine::Label>(grid(map))) {
            // A label counts only if it is visible, so a hidden one left at this corner is not
            // taken for a name on show.
            if (label->isVisible() && label->position() == corner) found.push_back(label);
        }
        return found;
    }
    static std::vector<VillageDialog*> dialogs(MapScene& map) { return childrenOf<VillageDialog>(map); }

    // The middle of the view, where the map opens on the village.
    static constexpr Vec2 kViewCentre{384, 512};

    // Where the centre of square (x, y) shows on the screen.
    static Vec2 onScreen(MapScene& map, int x, int y) {
        Vec2 corner(90.f * static_cast<float>(static_cast<int64_t>(x) - map.firstX()),
                    90.f * static_cast<float>(static_cast<int64_t>(y) - map.firstY()));
        return corner + Vec2(45, 45) + map.scrollView()->contentOffset();
    }

    // How many of the frame's strips around the window reach into the view.
    static int edgesInView(MapScene& map) {
        engine::Size view = map.scrollView()->viewSize();
        int count = 0;
        for (engine::Node* edge : findAll([](engine::Node& n) { return n.name() == "edge"; }, &grid(map))) {
            engine::Rect box = edge->worldBoundingBox();
            if (box.maxX() > 0 && box.minX() < view.width && box.maxY() > 0 && box.minY() < view.height)
                ++count;
        }
        return count;
    }

    // A touch that goes down at `from` and comes up at `from` + `move`.
    static void touch(Vec2 from, Vec2 move) {
        dispatcher().touchBegan(from);
        dispatcher().touchMoved(from + move);
        dispatcher().touchEnded(from + move);
    }

    // A finger that moves by `move` in ten steps, one a frame, and lifts
    // while still moving, as a quick drag does.
    static void swipe(Vec2 from, Vec2 move) {
        dispatcher().touchBegan(from);
        for (int step = 1; step <= 10; ++step) {
            dispatcher().touchMoved(from + move * (static_cast<float>(step) / 10));
            frame();
        }
        dispatcher().touchEnded(from + move);
    }

    // Every square whose box reaches into the view has exactly one tile,
    // named for it, covering its 90 × 90 box and showing the expected
    // picture, and the expected name at its corner. `first` is the window's
    // lowest square. Returns the number of squares checked.
    static int expectViewShowsItsSquares(MapScene& map, int firstX, int firstY, int side,
                                         const Expected& expected) {
        Vec2 offset = map.scrollView()->contentOffset();
        engine::Size view = map.scrollView()->viewSize();
        int checked = 0;
        for (int column = 0; column < side; ++column) {
            float left = 90.f * column + offset.x;
            // A square that merely touches the edge of the view is not in it: at an offset of -90,
            // column 0 ends exactly at 0 and is skipped. The rows below follow the same rule.
            if (left >= view.width || left + 90 <= 0) continue;
            for (int row = 0; row < side; ++row) {
                float bottom = 90.f * row + offset.y;
                if (bottom >= view.height || bottom + 90 <= 0) continue;
                int x = firstX + column, y = firstY + row;
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                auto named = tilesNamed(map, x, y);
                EXPECT_EQ(named.size(), 1u);
                // The function returns a number, so the ASSERT macros, which return nothing,
                // cannot be used here. Stopping early protects named[0] and hands back a short
                // count, which makes the caller's own check fail as well.
                if (named.size() != 1) return checked;
                Vec2 corner(90.f * column, 90.f * row);
                // The box is in grid coordinates, without the offset, so it stays the same for a
                // square however far the view has scrolled.
                EXPECT_EQ(named[0]->boundingBox(), engine::Rect(corner.x, corner.y, 90, 90));
                auto [picture, name] = expected(x, y);
                EXPECT_EQ(inspect(*named[0]).frame, picture);
                auto labels = namesAt(map, corner);
                // An empty expected name means no visible label at all at this corner, not a label
                // with empty text.
                if (name.empty()) {
                    EXPECT_TRUE(labels.empty());
                } else {
                    EXPECT_EQ(labels.size(), 1u);
                    if (!labels.empty()) {
                        EXPECT_EQ(labels[0]->text(), name);
                    }
                }
                ++checked;
            }
        }
        return checked;
    }

    // Fits a map without rows. The home square is expected to look empty too: a village in the
    // player's list gets its picture and name only through a map row.
    static std::pair<std::string, std::string> emptySquare(int, int) { return {"map0.png", ""}; }
};

TEST_F(MapSceneTest, TheWindowGrowsWithTheMusterYardOpensOnTheVillageAndOnlyWhatTheViewShowsIsBuilt) {
    struct Case {
        const char* note;
        int level;
        int side;
    };
    const Case cases[] = {
        {"no muster yard: 3 × 3, all of it in view", 0, 3},
        {"level 1: 13 × 13", 1, 13},
        {"level 2: 23 × 23", 2, 23},
        {"level 20: 203 × 203, 41,209 squares, the village 101 squares from every edge", 20, 203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        home(10, -4, c.level);
        MapScene* map = showMap();
        ASSERT_NE(map, nullptr);
        int radius = (c.side - 1) / 2;
        engine::ScrollView& view = *map->scrollView();
        EXPECT_EQ(grid(*map).contentSize(), engine::Size(90.f * c.side, 90.f * c.side));
        EXPECT_EQ(view.viewSize(), engine::Size(768, 1024));
        EXPECT_EQ(onScreen(*map, 10, -4), kViewCentre) << "the village in the middle";
        EXPECT_EQ(edgesInView(*map), c.side == 3 ? 4 : 0) << "the frame shows where the window ends";
        EXPECT_FALSE(view.isBounceable());
        if (c.side == 3) {
            EXPECT_EQ(tiles(*map).size(), 9u);
            EXPECT_EQ(tilesNamed(*map, 9, -5).size(), 1u);
            EXPECT_EQ(tilesNamed(*map, 8, -5).size(), 0u) << "left of the window";
        } else {
            // A view's worth and a margin, however large the window.
            EXPECT_LE(tiles(*map).size(), 15u * 15u);
            EXPECT_EQ(tilesNamed(*map, 10 - radius, -4 - radius).size(), 0u) << "far out of view";
        }
        // 768 × 1024 points around a square's centre touch 9 × 13 squares.
        int inView = c.side == 3 ? 9 : 9 * 13;
        EXPECT_EQ(expectViewShowsItsSquares(*map, 10 - radius, -4 - radius, c.side, emptySquare), inView);
        EXPECT_EQ(withFrame("leather.png").size(), c.side == 3 ? 1u : 0u)
            << "the leather shows around a grid smaller than the view, and only there";
        frame();
    }
}

TEST_F(MapSceneTest, TilesShowWhoseVillageStandsOnTheSquareWithItsName) {
    home(10, -4, 1);  // the window runs from (4, -10) to (16, 2)
    mapItems("[" + mapItem(5, 8, "Oak", 10, -4) + "," + mapItem(6, 8, "Elm", 12, -4) + "," +
             mapItem(7, 9, "Ash", 4, -10) + "," + mapItem(20, 9, "First", 5, 0) + "," +
             mapItem(21, 8, "Second", 5, 0) + "," + mapItem(0, 9, "Nobody", 6, 0) + "," +
             mapItem(9, 9, "Far", 17, -4) + "]");
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    // The window's lower left corner, where every square of the table shows.
    map->scrollView()->setContentOffset(Vec2(0, 0));
    frame();
    struct Square {
        const char* note;
        int x, y;
        const char* picture;
        const char* name;
    };
    const Square squares[] = {
        {"the current village, though it is the player's too", 10, -4, "map1.png", "Oak"},
        {"another village of the player", 12, -4, "map2.png", "Elm"},
        {"someone else's, at the window's corner", 4, -10, "map3.png", "Ash"},
        {"two rows on one square: the first", 5, 0, "map3.png", "First"},
        {"a row without a village id", 6, 0, "map0.png", ""},
        {"an empty square", 11, -4, "map0.png", ""},
    };
    auto expected = [&](int x, int y) -> std::pair<std::string, std::string> {
        for (const Square& s : squares) {
            if (s.x == x && s.y == y) return {s.picture, s.name};
        }
        return {"map0.png", ""};
    };
    EXPECT_EQ(expectViewShowsItsSquares(*map, 4, -10, 13, expected), 9 * 12) << "up to (12, 1)";
    EXPECT_FALSE(shows("Far")) << "outside the window";
    EXPECT_FALSE(shows("Second"));

    engine::Label* oak = label("Oak", map);
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->fontFile(), "fonts/bookletter.ttf");
    EXPECT_EQ(oak->fontSize(), 20);
    EXPECT_EQ(oak->anchor(), Vec2(0, 0));
    EXPECT_EQ(oak->localZOrder(), 2);
    EXPECT_EQ(tilesNamed(*map, 10, -4)[0]->localZOrder(), 0);
    EXPECT_TRUE(shows("Map"));
}

// A name of any length keeps to its square, so that two neighbours, or two
// villages of one name side by side, never print over each other.
TEST_F(MapSceneTest, ANameKeepsToItsSquare) {
    home(10, -4, 1);
    const std::string longName(50, 'W');
    mapItems("[" + mapItem(5, 8, longName, 10, -4) + "," + mapItem(6, 8, longName, 11, -4) + "]");
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    std::vector<engine::Node*> names = findAll([&longName](engine::Node& n) {
        auto* label = dynamic_cast<engine::Label*>(&n);
        return label && label->text() == longName;
    });
    ASSERT_EQ(names.size(), 2u);
    engine::Rect first = names[0]->boundingBox(), second = names[1]->boundingBox();
    EXPECT_LE(first.size.width, MapScene::kSquareSize);
    EXPECT_TRUE(first.maxX() <= second.minX() || second.maxX() <= first.minX()) << "side by side, apart";
}

TEST_F(MapSceneTest, ATouchThatMovesTenPointsTapsItsSquareAndElevenOnlyScrolls) {
    struct Case {
        const char* note;
        Vec2 move;
        bool opens;
    };
    const Case cases[] = {
        {"still", {0, 0}, true},
        {"10 to the right", {10, 0}, true},
        {"10 down", {0, -10}, true},
        {"10 up", {0, 10}, true},
        {"11 to the left", {-11, 0}, false},
        {"11 down", {0, -11}, false},
        {"10 each way", {10, -10}, true},
        {"11 left and 2 down", {-11, -2}, false},
    };
    home(10, -4, 2);  // the window runs from (-1, -15) to (21, 7)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        MapScene* map = showMap();
        ASSERT_NE(map, nullptr);
        Vec2 opening = map->scrollView()->contentOffset();
        engine::Audio::instance().clearLog();
        touch(onScreen(*map, 12, -6), c.move);
        auto opened = dialogs(*map);
        EXPECT_EQ(played("clank.mp3"), c.opens ? 1 : 0);
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0]->x, 12);
            EXPECT_EQ(opened[0]->y, -6);
            EXPECT_EQ(opened[0]->localZOrder(), 10);
            EXPECT_EQ(map->scrollView()->contentOffset(), opening);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(map->scrollView()->contentOffset(), opening + c.move);
        }
        frame();
    }
}

// A name stands at the foot of its square (a long one cut to it); the
// finger's square is what opens, beside the name as on it.
TEST_F(MapSceneTest, ATapOpensTheSquareUnderTheFingerWhateverNameReachesOverIt) {
    home(10, -4, 1);
    mapItems("[" + mapItem(7, 9, "Northwatch upon the Hill", 8, -6) + "]");
    MapScene* map = showMap();
    engine::Label* name = label("Northwatch upon the Hill", map);
    ASSERT_NE(name, nullptr);
    engine::Rect box = name->worldBoundingBox();
    Vec2 corner = onScreen(*map, 8, -6) - Vec2(45, 45);
    ASSERT_EQ(box.origin, corner) << "at the foot of its own square";
    ASSERT_LE(box.size.width, 90) << "within its own square";

    struct Case {
        const char* note;
        Vec2 at;
        int x, y;
    };
    const Case cases[] = {
        {"the name over its own square", {corner.x + 20, box.midY()}, 8, -6},
        {"the foot of the square to the right", {corner.x + 120, box.midY()}, 9, -6},
        {"the foot of the square after that", {corner.x + 185, box.midY()}, 10, -6},
        {"that square above the name", {corner.x + 120, box.maxY() + 20}, 9, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        engine::Audio::instance().clearLog();
        tap(c.at);
        auto opened = dialogs(*map);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]->x, c.x);
        EXPECT_EQ(opened[0]->y, c.y);
        EXPECT_EQ(played("clank.mp3"), 1);
        opened[0]->closeDialog(nullptr);
        frame();
    }
}

TEST_F(MapSceneTest, ATapOnTheBorderOfTilesOpensOneDialogForTheFirstOfThem) {
    home(10, -4, 1);  // the village's square spans (339, 467) to (429, 557) on the screen
    struct Case {
        const char* note;
        Vec2 at;
        int x, y;
    };
    const Case cases[] = {
        {"between two columns: the left one", {339, 512}, 9, -4},
        {"between two rows: the lower one", {384, 467}, 10, -5},
        {"where four tiles meet: the lower left", {339, 467}, 9, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        MapScene* map = showMap();
        engine::Audio::instance().clearLog();
        tap(c.at);
        auto opened = dialogs(*map);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]->x, c.x);
        EXPECT_EQ(opened[0]->y, c.y);
        EXPECT_EQ(played("clank.mp3"), 1);
        frame();
    }
}

// The tiles are few and move along as the view scrolls, by dragging a few
// points at a time or by jumping far; wherever it stops, every square shows
// what it holds and a tap finds it.
TEST_F(MapSceneTest, ScrollingFarShowsEverySquareInViewWithItsPictureAndName) {
    home(0, 0, 20);  // the window runs from (-101, -101) to (101, 101)
    auto holdsVillage = [](int x, int y) { return ((x * 7 + y * 3) % 11 + 11) % 11 == 0; };
    auto nameOf = [](int x, int y) { return "V" + std::to_string(x) + "/" + std::to_string(y); };
    std::string items = "[" + mapItem(5, 8, "Oak", 0, 0);
    int id = 100;
    for (int x = -102; x <= 102; ++x) {
        for (int y = -102; y <= 102; ++y) {
            if (holdsVillage(x, y) && !(x == 0 && y == 0))
                items += "," + mapItem(id++, 9, nameOf(x, y), x, y);
        }
    }
    mapItems(items + "]");
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    size_t pool = tiles(*map).size();
    Expected expected = [&](int x, int y) -> std::pair<std::string, std::string> {
        if (x == 0 && y == 0) return {"map1.png", "Oak"};
        if (holdsVillage(x, y)) return {"map3.png", nameOf(x, y)};
        return {"map0.png", ""};
    };
    engine::ScrollView& view = *map->scrollView();
    Vec2 farthest = view.minContainerOffset();
    ASSERT_EQ(farthest,
              Vec2(768 - 90 * 203 - MapScene::kEdgeMargin, 1024 - 90 * 203 - MapScene::kEdgeMargin));
    Vec2 opening = view.contentOffset();

    // A drag of 10 points a frame, across and down, for 3 squares' worth.
    dispatcher().touchBegan(Vec2(600, 800));
    Vec2 finger(600, 800);
    for (int step = 0; step < 27; ++step) {
        finger = finger + Vec2(-10, -10);
        dispatcher().touchMoved(finger);
        frame();
    }
    dispatcher().touchEnded(finger);
    frame();
    EXPECT_EQ(view.contentOffset(), opening + Vec2(-270, -270));

    const struct {
        const char* note;
        std::optional<Vec2> offset;
    } stops[] = {
        {"after the drag", std::nullopt},
        {"the far corner", farthest},
        {"the middle", Vec2(-90 * 101 + 339, -90 * 101 + 467)},
        {"five squares higher only", Vec2(-90 * 101 + 339, -90 * 106 + 467)},
        {"then five to the right only", Vec2(-90 * 106 + 339, -90 * 106 + 467)},
        {"the window's lower left corner", Vec2(0, 0)},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.note);
        if (stop.offset) view.setContentOffset(*stop.offset);
        frame();
        EXPECT_GT(expectViewShowsItsSquares(*map, -101, -101, 203, expected), 80);
        EXPECT_EQ(tiles(*map).size(), pool);

        // The top right of a square lies clear of every name.
        Vec2 offset = view.contentOffset();
        int column = static_cast<int>((400 - offset.x) / 90), row = static_cast<int>((500 - offset.y) / 90);
        Vec2 at(90.f * column + 85 + offset.x, 90.f * row + 85 + offset.y);
        tap(at);
        auto opened = dialogs(*map);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]->x, column - 101);
        EXPECT_EQ(opened[0]->y, row - 101);
        opened[0]->closeDialog(nullptr);
        frame();
    }
}

TEST_F(MapSceneTest, WindowsAtNegativeSquaresAndAtTheEndsOfTheRangeWork) {
    // The window's far corner (its highest x and y) at the top right of the
    // view, a margin in from the view's edges.
    const Vec2 farCorner(768 - MapScene::kEdgeMargin - 45, 1024 - MapScene::kEdgeMargin - 45);
    struct Case {
        const char* note;
        int home;
        int first;     // the window's lowest x and y
        Vec2 opensAt;  // where the village's square shows as the map opens
    };
    const Case cases[] = {
        {"all negative", -100, -106, kViewCentre},
        {"around zero", 3, -3, kViewCentre},
        {"at the top of the int range the window stays inside it, and the view at its far corner", INT_MAX,
         INT_MAX - 12, farCorner},
        {"at the bottom the village is the window's first square, in the view's lower left", INT_MIN, INT_MIN,
         Vec2(MapScene::kEdgeMargin + 45, MapScene::kEdgeMargin + 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        home(c.home, c.home, 1);
        int last = c.first + 12;
        mapItems("[" + mapItem(7, 9, "Low", c.first, c.first) + "," + mapItem(8, 9, "High", last, last) +
                 "]");
        MapScene* map = showMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(onScreen(*map, c.home, c.home), c.opensAt);
        Expected expected = [&](int x, int y) -> std::pair<std::string, std::string> {
            if (x == c.first && y == c.first) return {"map3.png", "Low"};
            if (x == last && y == last) return {"map3.png", "High"};
            return {"map0.png", ""};
        };
        EXPECT_GT(expectViewShowsItsSquares(*map, c.first, c.first, 13, expected), 80);
        map->scrollView()->setContentOffset(map->scrollView()->minContainerOffset());
        frame();
        // 648 × 904 points of the window show, 8 × 11 squares touched.
        EXPECT_EQ(expectViewShowsItsSquares(*map, c.first, c.first, 13, expected), 8 * 11);
        ASSERT_EQ(tilesNamed(*map, last, last).size(), 1u);
        EXPECT_EQ(tilesNamed(*map, last, last)[0]->position(), Vec2(90 * 12, 90 * 12));
        EXPECT_EQ(onScreen(*map, last, last), farCorner);

        // (400, 500) on the screen is the grid's (922, 766): column 10, row 8.
        tap(Vec2(400, 500));
        auto opened = dialogs(*map);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]->x, c.first + 10);
        EXPECT_EQ(opened[0]->y, c.first + 8);
        frame();
    }
}

// A finger lifted while still moving leaves the map where it let go: the
// map does not glide on, and a window smaller than the view does not move.
TEST_F(MapSceneTest, ADragMovesTheMapByExactlyItsLength) {
    struct Case {
        const char* note;
        int level;
        Vec2 move;
        Vec2 moved;
    };
    const Case cases[] = {
        {"200 points to the left", 20, {-200, 0}, {-200, 0}},
        {"up and to the right", 20, {150, 120}, {150, 120}},
        {"a few squares' worth, in a 13 × 13 window", 1, {-120, -60}, {-120, -60}},
        {"the 3 × 3 window sits in the middle and stays there", 0, {-200, 150}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        home(10, -4, c.level);
        MapScene* map = showMap();
        ASSERT_NE(map, nullptr);
        Vec2 opening = map->scrollView()->contentOffset();
        swipe(Vec2(400, 500), c.move);
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(map->scrollView()->contentOffset(), opening + c.moved);
        EXPECT_EQ(onScreen(*map, 10, -4), kViewCentre + c.moved);
    }
}

// Drags towards an edge stop where the margin past it shows whole: the
// frame and the leather mark the end, the edge squares clear the menu's
// corner buttons, and a tap on the margin opens nothing.
TEST_F(MapSceneTest, AtTheWindowsEdgeTheMapStopsWithTheMarginAndTheFrameInView) {
    home(10, -4, 1);  // the window runs from (4, -10) to (16, 2)
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    engine::ScrollView& view = *map->scrollView();
    const float m = MapScene::kEdgeMargin;
    struct Drag {
        const char* note;
        Vec2 move;
        Vec2 offset;  // where the map stands after the drag
        int edges;
    };
    const Drag drags[] = {
        {"towards the lower left: the bottom edge first", {300, 300}, {99, m}, 2},
        {"on: the left edge too", {300, 300}, {m, m}, 2},
        {"and no further", {300, 300}, {m, m}, 2},
        {"back to the middle", {-321, -193}, {-201, -73}, 0},
        {"towards the upper right", {-600, -400}, {-522, -266}, 2},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.note);
        swipe(Vec2(300, 400), d.move);
        frame();
        EXPECT_EQ(view.contentOffset(), d.offset);
        EXPECT_EQ(edgesInView(*map), d.edges);
        EXPECT_EQ(withFrame("leather.png").size(), d.edges > 0 ? 1u : 0u);
    }
    EXPECT_EQ(view.minContainerOffset(), Vec2(768 - 1170 - m, 1024 - 1170 - m));

    view.setContentOffset(view.maxContainerOffset());
    frame();
    EXPECT_EQ(onScreen(*map, 4, -10), Vec2(m + 45, m + 45)) << "the corner square";
    engine::Audio::instance().clearLog();
    for (Vec2 margin : {Vec2(m / 2, 400), Vec2(400, m / 2)}) tap(margin);
    EXPECT_TRUE(dialogs(*map).empty());
    EXPECT_EQ(played("clank.mp3"), 0);
}

// The answer to an action replaces the map; the player stays where he had
// scrolled, on the same spot of the world even when the window has grown.
// Another village, and the map opened afresh, start from the village.
TEST_F(MapSceneTest, AnAnswerKeepsWhereTheMapWasScrolledAndAnotherVillageOpensOnItself) {
    home(10, -4, 20);
    auto musterYards = [](int oak, int elm) {
        buildings(R"([{"id": 1, "type": 104, "side": 1, "level": )" + std::to_string(oak) +
                  R"(, "position": 6, "village_id": 5}, {"id": 2, "type": 104, "side": 1, "level": )" +
                  std::to_string(elm) + R"(, "position": 6, "village_id": 6}])");
    };
    musterYards(20, 20);
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    swipe(Vec2(400, 500), Vec2(-250, 130));
    frame();
    const Vec2 scrolled = kViewCentre + Vec2(-250, 130);  // where Oak's square shows now
    ASSERT_EQ(onScreen(*map, 10, -4), scrolled);

    struct Step {
        const char* note;
        std::function<void()> change;
        int x, y;      // the village whose square is looked for
        Vec2 showsAt;  // where that square shows after the answer
    };
    const Step steps[] = {
        {"an answer", [] {}, 10, -4, scrolled},
        {"another answer", [] {}, 10, -4, scrolled},
        {"the muster yard grew: a wider window, the same spot", [&] { musterYards(21, 20); }, 10, -4,
         scrolled},
        {"another village", [] { game().setVillageId(6); }, 1000, 1000, kViewCentre},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.note);
        step.change();
        answer(R"({"map": []})");
        frame();
        map = mapLayer();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->currentVillage().posX, step.x);
        EXPECT_EQ(onScreen(*map, step.x, step.y), step.showsAt);
    }

    // Back on Oak's map, scrolled; the map opened afresh, after a look at
    // the village, starts from Oak again.
    game().setVillageId(5);
    answer(R"({"map": []})");
    frame();
    map = mapLayer();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(onScreen(*map, 10, -4), kViewCentre) << "the map kept was Elm's";
    swipe(Vec2(400, 500), Vec2(-250, 130));
    show(GameManager::kOuterVillage);
    map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(onScreen(*map, 10, -4), kViewCentre) << "opened afresh";

    // A window too small for the spot: the view keeps within its edges.
    swipe(Vec2(400, 500), Vec2(-250, 130));
    musterYards(0, 20);
    answer(R"({"map": []})");
    frame();
    map = mapLayer();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->side(), 3);
    EXPECT_EQ(onScreen(*map, 10, -4), kViewCentre) << "the 3 × 3 window in the middle";
}

// The map rebuilds in place under the square's dialog the player has open:
// the dialog stays and keeps the taps, the view stays where it was
// scrolled, the new villages show, and no listener is dropped or left
// behind (the rebuild once took every listener of the game away, the
// dialog's with it).
TEST_F(MapSceneTest, DataUpdatedRebuildsTheMapUnderAnOpenDialogWhereItWasScrolled) {
    home(10, -4, 1);
    mapItems("[" + mapItem(5, 8, "Oak", 10, -4) + "]");
    MapScene* map = showMap();
    swipe(Vec2(400, 500), Vec2(-250, 130));
    frame();
    const Vec2 scrolled = kViewCentre + Vec2(-250, 130);
    ASSERT_EQ(onScreen(*map, 10, -4), scrolled);
    tap(scrolled);
    ASSERT_EQ(dialogs(*map).size(), 1u);
    VillageDialog* dialog = dialogs(*map)[0];
    ASSERT_TRUE(shows("Oak", dialog));
    size_t listeners = dispatcher().listenerCount();

    for (const char* name : {"Rowan", "Birch"}) {
        SCOPED_TRACE(name);
        answer(R"({"map": [)" + mapItem(5, 8, "Oak", 10, -4) + "," + mapItem(7, 9, name, 11, -4) + "]}");
        frame();
        ASSERT_EQ(mapLayer(), map);
        EXPECT_EQ(director().sceneCount(), 1u);
        EXPECT_EQ(game().getCurrentScene(), 3);
        EXPECT_EQ(dialogs(*map), std::vector<VillageDialog*>{dialog}) << "the square's dialog stays open";
        EXPECT_TRUE(shows(name));
        EXPECT_EQ(inspect(*tilesNamed(*map, 11, -4)[0]).frame, "map3.png");
        EXPECT_EQ(onScreen(*map, 10, -4), scrolled);
        EXPECT_EQ(dispatcher().listenerCount(), listeners);
    }
    EXPECT_FALSE(shows("Rowan"));

    // The next tap, on a square inside the dialog's frame, is the dialog's.
    tap(onScreen(*map, 11, -4));
    EXPECT_EQ(dialogs(*map), std::vector<VillageDialog*>{dialog});
    // Closed, it leaves a map that answers taps again.
    dialog->closeDialog(nullptr);
    frame();
    tap(onScreen(*map, 11, -4));
    ASSERT_EQ(dialogs(*map).size(), 1u);
    EXPECT_TRUE(shows("Birch", dialogs(*map)[0]));
}

TEST_F(MapSceneTest, UpdateFailedShowsOneConnectionErrorBoxWhoseReloadAsksForTheState) {
    home(10, -4, 1);
    MapScene* map = showMap();
    tap(kViewCentre);
    dispatcher().dispatchCustomEvent("Update Failed");
    engine::Scene& scene = *director().runningScene();
    auto boxes = childrenOf<MiniDialogLayer>(scene);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->localZOrder(), MiniDialogLayer::kOverlayZ)
        << "above the square's dialog and the menu";
    EXPECT_EQ(boxes[0]->tag(), 166);
    EXPECT_TRUE(shows("Connection Error", boxes[0]));
    EXPECT_TRUE(shows("Last request to game server failed, We need to reload the game.", boxes[0]));
    EXPECT_EQ(mapLayer(), map);
    EXPECT_FALSE(director().hasPendingSceneChange());

    for (int i = 0; i < 3; ++i) dispatcher().dispatchCustomEvent("Update Failed");
    EXPECT_EQ(childrenOf<MiniDialogLayer>(scene).size(), 1u);
    tap(button("Reload"));
    EXPECT_EQ(lastPath(), "game/player/8");
    frame();
    EXPECT_TRUE(childrenOf<MiniDialogLayer>(scene).empty());
}

}  // namespace
