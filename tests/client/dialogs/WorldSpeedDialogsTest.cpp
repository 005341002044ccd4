// Every duration and rate a dialog shows, on a world that runs at 200 and
// on one whose server sends no speed. The dialogs showed the catalog's
// times whatever the world's speed: 0:04:40 for a store barn that the
// server finished two seconds after the order.
//
// The world of these tests: the player (8) plays Oak (5) at (0, 0) and Ash
// (7) 15 squares east of it; Elm (6) at (3, 4) belongs to Bram (9). Oak has
// a timber stand and a store barn at level 2, the Pike Levy (301, speed 6)
// researched at level 1 and five pikes at home. The catalogs are the game's.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/scenes/VillageFixture.h"
#include "dialogs/BuildingDialog.h"
#include "dialogs/ImproveDialog.h"
#include "dialogs/PlusDialog.h"
#include "dialogs/ResearchDialog.h"
#include "dialogs/SendArmyDialog.h"
#include "dialogs/SendResourcesDialog.h"
#include "dialogs/TrainUnitDialog.h"
#include "dialogs/UpgradeBuildingDialog.h"
#include "dialogs/VillageResourcesDialog.h"
#include "engine/Slider.h"
#include "net/StateImport.h"
#include "store/ArmyModel.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "ui/Labels.h"
#include "util/Session.h"

namespace {

using engine::Vec2;

class WorldSpeedDialogsTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        UnitModel::Instance()->reload();
        villages(R"([{"id": 5, "name": "Oak", "x": 0, "y": 0, "wood": 50000, "stone": 50000, "iron": 50000,
                      "crop": 50000, "stores": 90000, "granaries": 90000},
                     {"id": 7, "name": "Ash", "x": 15, "y": 0}])");
        buildings(R"([{"id": 1, "type": 201, "side": 0, "level": 2, "position": 1, "village_id": 5},
                      {"id": 2, "type": 102, "side": 1, "level": 2, "position": 2, "village_id": 5}])");
        insert(R"([{"village_id": 5, "unit_id": 301, "level": 1, "ready": 1, "end": ""}])",
               ResearchModel::insertResearches);
        insert(R"([{"unit_id": 301, "count": 5, "level": 0, "village_id": 5, "from": 5, "player_id": 8}])",
               ArmyModel::insertArmies);
        runEmptyScene();
    }

    // The world's answer as the server sends it, with `speedMember` written
    // into it as it stands ("" for a server that knows no speed).
    static void importWorld(const std::string& speedMember) {
        rapidjson::Document document;
        ASSERT_TRUE(json::parse(R"({"map": [{"id": 5, "name": "Oak", "x": 0, "y": 0, "player_id": 8},
                                            {"id": 6, "name": "Elm", "x": 3, "y": 4, "player_id": 9}],
                                    "players": [{"id": 8, "name": "Me"}, {"id": 9, "name": "Bram"}],
                                    "alliances": [])" +
                                    speedMember + "}",
                                document));
        ASSERT_TRUE(StateImport::import(document));
    }

    template <class Dialog>
    static Dialog* open(std::unique_ptr<Dialog> dialog) {
        return dialog ? director().runningScene()->addChild(std::move(dialog), 10) : nullptr;
    }

    // One of the send dialog's armies chosen: its slider's thumb dragged
    // to just past n, as a finger would.
    static void choose(engine::Node* dialog, int sliderTag, int n) {
        auto* slider = dynamic_cast<engine::Slider*>(getChildByTagRecursive(dialog, sliderTag));
        ASSERT_NE(slider, nullptr);
        engine::Rect thumb = slider->thumb()->worldBoundingBox();
        float fraction =
            (n + 0.5f - slider->minimumValue()) / (slider->maximumValue() - slider->minimumValue());
        Vec2 to = slider->convertToWorldSpace(
            Vec2(fraction * slider->contentSize().width, slider->contentSize().height / 2));
        dispatcher().touchBegan(Vec2(thumb.midX(), thumb.midY()));
        dispatcher().touchMoved(to);
        dispatcher().touchEnded(to);
    }
};

TEST_F(WorldSpeedDialogsTest, EveryDialogShowsTheWorldsTimesAndRates) {
    struct Row {
        const char* note;
        std::function<engine::Node*()> open;
        const char* atOne;
        const char* atTwoHundred;
    };
    const Row rows[] = {
        {"a new store barn: 840 s / 3, at 200 1.4 s rounded up",
         [] {
             return open(
                 BuildingDialog::createDialog({.building = 102, .village = 5, .inner = 1, .position = 3}));
         },
         "0:04:40", "0:00:02"},
        {"the barn's upgrade from level 2: 1646 s / 3",
         [] {
             return open(UpgradeBuildingDialog::createDialog(
                 {.ident = 2, .building = 102, .village = 5, .level = 2, .inner = 1, .position = 2}));
         },
         "0:09:08", "0:00:03"},
        {"researching the pike: 540 s x 10 / 3", [] { return open(ResearchDialog::createDialog(301)); },
         "0:30:00", "0:00:09"},
        {"improving it from level 1: 4 x 540 s x 1.4 / 3",
         [] { return open(ImproveDialog::createDialog(301)); }, "0:16:48", "0:00:06"},
        {"training one pike: 540 s x 97 / 300", [] { return open(TrainUnitDialog::createDialog(301)); },
         "0:02:54", "0:00:01"},
        {"a pike marching to Elm: 5 squares at 6 an hour, a third of it",
         [] {
             engine::Node* dialog = open(SendArmyDialog::createDialog(6));
             if (dialog) choose(dialog, ArmyChoice::kSliderTagBase + SendArmyDialog::kFirstArmyIndex, 1);
             return dialog;
         },
         "0:16:40", "0:00:05"},
        {"carts to Ash: 15 squares at 15 an hour", [] { return open(SendResourcesDialog::createDialog(5)); },
         "0:20:00", "0:00:06"},
        {"the timber stand's 48 an hour", [] { return open(VillageResourcesDialog::createDialog()); }, "48",
         "9600"},
        {"the shield's 3 days: 259200 s / 200", [] { return open(PlusDialog::createDialog()); },
         "Shield      3 days", "Shield      0:21:36"},
        {"the pike's 6 squares an hour", [] { return open(TrainUnitDialog::createDialog(301)); }, "6",
         "1200"},
    };
    struct World {
        const char* note;
        const char* speedMember;
        double speed;
    };
    // The fast world first: the one after it must bring the speed back.
    const World worlds[] = {
        {"a world at 200", R"(, "speed": 200)", 200},
        {"a server that sends no speed", "", 1},
    };
    for (const World& world : worlds) {
        SCOPED_TRACE(world.note);
        importWorld(world.speedMember);
        ASSERT_EQ(Session::worldSpeed(), world.speed);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.note);
            engine::Node* dialog = row.open();
            ASSERT_NE(dialog, nullptr);
            const std::string expected = world.speed == 1 ? row.atOne : row.atTwoHundred;
            EXPECT_TRUE(shows(expected, dialog)) << expected;
            dialog->removeFromParent();
            frame();
        }
    }
}

}  // namespace
