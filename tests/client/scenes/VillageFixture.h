#pragma once
// A registered player (id 8) with the real building catalog and atlas, the
// village scenes registered, and helpers to fill the store from small JSON
// documents, to show a village side, to find what it shows (by tag, picture
// and text, the way the automation reads the screen) and to tap it through
// the event dispatcher.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "client/app/GameFixture.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "scenes/MasterScene.h"
#include "scenes/SceneRegistry.h"
#include "store/AllianceModel.h"
#include "store/BuildingModel.h"
#include "store/PlayerModel.h"
#include "store/QueueModel.h"
#include "store/VillageModel.h"
#include "util/GameUtilities.h"
#include "util/Json.h"

namespace testing_support {

class VillageTest : public GameTest {
  protected:
    static constexpr int kPlayer = 8;

    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::instance().addFramesFromFile("sprites.plist"));
        BuildingModel::insertBuildings();
        ASSERT_EQ(BuildingModel::getBuilding(101).ident, 101);
        registerScenes();
        registerAs(kPlayer);
        engine::Audio::instance().clearLog();
    }

    void TearDown() override {
        GameTest::TearDown();
        engine::SpriteFrameCache::instance().clear();
    }

    // Store rows, each from a JSON array as the server sends it.
    static void insert(const std::string& text, const std::function<void(const rapidjson::Value&)>& into) {
        rapidjson::Document document;
        ASSERT_TRUE(json::parse(text, document)) << text;
        into(document);
    }
    static void villages(const std::string& text) {
        insert(text, VillageModel::insertVillages);
        game().setVillages(VillageModel::getVillages());
    }
    static void buildings(const std::string& text) { insert(text, BuildingModel::inserBuildings); }
    static void queue(const std::string& text) { insert(text, QueueModel::insertQueue); }
    static void players(const std::string& text) { insert(text, PlayerModel::insertPlayers); }
    static void alliances(const std::string& text) { insert(text, AllianceModel::insertAlliances); }

    // One village, id 5, named Oak, with plenty of every resource.
    static void oneVillage() {
        villages(R"([{"id": 5, "name": "Oak", "wood": 5000, "stone": 5000, "iron": 5000, "crop": 5000,
                      "stores": 8000, "granaries": 8000}])");
    }

    // A queue row of village 5: a construction of `side` at `slot` that
    // ends `seconds` from now on the server's clock.
    static std::string job(int side, int slot, int64_t seconds) {
        return R"({"village_id": 5, "item": 201, "type": )" + std::to_string(side) + R"(, "position": )" +
               std::to_string(slot) + R"(, "start": "2020-01-01 00:00:00", "end": ")" +
               GameUtilities::DateTime(engine::Clock::now() + seconds) + "\"}";
    }

    static engine::Director& director() { return engine::Director::instance(); }
    static engine::EventDispatcher& dispatcher() { return director().eventDispatcher(); }

    // A plain running scene for a dialog to be opened over.
    static void runEmptyScene() {
        director().run(engine::Scene::create());
        director().applySceneChanges();
    }

    // Runs a main scene and lets it take the screen.
    static MasterScene* show(int scene) {
        game().runScene(scene);
        director().applySceneChanges();
        return village();
    }

    // The village layer of the running scene, if it is a village scene.
    static MasterScene* village() {
        engine::Scene* scene = director().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children()) {
            if (auto* layer = dynamic_cast<MasterScene*>(child.get())) return layer;
        }
        return nullptr;
    }

    // Lets one frame run: scene changes, answers, countdowns, clean-up.
    static void frame() { director().frame(1.0f / 60); }

    static void tap(engine::Vec2 at) {
        dispatcher().touchBegan(at);
        dispatcher().touchEnded(at);
    }
    static void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Rect box = node->worldBoundingBox();
        tap(engine::Vec2(box.midX(), box.midY()));
    }
    // The centre of a slot's square.
    static void tapSlot(int slot) {
        engine::Rect area = MasterScene::slotArea(slot);
        tap(engine::Vec2(area.midX(), area.midY()));
    }

    // Every visible node below `root` (the running scene by default) that
    // satisfies the test, in tree order.
    static std::vector<engine::Node*> findAll(const std::function<bool(engine::Node&)>& test,
                                              engine::Node* root = nullptr) {
        std::vector<engine::Node*> found;
        if (!root) root = director().runningScene();
        if (!root) return found;
        std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
            if (!node.isVisible()) return;
            if (test(node)) found.push_back(&node);
            for (const auto& child : node.children()) walk(*child);
        };
        walk(*root);
        return found;
    }
    static engine::NodeInspection inspect(const engine::Node& node) {
        engine::NodeInspection out;
        node.inspect(out);
        return out;
    }
    // Nodes drawn with a sprite frame or picture, and labels showing a text.
    static std::vector<engine::Node*> withFrame(const std::string& frame, engine::Node* root = nullptr) {
        return findAll([&](engine::Node& n) { return inspect(n).frame == frame; }, root);
    }
    static std::vector<engine::Label*> withText(const std::string& text, engine::Node* root = nullptr) {
        std::vector<engine::Label*> labels;
        for (engine::Node* node : findAll(
                 [&](engine::Node& n) {
                     auto* label = dynamic_cast<engine::Label*>(&n);
                     return label && label->text() == text;
                 },
                 root))
            labels.push_back(static_cast<engine::Label*>(node));
        return labels;
    }
    static bool shows(const std::string& text, engine::Node* root = nullptr) {
        return !withText(text, root).empty();
    }
    // The topmost menu item whose normal picture is the frame.
    static engine::Node* item(const std::string& frame, engine::Node* root = nullptr) {
        std::vector<engine::Node*> items = findAll(
            [&](engine::Node& n) { return inspect(n).type == "MenuItem" && inspect(n).frame == frame; },
            root);
        return items.empty() ? nullptr : items.back();
    }
    // The menu item whose caption is the text.
    static engine::Node* button(const std::string& caption, engine::Node* root = nullptr) {
        std::vector<engine::Node*> items = findAll(
            [&](engine::Node& n) { return inspect(n).type == "MenuItem" && inspect(n).text == caption; },
            root);
        return items.empty() ? nullptr : items.back();
    }

    // The captions of a dialog's action buttons (tag 150).
    static std::vector<std::string> actions(engine::Node* dialog) {
        std::vector<std::string> found;
        for (engine::Node* node :
             findAll([](engine::Node& n) { return inspect(n).type == "MenuItem"; }, dialog)) {
            if (node->tag() == 150) found.push_back(inspect(*node).text.value_or(""));
        }
        return found;
    }
    // The first label below `root` showing the text; null without one.
    static engine::Label* label(const std::string& text, engine::Node* root) {
        auto labels = withText(text, root);
        return labels.empty() ? nullptr : labels.front();
    }

    // Direct children of a node that are of a type, such as the dialogs a
    // layer holds.
    template <class T>
    static std::vector<T*> childrenOf(engine::Node& parent) {
        std::vector<T*> found;
        for (const auto& child : parent.children()) {
            if (auto* typed = dynamic_cast<T*>(child.get())) found.push_back(typed);
        }
        return found;
    }

    // The first direct child of the running scene of a type (the scene's
    // own layer, say); null when there is none.
    template <class T>
    static T* layer() {
        engine::Scene* scene = director().runningScene();
        if (!scene) return nullptr;
        std::vector<T*> layers = childrenOf<T>(*scene);
        return layers.empty() ? nullptr : layers.front();
    }

    // How often a sound was asked for since the last clearLog.
    static int played(const std::string& sound) {
        int count = 0;
        for (const auto& effect : engine::Audio::instance().playedLog()) {
            if (effect.path.size() >= sound.size() &&
                effect.path.compare(effect.path.size() - sound.size(), sound.size(), sound) == 0)
                ++count;
        }
        return count;
    }
};

}  // namespace testing_support
