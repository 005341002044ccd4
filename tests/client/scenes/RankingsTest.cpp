// The player and alliance rankings, built headless with the real atlas and
// store and driven through the dispatcher.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/AllianceMembersDialog.h"
#include "dialogs/PlayerDialog.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "scenes/AlliancesScene.h"
#include "scenes/PlayersScene.h"
#include "scenes/RankingScene.h"
#include "ui/DialogLayer.h"

namespace {

using engine::Node;

// A player or an alliance as the server sends it, with its ranking values.
struct Entry {
    // Comes back as the tag of the row's button and as the id the opened dialog holds, so the
    // tests use it to tell whose row they have.
    int id;
    std::string name;
    // The four values default to 0, so a test names just those it ranks by; the entries left at 0
    // are then tied in that column.
    int population = 0;
    int attacking = 0;
    int defending = 0;
    int robbing = 0;
};

// One list row as the player sees it: the texts in their columns, the
// background, and the tag of its button.
struct Row {
    std::string name, population, attacking, defending, robbing;
    std::string background;
    int tag = 0;
    // Compares all the texts, the background and the tag together, so a single EXPECT_EQ on rows
    // also catches a right name beside a wrong button.
    bool operator==(const Row&) const = default;
};

// Lets a failed comparison print the rows as readable text, which gtest finds through this
// operator.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.name << " " << row.population << " " << row.attacking << " " << row.defending
               << " " << row.robbing << ", " << row.background << ", tag " << row.tag << "}";
}

// What the row of `entry` at place `index` (0 at the top) must show.
Row rowOf(const Entry& entry, int index) {
    // The top row, index 0, is even and gets wback2.png; index 1 gets wback1.png, index 2
    // wback2.png again.
    return {entry.name,
            std::to_string(entry.population),
            std::to_string(entry.attacking),
            std::to_string(entry.defending),
            std::to_string(entry.robbing),
            index % 2 ? "wback1.png" : "wback2.png",
            entry.id};
}

// Writes the entries as a JSON array in their own order. `extra` is raw JSON put after the last
// value of each object with a comma before it, so it must hold at least one member. Names go in
// unescaped, so they must not contain quotes or backslashes.
std::string toJson(const std::vector<Entry>& entries, const std::string& extra) {
    std::string out = "[";
    for (const Entry& e : entries) {
        // The opening bracket alone has size 1, so the first entry gets no comma and the later
        // ones do; no entries at all give "[]".
        if (out.size() > 1) out += ",";
        out += R"({"id": )" + std::to_string(e.id) + R"(, "name": ")" + e.name + R"(", "population": )" +
               std::to_string(e.population) + R"(, "attacking": )" + std::to_string(e.attacking) +
               R"(, "defending": )" + std::to_string(e.defending) + R"(, "robbing": )" +
               std::to_string(e.robbing) + ", " + extra + "}";
    }
    return out + "]";
}

// The two screens: the same program with its own records and texts.
enum class Records { Players, Alliances };
struct Screen {
    const char* title;
    Records records;
    int scene;
    // The index in this array is the column number: 0 population, 1 attacking, 2 defending, 3
    // robbing. The switch buttons carry the same number as their tag.
    std::array<const char*, 4> captions;
    // The sound of a row's button.
    const char* openSound;
};

const Screen kPlayers = {"Players",
                         Records::Players,
                         GameManager::kPlayerRankings,
                         {"Population", "Attackers", "Defenders", "Raiders"},
                         "click.mp3"};
// Three captions differ from the players' ones in their first letter, so a test must take them
// from the screen it is on and not spell them out itself.
const Screen kAlliances = {"Alliances",
                           Records::Alliances,
                           GameManager::kAllianceRankings,
                           {"Population", "attackers", "defenders", "raiders"},
                           "clank.mp3"};
const Screen* const kScreens[] = {&kPlayers, &kAlliances};

// Every value different, so that each column ranks the four differently.
const std::vector<Entry> kFour = {
    {.id = 11, .name = "Ann", .population = 40, .attacking = 5, .defending = 90, .robbing = 1},
    {.id = 12, .name = "Bob", .population = 70, .attacking = 20, .defending = 10, .robbing = 3},
    {.id = 13, .name = "Cid", .population = 10, .attacking = 80, .defending = 30, .robbing = 2},
    {.id = 14, .name = "Dan", .population = 20, .attacking = 1, .defending = 50, .robbing = 60},
};

