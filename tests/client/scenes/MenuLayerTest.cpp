/*
 * Checks the menu that lies over the scenes, in two ways. Built alone, a MenuLayer is compared
 * button by button with a list that depends on the current scene number and on whether the store
 * has a building of type 104. Shown with the village, its buttons are tapped, and the scene
 * number, the sounds and the opened dialogs tell where they led.
 */
#include "scenes/MenuLayer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "client/scenes/VillageFixture.h"
#include "dialogs/NewBuildingsDialog.h"
#include "ui/DialogLayer.h"

namespace {

using engine::Vec2;

class MenuLayerTest : public testing_support::VillageTest {
  protected:
    // Buttons are compared as whole vectors, so a missing, extra or misplaced one fails as well.
    // PrintTo gives gtest a readable text for the failure.
    struct Button {
        std::string frame;
        int tag;
        Vec2 position;
        bool operator==(const Button&) const = default;
        friend void PrintTo(const Button& b, std::ostream* out) {
            *out << b.frame << " tag " << b.tag << " at (" << b.position.x << ", " << b.position.y << ")";
        }
    };

    // The menu's buttons in menu order.
    static std::vector<Button> buttons(MenuLayer& layer) {
        std::vector<Button> found;
        // The layer's children are menus and the menus' children are the items, hence two loops.
        for (const auto& menu : layer.children()) {
            for (const auto& item : menu->children())
                found.push_back({inspect(*item).frame.value_or("?"), item->tag(), item->position()});
        }
        return found;
    }

    static MenuLayer* menu() {
        // Looks only at the direct children of the running scene and gives null if none is a menu
        // layer.
        for (const auto& child : director().runningScene()->children()) {
            if (auto* layer = dynamic_cast<MenuLayer*>(child.get())) return layer;
        }
        return nullptr;
    }
};

TEST_F(MenuLayerTest, TheButtonsFollowTheSceneAndTheMapNeedsAnArmyOverview) {
    oneVillage();
    const float w = 768, h = 1024;
    // These seven do not change with the scene. Tags are not unique: options and winners carry 1
    // and 2, which the side switch uses as well.
    const std::vector<Button> corners = {
        {"btn_options.png", 1, {70, h - 70}},      {"btn_messages.png", 5, {w - 40, h - 100}},
        {"btn_reports.png", 7, {w - 100, h - 40}}, {"btn_players.png", 10, {w - 40, 160}},
        {"btn_alliances.png", 9, {w - 160, 40}},   {"btn_winners.png", 2, {w - 70, 70}},
        {"btn_forum.png", 4, {160, 40}},
    };
    auto expected = [&](Button side, std::optional<Button> map) {
        // The order is part of the check: side switch first, corners next, the map's place last.
        std::vector<Button> all{side};
        all.insert(all.end(), corners.begin(), corners.end());
        if (map) all.push_back(*map);
        return all;
    };
    struct Case {
        int scene;
        bool armyOverview;
        std::vector<Button> buttons;
    };
    const Case cases[] = {
        {1, false, expected({"btn_center.png", 2, {70, 70}}, std::nullopt)},
        {2, false, expected({"btn_fields.png", 1, {70, 70}}, std::nullopt)},
        {1, true, expected({"btn_center.png", 2, {70, 70}}, Button{"btn_map.png", 3, {40, 160}})},
        {3, true, expected({"btn_fields.png", 1, {70, 70}}, Button{"btn_center_sm.png", 2, {40, 160}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + (c.armyOverview ? " with 104" : " without 104"));
        buildings(c.armyOverview ? R"([{"id": 1, "type": 104, "side": 1, "level": 1, "position": 3,
                                        "village_id": 5}])"
                                 : "[]");
        // The scene number has to be set before the layer is built, as the buttons are chosen by
        // it at creation.
        game().setCurrentScene(c.scene);
        auto layer = MenuLayer::createLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(buttons(*layer), c.buttons);
        ASSERT_EQ(layer->childCount(), 1u);
        EXPECT_EQ(layer->children()[0]->localZOrder(), 100);
    }
}

TEST_F(MenuLayerTest, TheSideSwitchMovesBetweenTheTwoSides) {
    oneVillage();
    show(1);
    tap(item("btn_center.png"));
    EXPECT_EQ(played("click.mp3"), 1);
    frame();
    ASSERT_NE(village(), nullptr);
    EXPECT_EQ(village()->side(), 1);
    EXPECT_EQ(game().getCurrentScene(), 2);
    EXPECT_EQ(director().sceneCount(), 1u);

    tap(item("btn_fields.png"));
    frame();
    EXPECT_EQ(village()->side(), 0);
    EXPECT_EQ(game().getCurrentScene(), 1);
}

// Every corner button reaches its screen: the scene buttons run their
// scene, the dialog buttons open their dialog on the menu with the dialog
// sound.
TEST_F(MenuLayerTest, EveryButtonReachesItsScreen) {
    oneVillage();
    const struct {
        const char* button;
        int scene;
    } scenes[] = {{"btn_messages.png", 5},
                  {"btn_reports.png", 7},
                  {"btn_players.png", 10},
                  {"btn_alliances.png", 9},
                  {"btn_forum.png", 4}};
    for (const auto& c : scenes) {
        SCOPED_TRACE(c.button);
        show(1);
        tap(item(c.button));
        frame();
        EXPECT_EQ(game().getCurrentScene(), c.scene);
    }
    for (const char* button : {"btn_options.png", "btn_winners.png"}) {
        SCOPED_TRACE(button);
        show(1);
        // Cleared after show, so the count is the tap's own.
        engine::Audio::instance().clearLog();
        tap(item(button));
        EXPECT_EQ(played("clank.mp3"), 1);
        // The dialog hangs on the menu layer and not on the village, so it is sought among the
        // menu's children.
        EXPECT_EQ(childrenOf<DialogLayer>(*menu()).size(), 1u);
    }
}

}  // namespace
