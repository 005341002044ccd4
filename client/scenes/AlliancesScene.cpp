/*
 * Supplies the ranking screen with alliances: RankingScene gets its rows from recordsBy, and a
 * chosen row comes back through openRecord to viewAlliance.
 */
#include "scenes/AlliancesScene.h"

#include "app/GameManager.h"
#include "dialogs/AllianceMembersDialog.h"
#include "store/AllianceModel.h"
#include "ui/Look.h"
#include "ui/Sound.h"

// Only the first caption starts with a capital.
AlliancesScene::AlliancesScene()
    : RankingScene("Alliances", {"Population", "attackers", "defenders", "raiders"}) {}

std::unique_ptr<engine::Scene> AlliancesScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kAllianceRankings);
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

std::unique_ptr<AlliancesScene> AlliancesScene::create() {
    auto layer = std::make_unique<AlliancesScene>();
    // Runs on the finished object, not in the constructor, so virtual calls made from it reach
    // this class's overrides.
    if (!layer->init()) return nullptr;
    return layer;
}

std::vector<RankingRecord> AlliancesScene::recordsBy(const std::string& column) const {
    return RankingRecord::allOf(AllianceModel::getAlliances(column));
}

void AlliancesScene::viewAlliance(engine::Node* sender) {
    if (!sender) return;
    playEffect("clank.mp3");
    // The row's tag carries the alliance id. If no dialog is made, the list stays as it is.
    if (auto dialog = AllianceMembersDialog::createDialog(sender->tag()))
        addChild(std::move(dialog), ui::kDialogZ);
}
