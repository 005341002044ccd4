#pragma once
// The base of every dialog that shows one unit type and what an action on
// it costs: the unit's picture, name and fighting values, the four costs
// (red where the village's stock falls short) and the duration. Training,
// research and improvement derive from it and say what their action costs
// through calculateCost; the base action costs nothing.
//
// A subclass's createDialog copies the catalog unit into `unit` before
// running its init, which calls initWithTitle first.

#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "store/Unit.h"
#include "ui/DialogLayer.h"

class UnitInfoDialog : public DialogLayer {
  public:
    // The room a figure has beside its icon; a wider one is set smaller.
    static constexpr float kFigureRoom = 72;
    static void fitFigure(engine::Label& figure);

    // Tags of the figures a subclass rewrites.
    static constexpr int kWoodCostTag = 161;  // then stone 162, iron 163, crop 164
    static constexpr int kTimeTag = 165;

    // The frame, then the unit and the costs calculateCost(unit) gives.
    bool initWithTitle(const std::string& title) override;
    // Fills the five cost members from the unit (and a subclass's state).
    virtual void calculateCost(const Unit& unit);

    // One icon and its figure to the right of it (both anchored top left);
    // a red figure marks a cost the village cannot pay.
    void showUniInfo(int tag, const std::string& icon, int64_t value, engine::Vec2 position, bool red);

    Unit unit;
    int64_t costWood = 0;
    int64_t costStone = 0;
    int64_t costIron = 0;
    int64_t costCrop = 0;
    int64_t costTime = 0;
    // Whether the village's stock covers every cost.
    bool enoughResources = true;
};
