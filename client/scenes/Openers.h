#pragma once
// The one table of what the game's menus open. A new screen is a class and
// a row here; the scenes that show the menus only read the table.
//
//   flyerOpeners       building type → the items of its flyer menu → the dialog each opens
//   menuDialogs        a main-menu button's dialog id → the dialog it opens
//   sceneOpeners       a main scene id → the scene GameManager::runScene shows
//
// A screen is reached through its row's factory, for instance
//
//   std::unique_ptr<engine::Node> trainingDialog(const OpenContext& context) {
//       return TrainingDialog::createDialog(context.selected.building);
//   }
//
// A row whose factory is null, or makes nothing, opens nothing at all (the
// flyer menu stays, no sound plays), so that a menu can show an item before
// its screen exists.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "store/Build.h"

// What a flyer item's dialog is made from.
struct OpenContext {
    Build selected;    // the building whose menu was tapped
    int village = 0;   // the current village
    int alliance = 0;  // the player's alliance; 0 without one
};

// The player's place in an alliance, which decides the alliance building's
// items.
enum class AllianceRole { None, Member, Founder };

// Who is offered a flyer item, besides the building type.
enum class Offered { Always, TwoOrMoreVillages, WithoutAlliance, InAlliance, Founder };

struct FlyerOpener {
    const char* opener;         // the village scene's name for it
    bool (*carries)(int type);  // the building types whose menu has the item
    const char* picture;        // the item's atlas picture
    Offered offered;
    std::unique_ptr<engine::Node> (*dialog)(const OpenContext&);  // null: not in the game yet
};

struct MenuDialog {
    int id;  // the main-menu button's tag
    const char* name;
    std::unique_ptr<engine::Node> (*dialog)();
};

struct SceneOpener {
    int id;  // GameManager's scene id
    const char* name;
    std::unique_ptr<engine::Scene> (*scene)();
};

// What a flyer menu depends on besides the building.
struct FlyerState {
    int villages = 1;
    AllianceRole role = AllianceRole::None;
};

class Openers {
  public:
    static std::span<const FlyerOpener> flyerOpeners();
    static std::span<const MenuDialog> menuDialogs();
    static std::span<const SceneOpener> sceneOpeners();

    // Whether a tap on a building of the type shows a flyer menu.
    static bool hasFlyerMenu(int type);
    // The rows of the type's flyer menu for that state, in menu order (the
    // upgrade item, which every menu starts with, is the scene's own).
    static std::vector<const FlyerOpener*> flyerItems(int type, const FlyerState& state);
    // The row of that opener name; null for a name the table does not have.
    static const FlyerOpener* flyerOpener(std::string_view opener);
    // The dialog of a main-menu id; null when there is none (yet).
    static std::unique_ptr<engine::Node> makeMenuDialog(int id);
};
