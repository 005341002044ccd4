// The stocks of the village's top bar count on between two answers, once a
// second of the server's clock, from the stock and the time of the last
// player state, by the server's rule: at most up to the capacity (a stock
// already above it keeps what it has), never below zero, crop falling when
// the village eats more than it grows, a boost counting until it ends.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "client/scenes/VillageFixture.h"
#include "engine/ProgressBar.h"
#include "util/Session.h"

namespace {

// The server's time of the state document.
constexpr int64_t kStateTime = 1900000000;

class TopBarStocksTest : public testing_support::VillageTest {
  protected:
    using Figures = std::array<std::string, 4>;  // wood, stone, iron, crop

    // At speed 6 a game hour passes in 600 s. The fields: wood, stone and
    // iron at level 5 (300 a game hour each, 0.5 a second; housing 5
    // each), crop at level 1 (12, housing none); ten units that eat 2
    // each. Crop: 12 - 20 - 15 = -23 a game hour. The steps fall between
    // whole units, where no rounding of the last digit can move a figure.
    static std::string state(const std::string& stocks, const std::string& player = "{}") {
        return R"({"time": ")" + GameUtilities::DateTime(kStateTime) + R"(", "speed": 6,
                   "villages": [{"id": 5, "name": "Oak", )" +
               stocks + R"(, "stores": 8000, "granaries": 8000}],
                   "buildings": [
                     {"id": 1, "type": 201, "side": 0, "level": 5, "position": 1, "village_id": 5},
                     {"id": 2, "type": 202, "side": 0, "level": 5, "position": 2, "village_id": 5},
                     {"id": 3, "type": 203, "side": 0, "level": 5, "position": 3, "village_id": 5},
                     {"id": 4, "type": 204, "side": 0, "level": 1, "position": 4, "village_id": 5}],
                   "armies": [{"unit_id": 305, "count": 10, "village_id": 5, "from": 5, "player_id": 8}],
                   "player": )" +
               player + "}";
    }

    static Figures figures() {
        Figures shown;
        const int tags[] = {MasterScene::kWoodBarTag, MasterScene::kStoneBarTag, MasterScene::kIronBarTag,
                            MasterScene::kCropBarTag};
        for (size_t i = 0; i < shown.size(); ++i) {
            auto* label = dynamic_cast<engine::Label*>(village()->findChildByTag(tags[i] - 1));
            shown[i] = label ? label->text() : "<no figure>";
        }
        return shown;
    }
    static float woodPercent() {
        auto* bar = dynamic_cast<engine::ProgressBar*>(village()->findChildByTag(MasterScene::kWoodBarTag));
        return bar ? bar->percent() : -1;
    }

    // The screen over `document`, then what it shows `seconds` after the
    // document's time for each of `steps`; repeated whenever the device's
    // clock ticked meanwhile, so that the server's clock stands exactly
    // where the step says.
    template <size_t N>
    std::array<Figures, N> shownAfter(const std::string& document, const std::array<int64_t, N>& steps) {
        return inOneSecond([&](int64_t) {
            engine::Clock::setShift(0);
            answer(document);
            show(GameManager::kOuterVillage);
            std::array<Figures, N> shown;
            for (size_t i = 0; i < N; ++i) {
                engine::Clock::setShift(steps[i]);
                frame();
                shown[i] = figures();
            }
            engine::Clock::setShift(0);
            return shown;
        });
    }
};

TEST_F(TopBarStocksTest, StocksRiseToTheCapacityKeepWhatIsAboveItAndCropFallsToZero) {
    struct Step {
        const char* note;
        int64_t seconds;
        Figures figures;
    };
    const Step steps[] = {
        {"as the answer left them", 0, {"100", "9000", "7900", "100"}},
        {"3 s on: wood 101.5, iron 7901.5, crop 99.9", 3, {"101", "9000", "7901", "99"}},
        {"301 s on: wood 250.5, iron stops at 8000, crop 88.5; stone stays above its store",
         301,
         {"250", "9000", "8000", "88"}},
        {"3001 s on: wood 1600.5, crop stops at zero", 3001, {"1600", "9000", "8000", "0"}},
    };
    std::array<int64_t, 4> seconds{};
    for (size_t i = 0; i < seconds.size(); ++i) seconds[i] = steps[i].seconds;
    auto shown = shownAfter(state(R"("wood": 100, "stone": 9000, "iron": 7900, "crop": 100)"), seconds);
    for (size_t i = 0; i < seconds.size(); ++i) {
        SCOPED_TRACE(steps[i].note);
        EXPECT_EQ(shown[i], steps[i].figures);
    }
    // The bar follows its figure: 1600 of 8000.
    EXPECT_FLOAT_EQ(woodPercent(), 20);

    // The next answer is the new base.
    auto corrected =
        shownAfter(state(R"("wood": 50, "stone": 0, "iron": 0, "crop": 8000)"), std::array<int64_t, 1>{301});
    EXPECT_EQ(corrected[0], (Figures{"200", "150", "150", "7988"}));
}

// The wood boost ends 150 s after the document's time: 150 s at 0.625 a
// second, then 0.5. The crop boost runs all along; it raises what the crop
// field grows (12 to 15 a game hour), not what the village eats.
TEST_F(TopBarStocksTest, ABoostCountsUntilItsEnd) {
    const std::string player = R"({"wood": ")" + GameUtilities::DateTime(kStateTime + 150) +
                               R"(", "crop": ")" + GameUtilities::DateTime(kStateTime + 3600) + R"("})";
    auto shown = shownAfter(state(R"("wood": 100, "stone": 0, "iron": 0, "crop": 100)", player),
                            std::array<int64_t, 2>{151, 301});
    EXPECT_EQ(shown[0], (Figures{"194", "75", "75", "94"})) << "wood 100 + 93.75 + 0.5, crop 100 - 5.03";
    EXPECT_EQ(shown[1], (Figures{"269", "150", "150", "89"})) << "wood 100 + 93.75 + 75.5, crop 100 - 10.03";
}

// A state that named no time (an older server) leaves nothing to count
// from: the stocks show as it sent them, as they always did.
TEST_F(TopBarStocksTest, WithoutTheStatesTimeTheStocksStayAsSent) {
    std::string document = state(R"("wood": 100, "stone": 0, "iron": 0, "crop": 100)");
    document.erase(document.find(R"("time")"), document.find(R"("speed")") - document.find(R"("time")"));
    auto shown = shownAfter(document, std::array<int64_t, 1>{301});
    EXPECT_EQ(shown[0], (Figures{"100", "0", "0", "100"}));
    EXPECT_LE(Session::stocksTime(), 0);
}

// A game started again from the store counts on from the time kept with
// the stocks, not from when it started.
TEST_F(TopBarStocksTest, ARestartedGameCountsOnFromTheKeptTime) {
    auto shown = inOneSecond([&](int64_t) {
        engine::Clock::setShift(0);
        answer(state(R"("wood": 100, "stone": 0, "iron": 0, "crop": 100)"));
        engine::Clock::setShift(301);
        GameManager::resetForTests();
        show(GameManager::kOuterVillage);
        Figures figures = this->figures();
        engine::Clock::setShift(0);
        return figures;
    });
    EXPECT_EQ(shown, (Figures{"250", "150", "150", "88"}));
}

}  // namespace
