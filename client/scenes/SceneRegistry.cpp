#include "scenes/SceneRegistry.h"

#include "app/GameManager.h"
#include "scenes/CenterScene.h"
#include "scenes/FieldsScene.h"

void registerScenes() {
    GameManager::setSceneFactory(GameManager::kOuterVillage, &FieldsScene::createScene);
    GameManager::setSceneFactory(GameManager::kInnerVillage, &CenterScene::createScene);
}
