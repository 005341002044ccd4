#include "scenes/AlliancesScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> AlliancesScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kAllianceRankings);
    auto layer = std::make_unique<AlliancesScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool AlliancesScene::init() { return true; }