class RankingsTest : public testing_support::VillageTest {
  protected:
    // Puts the same entries into the store of the screen's own records, adding the members that
    // belong to a player or to an alliance. This has to happen before open(), whose scene ranks
    // what the store holds.
    static void fill(const Screen& screen, const std::vector<Entry>& entries) {
        if (screen.records == Records::Players)
            players(toJson(entries, R"("alliance_id": 0)"));
        else
            alliances(toJson(entries, R"("player_id": 1, "description": "")"));
    }

    // The id of the one dialog a row's button opened in the layer at
    // z-order 10: a player's card or an alliance's members; 0 for none.
    static int openedId(const Screen& screen, Node& layer) {
        // Both dialogs keep their id in a public int member, so a pointer to that member lets one
        // template read either.
        if (screen.records == Records::Players) return opened(layer, &PlayerDialog::playerId);
        return opened(layer, &AllianceMembersDialog::allianceId);
    }
    template <class Dialog>
    static int opened(Node& layer, int Dialog::*id) {
        auto dialogs = childrenOf<Dialog>(layer);
        // Two dialogs, none, or one at another z-order all come out as 0, which no entry in these
        // tests has as its id, so a comparison with a real id fails in each of these cases.
        if (dialogs.size() != 1 || dialogs[0]->localZOrder() != 10) return 0;
        return dialogs[0]->*id;
    }

    // Starts the screen afresh and runs a frame before looking for it, so that the running scene
    // is the new one. Gives null when there is no scene or it holds no RankingScene; callers
    // assert on that before using the result.
    static RankingScene* open(const Screen& screen) {
        game().runScene(screen.scene);
        frame();
        engine::Scene* scene = director().runningScene();
        if (!scene) return nullptr;
        auto layers = childrenOf<RankingScene>(*scene);
        return layers.empty() ? nullptr : layers.front();
    }

    static engine::MenuItem* switchButton(const std::string& caption) {
        // The cast is unchecked, so the caption must belong to a menu item; a null result stays
        // null.
        return static_cast<engine::MenuItem*>(button(caption));
    }

    // The rows built, from the top down; the switch and the placeholder
    // under the rows have no button and are left out.
    static std::vector<Node*> builtRows(RankingScene& scene) {
        std::vector<Node*> rows;
        // The children's order says nothing about their place on screen, so the rows are picked by
        // their button here and sorted by height below.
        for (const auto& child : scene.list()->container()->children()) {
            if (item("btn.png", child.get())) rows.push_back(child.get());
        }
        // y grows upwards, so the greatest y is the top row. Both the alternating backgrounds and
        // the search in the scrolling test depend on this order.
        std::sort(rows.begin(), rows.end(),
                  [](Node* a, Node* b) { return a->position().y > b->position().y; });
        return rows;
    }

    static Row read(Node& node) {
        Row row;
        // The button is used without a null check, so the node must be a row from builtRows(),
        // which keeps just nodes that have one.
        row.tag = item("btn.png", &node)->tag();
        for (const auto& child : node.children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
                float x = label->position().x;
                // The x position decides which value a text is, so a number drawn in the wrong
                // column lands in the wrong field and the comparison fails. A column with no label
                // stays an empty string, which matches no expected number.
                std::string* column = x == 10    ? &row.name
                                      : x == 300 ? &row.population
                                      : x == 400 ? &row.attacking
                                      : x == 500 ? &row.defending
                                      : x == 600 ? &row.robbing
                                                 : nullptr;
                if (column) *column = label->text();
            } else if (child->localZOrder() == 0) {
                // A child at z-order 0 that is not a label is taken as the background; one without
                // a frame name reads as an empty string and so fails against either picture.
                row.background = inspect(*child).frame.value_or("");
            }
        }
        return row;
    }

    // Reads the rows that are built at the moment, not the whole ranking. With the four or five
    // entries of the short tests the two are expected to be the same.
    static std::vector<Row> rows(RankingScene& scene) {
        std::vector<Row> out;
        for (Node* node : builtRows(scene)) out.push_back(read(*node));
        return out;
    }

    // Turns an order of names into the full rows that order must show, so the cases need to list
    // names alone. Names must be unique in the store, since the first match is taken.
    static std::vector<Row> expected(const std::vector<Entry>& store, const std::vector<std::string>& names) {
        std::vector<Row> out;
        for (const std::string& name : names) {
            auto entry =
                std::find_if(store.begin(), store.end(), [&](const Entry& e) { return e.name == name; });
            // A misspelt name in a case is reported here and then skipped, so the end iterator is
            // never dereferenced.
            EXPECT_NE(entry, store.end()) << name;
            // The number of rows collected so far is the place of the next one, which settles its
            // background.
            if (entry != store.end()) out.push_back(rowOf(*entry, static_cast<int>(out.size())));
        }
        return out;
    }

    // The button of the row that shows the name; null without one.
    static Node* rowButton(const std::string& name, Node* list) {
        // The label is a direct child of its row, so its parent is where the button is looked for.
        // A row that is not built has no label and gives null.
        engine::Label* shown = label(name, list);
        return shown ? item("btn.png", shown->parent()) : nullptr;
    }

    static void releaseKey(engine::KeyCode key) {
        engine::KeyEvent event;
        event.key = key;
        dispatcher().keyReleased(event);
    }
};

