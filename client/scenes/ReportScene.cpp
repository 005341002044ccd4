#include "scenes/ReportScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> ReportScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kReport);
    auto layer = std::make_unique<ReportScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool ReportScene::init() { return true; }
