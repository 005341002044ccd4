/*
 * Collects the numbers of one battle and writes them as JSON. Battle fills the report through
 * ReportUnits::add and defender, and body then reads the finished state without changing it, so it
 * can be called again for each reader.
 */
#include "server/BattleReport.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace server {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Units come out in ascending id, as the map keeps them, with the id as a text because JSON keys
// are strings: {"1":{"count":3,"dead":1}}.
void writeArmy(Writer& writer, const ReportUnits& army) {
    writer.StartObject();
    for (const auto& [unit, numbers] : army.units) {
        std::string key = std::to_string(unit);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        writer.Key("count");
        writer.Int(numbers.first);
        writer.Key("dead");
        writer.Int(numbers.second);
        writer.EndObject();
    }
    writer.EndObject();
}

void writeText(Writer& writer, const std::string& text) {
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace

// A unit at several levels is one line of the report; its sum stops at the
// largest number the report's readers take rather than wrapping round.
void ReportUnits::add(int unit, int count, int dead) {
    auto& numbers = units[unit];
    auto sum = [](int a, int b) {
        // The addition runs in 64 bits so that it can't overflow before the clamp: 2,000,000,000 +
        // 500,000,000 gives 2,147,483,647.
        return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
    };
    numbers.first = sum(numbers.first, count);
    numbers.second = sum(numbers.second, dead);
}

// Finds the village's entry or appends an empty one, so all reinforcements from one home share an
// entry. The reference holds only until the next new village is added, as growing the vector can
// move its elements.
ReportUnits& BattleReport::defender(int village) {
    for (auto& entry : defenders) {
        if (entry.first == village) return entry.second;
    }
    defenders.emplace_back(village, ReportUnits());
    return defenders.back().second;
}

std::string BattleReport::body() const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("attacker");
    writer.StartObject();
    writer.Key("player");
    writeText(writer, attackerPlayer);
    writer.Key("village");
    writeText(writer, attackerVillage);
    writer.Key("army");
    writeArmy(writer, attacker);
    writer.EndObject();
    // Without booty the key is left out altogether; a winner who found nothing still gets four
    // zeros.
    if (hasBooty) {
        writer.Key("booty");
        writer.StartObject();
        const char* names[4] = {"wood", "stone", "iron", "crop"};
        for (int resource = 0; resource < 4; ++resource) {
            writer.Key(names[resource]);
            writer.Int64(booty[resource]);
        }
        writer.EndObject();
    }
    writer.Key("defender");
    writer.StartObject();
    for (const auto& [village, army] : defenders) {
        std::string key = std::to_string(village);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        writer.Key("army");
        writeArmy(writer, army);
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace server
