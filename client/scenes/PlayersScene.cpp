/*
 * Feeds the shared ranking list with the store's players and opens a player's card from a row's
 * button; the base class calls both steps.
 */
#include "scenes/PlayersScene.h"

#include "app/GameManager.h"
#include "dialogs/PlayerDialog.h"
#include "store/PlayerModel.h"
#include "ui/Look.h"
#include "ui/Sound.h"

// Captions pair with kColumns by index: "Raiders", at 3, labels "robbing".
PlayersScene::PlayersScene() : RankingScene("Players", {"Population", "Attackers", "Defenders", "Raiders"}) {}

std::unique_ptr<engine::Scene> PlayersScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kPlayerRankings);
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

std::unique_ptr<PlayersScene> PlayersScene::create() {
    auto layer = std::make_unique<PlayersScene>();
    // init already calls the virtual recordsBy, so it must wait until construction is complete.
    if (!layer->init()) return nullptr;
    return layer;
}

std::vector<RankingRecord> PlayersScene::recordsBy(const std::string& column) const {
    // RankingScene does not sort, so this order is the one shown.
    return RankingRecord::allOf(PlayerModel::getPlayersButTheWorld(column, false));
}

void PlayersScene::viewPlayer(engine::Node* sender) {
    if (!sender) return;
    playEffect("click.mp3");
    if (auto dialog = PlayerDialog::createDialog(sender->tag())) addChild(std::move(dialog), ui::kDialogZ);
}
