/*
 * Shows the centre side of the village by setting side_ before the shared MasterScene set-up.
 */
#include "scenes/CenterScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> CenterScene::createScene() {
    return createSceneWith(std::make_unique<CenterScene>(), GameManager::kInnerVillage);
}

bool CenterScene::init() {
    side_ = kCentreSide;
    return MasterScene::init();
}
