/*
 * Shows the fields side of the village by setting side_ before the shared MasterScene set-up.
 */
#include "scenes/FieldsScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> FieldsScene::createScene() {
    return createSceneWith(std::make_unique<FieldsScene>(), GameManager::kOuterVillage);
}

bool FieldsScene::init() {
    side_ = kFieldsSide;
    return MasterScene::init();
}
