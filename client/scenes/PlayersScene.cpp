#include "scenes/PlayersScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> PlayersScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kPlayerRankings);
    auto layer = std::make_unique<PlayersScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool PlayersScene::init() { return true; }