// Each visit starts on population whatever the visit before it chose, with
// one click; the rows always show the name and the four values in the same
// order, and their backgrounds alternate from the top.
TEST_F(RankingsTest, EachColumnRanksHighestFirstWithItsOwnButtonDisabled) {
    struct Case {
        int column;
        std::vector<std::string> names;
    };
    // Column 1, for example, ranks by attacking: Cid 80, Bob 20, Ann 5, Dan 1.
    const Case cases[] = {
        {0, {"Bob", "Ann", "Dan", "Cid"}},
        {1, {"Cid", "Bob", "Ann", "Dan"}},
        {2, {"Ann", "Dan", "Cid", "Bob"}},
        {3, {"Dan", "Bob", "Cid", "Ann"}},
    };
    for (const Screen* screen : kScreens) {
        fill(*screen, kFour);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen->title) + " by " +
                         screen->captions[static_cast<size_t>(c.column)]);
            // Cleared before the screen opens, because the click counted below is the one the
            // opening itself makes.
            engine::Audio::instance().clearLog();
            RankingScene* scene = open(*screen);
            ASSERT_NE(scene, nullptr);
            EXPECT_TRUE(shows(screen->title));
            EXPECT_EQ(scene->columnIndex(), 0);
            EXPECT_EQ(played("click.mp3"), 1);

            // Population is on show already and its button is disabled, so column 0 is checked
            // without a tap.
            if (c.column != 0) tap(switchButton(screen->captions[static_cast<size_t>(c.column)]));
            EXPECT_EQ(scene->columnIndex(), c.column);
            // The log still holds the click from opening, so a tap on another column makes two.
            EXPECT_EQ(played("click.mp3"), c.column == 0 ? 1 : 2);
            EXPECT_EQ(rows(*scene), expected(kFour, c.names));
            // Exactly one of the four buttons, that of the column on show, may be disabled.
            for (int n = 0; n < 4; ++n) {
                engine::MenuItem* column = switchButton(screen->captions[static_cast<size_t>(n)]);
                ASSERT_NE(column, nullptr) << n;
                EXPECT_EQ(column->isEnabled(), n != c.column) << n;
                EXPECT_EQ(column->tag(), n);
            }
            frame();
        }
    }
}

// The store's order is the order of the server's array; the ids run the
// other way in places, so a second key by id would show.
TEST_F(RankingsTest, EqualValuesKeepTheStoresOrder) {
    // By population Gus leads with 9, and Eve, Fay and Hal tie at 5. Store order gives Eve, Fay,
    // Hal; a second key by id would put Fay (10) before Eve (30).
    const std::vector<Entry> store = {
        {.id = 30, .name = "Eve", .population = 5, .attacking = 4},
        {.id = 10, .name = "Fay", .population = 5, .attacking = 4},
        {.id = 20, .name = "Gus", .population = 9, .attacking = 4},
        {.id = 40, .name = "Hal", .population = 5, .attacking = 7},
    };
    struct Case {
        int column;
        std::vector<std::string> names;
    };
    // Defending is not set for anyone, so column 2 must give back the store's order unchanged.
    const Case cases[] = {
        {0, {"Gus", "Eve", "Fay", "Hal"}},  // a tie below the top
        {1, {"Hal", "Eve", "Fay", "Gus"}},  // three tied below the top
        {2, {"Eve", "Fay", "Gus", "Hal"}},  // all tied at 0
    };
    for (const Screen* screen : kScreens) {
        fill(*screen, store);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen->title) + " column " + std::to_string(c.column));
            RankingScene* scene = open(*screen);
            ASSERT_NE(scene, nullptr);
            if (c.column != 0) tap(switchButton(screen->captions[static_cast<size_t>(c.column)]));
            EXPECT_EQ(rows(*scene), expected(store, c.names));
        }
    }
}

