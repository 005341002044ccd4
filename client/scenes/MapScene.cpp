#include "scenes/MapScene.h"

#include "app/GameManager.h"
#include "scenes/MenuLayer.h"

std::unique_ptr<engine::Scene> MapScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kWorldMap);
    auto layer = std::make_unique<MapScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    if (auto menu = MenuLayer::createLayer()) scene->addChild(std::move(menu), 2);
    return scene;
}

bool MapScene::init() { return true; }
