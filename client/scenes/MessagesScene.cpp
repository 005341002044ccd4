#include "scenes/MessagesScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> MessagesScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kMessageList);
    auto layer = std::make_unique<MessagesScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool MessagesScene::init() { return true; }
