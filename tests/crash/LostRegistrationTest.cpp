// A first start that stops after the server has taken the player's name but
// before its answer was kept: the next start finds the name in the names
// list, and only this device, which sent it, may send it again.

#include <gtest/gtest.h>

#include <string>

#include "app/LoadingScene.h"
#include "client/app/GameFixture.h"
#include "engine/EditBox.h"
#include "engine/MainQueue.h"
#include "engine/PushClient.h"

namespace {

using testing_support::GameTest;

class LostRegistrationTest : public GameTest {
  protected:
    // A start of the game up to the name form, with the names list given.
    LoadingScene& start(const std::string& names) {
        engine::Director& director = engine::Director::instance();
        director.reset();
        GameManager::resetForTests();
        director.run(LoadingScene::createScene());
        director.applySceneChanges();
        engine::MainQueue::instance().drain();
        auto* scene = dynamic_cast<LoadingScene*>(director.runningScene()->children().front().get());
        pending.back()(names);
        return *scene;
    }

    static void submit(LoadingScene& scene, const std::string& name) {
        dynamic_cast<engine::EditBox*>(scene.findChildByName(LoadingScene::kNameInputName))->setText(name);
        engine::Rect box =
            scene.findChildByName(LoadingScene::kSubmitMenuName)->children().front()->worldBoundingBox();
        engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
        dispatcher.touchBegan(engine::Vec2(box.midX(), box.midY()));
        dispatcher.touchEnded(engine::Vec2(box.midX(), box.midY()));
    }

    static std::string prompt(LoadingScene& scene) {
        return dynamic_cast<engine::Label*>(scene.findChildByName(LoadingScene::kNameLabelName))->text();
    }

    static std::string registration(const std::string& name) {
        return "game/register/" + name + "/" + engine::PushClient::instance().userId();
    }
};

TEST_F(LostRegistrationTest, TheNameThisDeviceSentMayBeSentAgainUntilItsAnswerIsKept) {
    LoadingScene& first = start("[]");
    submit(first, "Morwenna");
    ASSERT_EQ(lastPath(), registration("Morwenna"));
    // The answer never comes: the game stops here, and starts again.

    LoadingScene& second = start(R"([{"name":"Morwenna"},{"name":"Cadfael"}])");
    size_t sentBefore = sent.size();
    submit(second, "Cadfael");
    EXPECT_EQ(prompt(second), "The name is taken");
    EXPECT_EQ(sent.size(), sentBefore);
    submit(second, "Morwenna");
    EXPECT_EQ(lastPath(), registration("Morwenna"));

    pending.back()(R"({"player":{"id":9},"token":")" + std::string(64, 'a') + R"("})");
    EXPECT_EQ(game().getPlayerId(), 9);
    EXPECT_EQ(lastPath(), "game/player/9");

    // Once the answer is kept, the name is as taken as any other: a device
    // that lost its player later cannot pass the form with it.
    registerAs(0);
    LoadingScene& third = start(R"([{"name":"Morwenna"}])");
    submit(third, "Morwenna");
    EXPECT_EQ(prompt(third), "The name is taken");
}

}  // namespace
