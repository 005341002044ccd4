/*
 * Builds the main menu's buttons from the current scene, the visible size and the store, and acts
 * on their taps. Both init and refresh go through addButtons, which gives each item a tag and a
 * callback; the tap then hands the item back to showScene or showDialog, where the tag selects
 * what to run or open. Scene changes go through the game manager, while dialogs become children of
 * this layer, which is where refresh finds them to keep.
 */
#include "scenes/MenuLayer.h"

#include <vector>

#include "app/GameManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "rules/Types.h"
#include "scenes/Openers.h"
#include "store/BuildingModel.h"
#include "ui/DialogLayer.h"
#include "ui/Look.h"
#include "ui/Sound.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kMenuZ = 100;

struct Button {
    const char* frame;
    int tag;
    Vec2 position;
    // Scene ids and dialog ids are separate numberings, so the tag alone cannot tell which is
    // meant; this flag picks the callback that reads it.
    bool opensDialog;
};

}  // namespace

std::unique_ptr<MenuLayer> MenuLayer::createLayer() {
    auto layer = std::make_unique<MenuLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool MenuLayer::init() {
    for (const char* sound : {"clank.mp3", "click.mp3", "building.mp3"})
        engine::Audio::instance().preload(engine::FileUtils::instance().fullPathFor(sound));
    addButtons();
    return true;
}

void MenuLayer::refresh() {
    // The old menu has to go first, or addButtons would lay a second set of buttons over it.
    DialogLayer::removeAllButOpenDialogs(*this);
    addButtons();
}

void MenuLayer::refreshIn(Node* scene) {
    if (!scene) return;
    for (const auto& child : scene->children()) {
        // Only direct children are looked at. The refresh changes the menu's own children and not
        // the list being walked, so the loop stays valid.
        if (auto* menu = dynamic_cast<MenuLayer*>(child.get())) menu->refresh();
    }
}

void MenuLayer::addButtons() {
    engine::Size size = engine::Director::instance().visibleSize();
    float w = size.width, h = size.height;
    GameManager* game = GameManager::getInstance();
    int current = game->getCurrentScene();
    bool outside = current == GameManager::kOuterVillage;
    bool onMap = current == GameManager::kWorldMap;

    // Positions are measured from the edges: at 640 by 960 the messages button sits at (600, 860)
    // and the reports button at (540, 920), sharing a corner. On the map the first button leads to
    // the fields, as only the outer village counts as outside.
    std::vector<Button> buttons{
        {outside ? "btn_center.png" : "btn_fields.png",
         outside ? GameManager::kInnerVillage : GameManager::kOuterVillage, Vec2(70, 70), false},
        {"btn_options.png", kOptionsDialog, Vec2(70, h - 70), true},
        {"btn_messages.png", GameManager::kMessageList, Vec2(w - 40, h - 100), false},
        {"btn_reports.png", GameManager::kReportList, Vec2(w - 100, h - 40), false},
        {"btn_players.png", GameManager::kPlayerRankings, Vec2(w - 40, 160), false},
        {"btn_alliances.png", GameManager::kAllianceRankings, Vec2(w - 160, 40), false},
        {"btn_winners.png", kWinnersDialog, Vec2(w - 70, 70), true},
        {"btn_forum.png", GameManager::kForumThreads, Vec2(160, 40), false},
    };
    // A village reaches the map only through its army overview.
    if (BuildingModel::getBuilding(game->getVillageId(), rules::kArmyOverview).building != 0) {
        // On the map this button becomes the way back to the village centre.
        buttons.push_back({onMap ? "btn_center_sm.png" : "btn_map.png",
                           onMap ? GameManager::kInnerVillage : GameManager::kWorldMap, Vec2(40, 160),
                           false});
    }

    auto menu = engine::Menu::create();
    for (const Button& button : buttons) {
        engine::MenuItem::Callback callback;
        if (button.opensDialog) {
            callback = [this](Node* sender) { showDialog(sender); };
        } else {
            callback = [this](Node* sender) { showScene(sender); };
        }
        auto item = engine::MenuItem::create(button.frame, "", "", std::move(callback));
        item->setPosition(button.position);
        item->setTag(button.tag);
        menu->addItem(std::move(item));
    }
    menu->setPosition(0, 0);
    addChild(std::move(menu), kMenuZ);
}

// The leaving scene must react to nothing more, so every listener goes
// before the new scene is made. A scene the game does not have yet starts
// nothing; the current scene is then made afresh, so that the screen the
// player still sees listens again.
void MenuLayer::showScene(Node* sender) {
    if (!sender) return;
    playEffect("click.mp3");
    engine::Director& director = engine::Director::instance();
    // Read before runScene, since afterwards an earlier pending change could not be told from one
    // this tap started. With one already pending, the current scene is not made afresh.
    bool changing = director.hasPendingSceneChange();
    director.eventDispatcher().removeAllListeners();
    GameManager* game = GameManager::getInstance();
    game->runScene(sender->tag());
    if (!changing && !director.hasPendingSceneChange()) game->runScene(game->getCurrentScene());
}

// What each dialog id opens is a row of the opener table; an id without a
// dialog (yet) only sounds.
void MenuLayer::showDialog(Node* sender) {
    if (!sender) return;
    playEffect("clank.mp3");
    if (std::unique_ptr<Node> dialog = Openers::makeMenuDialog(sender->tag()))
        addChild(std::move(dialog), ui::kDialogZ);
}
