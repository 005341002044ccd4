#pragma once
// What the building and upgrade dialogs both show and check: a type's name,
// description and picture, its cost against the village's stock, its
// construction time after the muster yard's bonus, and whether a worker of
// that side is free. The layout pieces come from the dialog kit.

#include <cstdint>

#include "engine/Node.h"
#include "store/Building.h"
#include "store/Village.h"
#include "ui/DialogKit.h"

class ConstructionDetails {
  public:
    static ui::Amounts costsOf(const Building& type);
    // Stocks are whole units: the store keeps them as the server sent them,
    // and one beyond the int range counts as its end.
    static ui::Amounts stockOf(const Village& village);
    // Whether the village's side of that building type has a worker free:
    // at most one job of that side is running.
    static bool workersFree(int village, int type);
    // Seconds a construction of catalog (or level) time `baseTime` takes in
    // the village, after the bonus of its muster yard, in the world's time
    // (util/Session.h's speed), as the server schedules it.
    static int64_t constructionSeconds(int village, int baseTime);

    // Name, description, picture, the four costs (red where the stock falls
    // short) and the construction time, in the detail dialogs' places.
    static void add(engine::Node& dialog, const Building& type, const ui::Amounts& costs,
                    const ui::Amounts& stock, int64_t seconds);
};
