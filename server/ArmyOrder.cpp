/*
 * Turns the client's texts for troops and shipments into numbers and back. Both parsers cut the
 * text with split and pass the pieces through unsignedNumber, and one bad piece refuses the whole
 * text. The format functions write the same layout without checking it; Battle uses the army pair
 * to carry troops in a movement's units.
 */
#include "server/ArmyOrder.h"

#include "server/RequestPath.h"

namespace server {

namespace {

// Returns at least one part and keeps empty ones: "1--2" cut at '-' gives "1", "" and "2", so
// callers see a doubled or trailing separator as a bad part. The parts are views into text, which
// has to outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text = text.substr(at + 1);
    }
}

// Digits only: no sign, so "-" stays a separator.
std::optional<int> unsignedNumber(std::string_view text) {
    if (text.empty() || text.front() == '-') return std::nullopt;
    return RequestPath::toInteger(text);
}

}  // namespace

std::optional<std::vector<ArmyGroup>> ArmyOrder::parse(std::string_view text) {
    std::vector<ArmyGroup> groups;
    std::vector<std::string_view> triples = split(text, '-');
    // The limit counts triples as written, before equal ones are merged.
    if (triples.size() > kMaxGroups) return std::nullopt;
    for (std::string_view triple : triples) {
        std::vector<std::string_view> parts = split(triple, ':');
        if (parts.size() != 3) return std::nullopt;
        auto unit = unsignedNumber(parts[0]);
        auto count = unsignedNumber(parts[1]);
        auto level = unsignedNumber(parts[2]);
        if (!unit || !count || !level || *unit <= 0 || *count <= 0) return std::nullopt;
        bool merged = false;
        for (ArmyGroup& group : groups) {
            if (group.unit != *unit || group.level != *level) continue;
            // Checked before adding, because the sum could pass the int range; *count is above 0
            // here, so the subtraction itself can't overflow. 1:3:0-1:4:0 becomes one group of 7.
            if (group.count > INT32_MAX - *count) return std::nullopt;
            group.count += *count;
            merged = true;
        }
        if (!merged) groups.push_back({*unit, *count, *level});
    }
    return groups;
}

std::string ArmyOrder::format(const std::vector<ArmyGroup>& groups) {
    std::string text;
    for (const ArmyGroup& group : groups) {
        if (!text.empty()) text += '-';
        text += std::to_string(group.unit) + ':' + std::to_string(group.count) + ':' +
                std::to_string(group.level);
    }
    return text;
}

std::optional<Amounts> ArmyOrder::parseShipment(std::string_view text) {
    std::vector<std::string_view> parts = split(text, '-');
    if (parts.size() != 4) return std::nullopt;
    Amounts amounts{};
    for (int resource = 0; resource < 4; ++resource) {
        auto amount = unsignedNumber(parts[resource]);
        if (!amount) return std::nullopt;
        amounts[resource] = *amount;
    }
    return amounts;
}

std::string ArmyOrder::formatShipment(const Amounts& amounts) {
    return std::to_string(amounts[0]) + '-' + std::to_string(amounts[1]) + '-' + std::to_string(amounts[2]) +
           '-' + std::to_string(amounts[3]);
}

}  // namespace server
