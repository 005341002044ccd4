#pragma once
// The form of the dialogs that move troops: one row per army with a slider
// for how many of its units go and the number chosen at the row's right end,
// and a closing row with the action button and the travel time of the
// slowest unit type chosen. What it sends is the order text, one
// "unit:number:level" per army with a number chosen, joined by "-".
//
// The rows are numbered as the dialog lists them: the army at row index i
// shows its number with tag 600 + i and has the slider 700 + i; the travel
// time is tag 9000. The choice keeps the armies it was made from (the list
// read when the dialog opened), so that the numbers always belong to the
// rows they are shown in; the dialog's table owns the rows, and the choice
// lives as long as the dialog.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Slider.h"
#include "store/Army.h"

// The kinds of troop movement as the server numbers them: the kind an order
// is sent as, and the type of the movement it makes.
namespace troops {
inline constexpr int kReinforcement = 0;
inline constexpr int kRaid = 1;
inline constexpr int kAttack = 2;
inline constexpr int kReturning = 4;
}  // namespace troops

class ArmyChoice {
  public:
    static constexpr int kChosenTagBase = 600;
    static constexpr int kSliderTagBase = 700;
    static constexpr int kTravelTimeTag = 9000;
    // The speed the slowest chosen unit is looked for below; none is slower.
    static constexpr int kNoSpeed = 10000;

    ArmyChoice() = default;
    // The armies in list order, the first at row index `firstIndex`; the
    // troops travel between the villages `from` and `to`.
    ArmyChoice(std::vector<Army> armies, int firstIndex, int from, int to);

    // A 518 x 94 row per army, in list order, its slider reporting to
    // `onChange`.
    std::vector<std::unique_ptr<engine::Node>> armyRows(const engine::Slider::Callback& onChange);
    // The 518 x 62 row after the armies: the action button (tag 150) and the
    // travel time.
    std::unique_ptr<engine::Node> actionRow(const std::string& caption, engine::MenuItem::Callback action);

    // Takes a slider's new value: its row shows the whole number, and the
    // travel time follows the slowest unit type chosen. Unit types that do
    // not travel (speed 0 or not in the catalog) are left out of it.
    void valueChanged(const engine::Slider& slider);

    // The order text; "" when no number is chosen.
    std::string orderText() const;
    const std::vector<Army>& armies() const { return armies_; }
    // The row index after the last army.
    int nextIndex() const { return firstIndex_ + static_cast<int>(armies_.size()); }

  private:
    struct Row {
        int speed = 0;
        int chosen = 0;
        engine::Label* number = nullptr;
    };

    // The square of a village: from the map, or for the current village,
    // which the map may not hold yet, from its own record. None when neither
    // knows it, and then no travel time shows.
    static std::optional<engine::Vec2> squareOf(int village);

    std::unique_ptr<engine::Node> armyRow(size_t i, const engine::Slider::Callback& onChange);
    void showTravelTime();

    std::vector<Army> armies_;
    std::vector<Row> rows_;  // one per army
    int firstIndex_ = 0;
    std::optional<engine::Vec2> from_;
    std::optional<engine::Vec2> to_;
    engine::Label* travelTime_ = nullptr;
};
