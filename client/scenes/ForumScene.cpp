#include "scenes/ForumScene.h"

#include "app/GameManager.h"

std::unique_ptr<engine::Scene> ForumScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kForumThreads);
    auto layer = std::make_unique<ForumScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool ForumScene::init() { return true; }
