#include "scenes/ReportsScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> ReportsScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kReportList);
    auto layer = std::make_unique<ReportsScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool ReportsScene::init() { return true; }
