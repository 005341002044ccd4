#pragma once
// The order to raise a new building on an empty slot: the type's name,
// description and picture, its cost against the village's stock, its
// construction time and its prerequisite, and a "Build" button when the
// village can pay, meets the prerequisite and has a free worker on that
// side. The checks only decide what is offered; the server judges the order.
//
// The layout of the details and the checks are shared with the upgrade
// dialog through the static helpers below.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "store/Build.h"
#include "store/Building.h"
#include "store/Village.h"
#include "ui/DialogLayer.h"

class BuildingDialog : public DialogLayer {
  public:
    // `build` is the building to raise: its type, village, side and slot, with
    // `ident` and `level` 0.
    static std::unique_ptr<BuildingDialog> createDialog(Build build);
    bool init();
    // "Build": the busy state, then the order.
    void startBuilding(engine::Node* sender);

    const Build& build() const { return build_; }

    // Wood, stone, iron and crop, in that order.
    using Amounts = std::array<int, 4>;
    static Amounts costsOf(const Building& type);
    static Amounts stockOf(const Village& village);
    static bool affords(const Amounts& costs, const Amounts& stock);
    // Whether the village's side of that building type has a worker free:
    // at most one job of that side is running.
    static bool workersFree(int village, int type);
    // Seconds a construction of catalog (or level) time `baseTime` takes in
    // the village, after the bonus of its army overview.
    static int constructionSeconds(int village, int baseTime);
    // "<name> level <level, two wide>", as requirements are written.
    static std::string levelText(const std::string& name, int level);

    // The details both dialogs show: name, description, picture, the four
    // costs (red where the stock falls short) and the construction time.
    static void addDetails(engine::Node& dialog, const Building& type, const Amounts& costs,
                           const Amounts& stock, int seconds);
    // The one message under the details.
    static void addMessage(engine::Node& dialog, const std::string& text, const std::string& font,
                           engine::Color color);
    // The action buttons, in a menu tagged as the dialog's actions.
    static void addActions(engine::Node& dialog, std::vector<std::unique_ptr<engine::MenuItem>> buttons);
    // Where the right-hand and left-hand action buttons go.
    static engine::Vec2 actionPosition(bool right);

  private:
    void addRequirement(const Building& type);

    Build build_;
};