TEST_F(RankingsTest, AnEmptyStoreGivesAListWithTheSwitchAlone) {
    for (const Screen* screen : kScreens) {
        SCOPED_TRACE(screen->title);
        fill(*screen, {});
        RankingScene* scene = open(*screen);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->list(), nullptr);
        Node* container = scene->list()->container();
        // The one child is the switch: without rows there is no placeholder under them either.
        // This is asserted first, as the height and button counts below describe that single
        // child.
        ASSERT_EQ(container->childCount(), 1u);
        EXPECT_FLOAT_EQ(container->contentSize().height, RankingScene::kSwitchHeight);
        // Four menu items are the four column buttons, so no row button is left over.
        EXPECT_EQ(findAll([](Node& n) { return inspect(n).type == "MenuItem"; }, container).size(), 4u);
        EXPECT_EQ(scene->builtRows(), 0u);
    }
}

TEST_F(RankingsTest, ARowsButtonOpensItsRecordOverTheList) {
    for (const Screen* screen : kScreens) {
        SCOPED_TRACE(screen->title);
        fill(*screen, kFour);
        RankingScene* scene = open(*screen);
        ASSERT_NE(scene, nullptr);
        engine::ScrollView* list = scene->list();
        // Drops the click made by opening the screen, so that what is counted below comes from the
        // tap alone.
        engine::Audio::instance().clearLog();
        tap(rowButton("Cid", list));
        EXPECT_EQ(openedId(*screen, *scene), 13);
        EXPECT_EQ(played(screen->openSound), 1);
        // The whole log must hold one sound: an alliance's row plays clank.mp3 and no click.mp3
        // beside it.
        EXPECT_EQ(static_cast<int>(engine::Audio::instance().playedLog().size()), 1);
        // The same list object is still there, so opening a record does not rebuild the list and
        // lose its place.
        EXPECT_EQ(scene->list(), list);
        frame();
    }
}

TEST_F(RankingsTest, OnlyTheSceneItselfOrAColumnsTagChoosesTheColumn) {
    struct Case {
        const char* note;
        bool fromScene;
        int tag;
        int column;  // afterwards; 1 is the column on show before
    };
    // The valid tags are 0 to 3, so 4 is the nearest one that must be ignored. The scene as sender
    // means population whatever its tag, and the dialog's tag 150 must not be taken for a column.
    const Case cases[] = {
        {"the scene itself: population", true, 0, 0},       {"the last column's tag", false, 3, 3},
        {"one past the last column", false, 4, 1},          {"a dialog's action tag", false, 150, 1},
        {"a node without a tag", false, engine::kNoTag, 1},
    };
    fill(kPlayers, kFour);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        RankingScene* scene = open(kPlayers);
        ASSERT_NE(scene, nullptr);
        // Starts from column 1, which none of the cases choose, so a reset to population, a new
        // choice and no change at all can be told apart.
        tap(switchButton("Attackers"));
        engine::ScrollView* before = scene->list();
        engine::Audio::instance().clearLog();

        auto sender = Node::create();
        sender->setTag(c.tag);
        // Calls the handler directly, since no button on screen sends an invalid tag. The sender
        // is held by the local variable until the call is over.
        scene->viewData(c.fromScene ? scene : sender.get());
        // A column that stays must leave the same list in place and make no sound; a chosen one
        // brings a new list and one click.
        bool rebuilt = c.column != 1;
        EXPECT_EQ(scene->columnIndex(), c.column);
        EXPECT_EQ(scene->list() != before, rebuilt);
        EXPECT_EQ(played("click.mp3"), rebuilt ? 1 : 0);
        // The top row proves the ranking itself changed: Dan (14) leads in robbing, Bob (12) in
        // population, Cid (13) in attacking.
        EXPECT_EQ(rows(*scene).front().tag, c.column == 3 ? 14 : c.column == 0 ? 12 : 13);
        frame();
    }
}

