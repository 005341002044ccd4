#include "scenes/MessageScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> MessageScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kMessage);
    auto layer = std::make_unique<MessageScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool MessageScene::init() { return true; }
