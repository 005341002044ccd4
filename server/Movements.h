#pragma once
// Troops and goods on the road: reinforcements (0), raids (1), attacks (2),
// trade (3) and troops returning home (4). A movement arrives at its end
// time, when the world's advance hands it to its arrival.

#include <cstdint>
#include <optional>
#include <string>

#include "server/VillageEconomy.h"
#include "server/WorldContext.h"

namespace server {

enum MovementType { kReinforce = 0, kRaid = 1, kAttack = 2, kTrade = 3, kReturn = 4 };

struct MovementRow {
    int64_t id = 0;
    int type = 0;
    int from = 0;
    int target = 0;
    int home = 0;    // the village the troops belong to
    int player = 0;  // who owns them
    std::string units;
    Amounts cargo{};
    int64_t start = 0;
    int64_t end = 0;
};

class Movements {
  public:
    explicit Movements(WorldContext& context) : context_(context) {}

    void create(const MovementRow& movement);
    std::optional<MovementRow> find(int64_t id) const;
    void remove(int64_t id);

  private:
    WorldContext& context_;
};

}  // namespace server