// The world's own player (1) owns every unclaimed village and so outweighs
// everyone, but is no one to rank; an alliance with id 1 is an alliance
// like any other.
TEST_F(RankingsTest, TheWorldsOwnPlayerIsNeverRanked) {
    std::vector<Entry> store = kFour;
    // Placed between Bob and Cid, so leaving the player out must work in the middle of the store
    // and not just at an end.
    store.insert(store.begin() + 2, {.id = 1,
                                     .name = "Wildfolk",
                                     .population = 9000,
                                     .attacking = 900,
                                     .defending = 900,
                                     .robbing = 900});
    struct Case {
        const Screen* screen;
        std::vector<std::string> names;  // by population
    };
    const Case cases[] = {
        {&kPlayers, {"Bob", "Ann", "Dan", "Cid"}},
        {&kAlliances, {"Wildfolk", "Bob", "Ann", "Dan", "Cid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen->title);
        fill(*c.screen, store);
        RankingScene* scene = open(*c.screen);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(rows(*scene), expected(store, c.names));
        if (c.screen == &kPlayers) {
            // With 900 the player would also lead each of the other columns, so the exclusion is
            // checked in all of them.
            for (int column = 1; column < 4; ++column) {
                SCOPED_TRACE(column);
                tap(switchButton(c.screen->captions[static_cast<size_t>(column)]));
                EXPECT_EQ(rows(*scene).size(), 4u);
                EXPECT_FALSE(shows("Wildfolk"));
            }
        }
        frame();
    }
}

// A thousand players, one a population from 1000 down, so that place k
// holds "P<k>" (ids from 2: the world's own player is never ranked).
// Whatever the offset, every row that meets the view is built, in its place,
// with its record and its background; a screenful and a margin are all that
// is built.
TEST_F(RankingsTest, ScrollingALongListShowsTheRightRowsAndBuildsOnlyThose) {
    constexpr int kCount = 1000;
    std::vector<Entry> store;
    // Place 0 has id 2 and population 1000, place 999 has id 1001 and population 1. The store is
    // already in ranking order, so an index into it is also a place.
    for (int k = 0; k < kCount; ++k)
        store.push_back({.id = k + 2, .name = "P" + std::to_string(k), .population = kCount - k});
    fill(kPlayers, store);
    RankingScene* scene = open(kPlayers);
    ASSERT_NE(scene, nullptr);
    engine::ScrollView* list = scene->list();
    // The lowest offset shows the top of the list; the offset rises towards 0 as the list moves on
    // to its last row.
    const float top = list->minContainerOffset().y;

    // The places whose rows meet the view at the current offset.
    auto placesInView = [&] {
        // The view's lower and upper edges in the container's own coordinates. At offset 0 the
        // lower edge is 0, the foot of the last row.
        float low = -list->contentOffset().y, high = low + list->viewSize().height;
        std::vector<int> places;
        for (int k = 0; k < kCount; ++k) {
            float bottom = RankingScene::kRowHeight * static_cast<float>(kCount - 1 - k);
            // Both comparisons are strict, so a row that merely touches an edge of the view does
            // not count as in view.
            if (bottom < high && bottom + RankingScene::kRowHeight > low) places.push_back(k);
        }
        return places;
    };
    auto checkRows = [&] {
        std::vector<int> built;
        for (Node* node : builtRows(*scene)) {
            Row row = read(*node);
            // The place is read from the name, "P500" giving 500, and not from the row's turn in
            // the list. A row reused with an old position, background or tag therefore fails
            // against the record it claims to show.
            int k = std::stoi(row.name.substr(1));
            EXPECT_EQ(row, rowOf(store[static_cast<size_t>(k)], k));
            EXPECT_FLOAT_EQ(node->position().y,
                            RankingScene::kRowHeight * static_cast<float>(kCount - 1 - k));
            built.push_back(k);
        }
        std::vector<int> wanted = placesInView();
        // std::includes needs both ranges ascending: the rows come top down, which is rising
        // places, and placesInView() counts up. Extra rows outside the view are allowed here and
        // limited below.
        EXPECT_TRUE(std::includes(built.begin(), built.end(), wanted.begin(), wanted.end()))
            << "in view " << wanted.front() << " to " << wanted.back() << ", built " << built.front()
            << " to " << built.back();
        EXPECT_LE(scene->builtRows(), 18u);
        // Two more than the rows, for the switch and the placeholder, so views left behind by
        // scrolling would show here.
        EXPECT_LE(list->container()->childCount(), 20u);
    };

    struct Case {
        const char* note;
        float offset;
        int first;  // the first place in view
    };
    // With rows of 64 points, an offset of top + 60 + 500 * 64 + 32 puts the view's upper edge at
    // 31968; place 500 spans 31936 to 32000 and is cut in half. The cases run in turn on one list,
    // so each jump starts from the rows the one before left built.
    const Case cases[] = {
        {"the top, under the switch", top, 0},
        {"the lower half of place 500 at the top", top + 60 + 500 * 64 + 32, 500},
        {"a step of one point", top + 60 + 500 * 64 + 33, 500},
        {"ten rows at once", top + 60 + 510 * 64 + 33, 510},
        {"the bottom", 0, 985},
        {"pulled past the bottom", 200, 988},
        {"back at the top", top, 0},
        {"pulled past the top", top - 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        list->setContentOffset(engine::Vec2(0, c.offset));
        frame();
        ASSERT_FALSE(placesInView().empty());
        EXPECT_EQ(placesInView().front(), c.first);
        checkRows();
    }

    // A drag and the glide after it, frame by frame.
    list->setContentOffset(engine::Vec2(0, top + 300 * 64));
    frame();
    float before = list->contentOffset().y;
    // Ten steps of 60 points make a drag of 600, a little under a row a frame, so rows come and go
    // one at a time instead of in jumps.
    dispatcher().touchBegan(engine::Vec2(300, 200));
    for (int step = 1; step <= 10; ++step) {
        dispatcher().touchMoved(engine::Vec2(300, 200 + 60.f * static_cast<float>(step)));
        frame();
        checkRows();
    }
    dispatcher().touchEnded(engine::Vec2(300, 800));
    for (int n = 0; n < 60; ++n) {
        frame();
        checkRows();
    }
    // Shows that the list really moved; otherwise the checks in the loops could all have passed on
    // a list standing still.
    EXPECT_GT(list->contentOffset().y, before + 300);

    // A row made while scrolling opens its own player.
    int place = placesInView()[3];
    // The fourth place in view is used because the first may be cut off by the edge. Its player's
    // id is the place plus 2, as the store was filled.
    tap(rowButton("P" + std::to_string(place), list));
    EXPECT_EQ(openedId(kPlayers, *scene), place + 2);
}

TEST_F(RankingsTest, BackLeadsToTheVillageAndTheBackKeyEndsTheGameUnlessACardIsOpen) {
    enum class Action { BackButton, BackKey, OtherKey, BackKeyOverADialog };
    struct Case {
        const char* note;
        Action action;
        int scene;  // 0: the ranking stays
        bool ends;
    };
    const Case cases[] = {
        {"the back button", Action::BackButton, GameManager::kOuterVillage, false},
        {"the back key", Action::BackKey, 0, true},
        {"another key", Action::OtherKey, 0, false},
        {"the back key over a dialog closes the dialog only", Action::BackKeyOverADialog, 0, false},
    };
    for (const Screen* screen : kScreens) {
        fill(*screen, kFour);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen->title) + ": " + c.note);
            // The back key's case ends the game, and that state would otherwise carry over into
            // the cases after it.
            director().reset();
            RankingScene* scene = open(*screen);
            ASSERT_NE(scene, nullptr);
            if (c.action == Action::BackKeyOverADialog) {
                tap(rowButton("Ann", scene->list()));
                // Makes sure there is a dialog to close, or the check below that none is left
                // would prove nothing.
                ASSERT_EQ(childrenOf<DialogLayer>(*scene).size(), 1u);
            }
            engine::Audio::instance().clearLog();
            switch (c.action) {
                case Action::BackButton:
                    tap(item("btn_back.png"));
                    EXPECT_EQ(played("click.mp3"), 1);
                    break;
                case Action::OtherKey:
                    releaseKey(engine::KeyCode::Enter);
                    break;
                case Action::BackKey:
                case Action::BackKeyOverADialog:
                    releaseKey(engine::KeyCode::Back);
                    break;
            }
            EXPECT_EQ(director().hasEnded(), c.ends);
            // Checked before the next frame, as the scene may be replaced there and the pointer
            // must not be used afterwards. It also shows that the back key closes the dialog at
            // once.
            EXPECT_TRUE(childrenOf<DialogLayer>(*scene).empty());
            frame();
            // A scene of 0 stands for no change, so the ranking's own number is expected then.
            EXPECT_EQ(game().getCurrentScene(), c.scene ? c.scene : screen->scene);
        }
    }
}

}  // namespace
