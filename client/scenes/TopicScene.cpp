#include "scenes/TopicScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> TopicScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kForumThread);
    auto layer = std::make_unique<TopicScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool TopicScene::init() { return true; }
