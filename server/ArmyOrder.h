#pragma once
// The texts in which the client names troops and goods: the army order
// "unit:count:level" triples joined by "-" (1:3:0-4:5:2), and the shipment
// "wood-stone-iron-crop" (500-0-0-100). Both arrive as raw path segments,
// so they are read strictly: digits and separators only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/VillageEconomy.h"

namespace server {

struct ArmyGroup {
    int unit = 0;
    int count = 0;
    int level = 0;
};

class ArmyOrder {
  public:
    // Each triple needs a unit above 0, a count above 0 and a level of 0 or
    // more; the same unit and level twice are added together. Empty for any
    // other text, and for more than kMaxGroups triples.
    static std::optional<std::vector<ArmyGroup>> parse(std::string_view text);
    static std::string format(const std::vector<ArmyGroup>& groups);

    // Four amounts of 0 or more; empty for any other text.
    static std::optional<Amounts> parseShipment(std::string_view text);
    static std::string formatShipment(const Amounts& amounts);

    static constexpr size_t kMaxGroups = 64;
};

}  // namespace server
