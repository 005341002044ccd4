#pragma once
// A running scene for the toolkit's tests: the game fixture (fake network,
// fresh game manager) with the game's atlas loaded, so that buttons and rows
// have their real picture sizes, and helpers that find nodes by what they
// show and touch them through the event dispatcher.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/app/GameFixture.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace testing_support {

class UiTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::instance().hasFrame("button.png") ||
                    engine::SpriteFrameCache::instance().addFramesFromFile("sprites.plist"));
        auto running = engine::Scene::create();
        scene = running.get();
        director().run(std::move(running));
        director().applySceneChanges();
    }

    static engine::Director& director() { return engine::Director::instance(); }
    static engine::EventDispatcher& dispatcher() { return director().eventDispatcher(); }

    static void tap(engine::Vec2 at) {
        dispatcher().touchBegan(at);
        dispatcher().touchEnded(at);
    }
    // A tap on the middle of a node as the player sees it.
    static void tapOn(engine::Node& node) {
        engine::Rect box = node.worldBoundingBox();
        tap(engine::Vec2(box.midX(), box.midY()));
    }

    // Every node of the subtree, parents before children, in child order.
    static void walk(engine::Node& root, const std::function<void(engine::Node&)>& visit) {
        visit(root);
        for (const auto& child : root.children()) walk(*child, visit);
    }
    static std::vector<engine::Label*> labelsShowing(engine::Node& root, const std::string& text) {
        std::vector<engine::Label*> found;
        walk(root, [&](engine::Node& node) {
            auto* label = dynamic_cast<engine::Label*>(&node);
            if (label && label->text() == text) found.push_back(label);
        });
        return found;
    }
    static engine::Label* labelShowing(engine::Node& root, const std::string& text) {
        std::vector<engine::Label*> found = labelsShowing(root, text);
        return found.empty() ? nullptr : found.front();
    }
    // The first node drawn with the sprite frame or picture file.
    static engine::Sprite* spriteOf(engine::Node& root, const std::string& picture) {
        engine::Sprite* found = nullptr;
        walk(root, [&](engine::Node& node) {
            auto* sprite = dynamic_cast<engine::Sprite*>(&node);
            if (!found && sprite && sprite->pictureName() == picture) found = sprite;
        });
        return found;
    }
    // Whether the node and every ancestor are visible.
    static bool shown(const engine::Node* node) { return node && node->isVisibleOnScreen(); }

    engine::Scene* scene = nullptr;
};

}  // namespace testing_support
