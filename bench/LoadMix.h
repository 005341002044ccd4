#pragma once
// The request mix of a real game that the server benches send: half state
// reads, and of the actions, messages and constructions most often. A seat
// is any type with `player`, `village` and `buildings` (ids).

#include <rapidjson/document.h>

#include <random>
#include <string>
#include <vector>

namespace load_mix {

enum Kind { kRead, kMessage, kRename, kBuild, kExchange, kKinds };
inline const char* const kKindNames[kKinds] = {"state", "message", "rename", "build", "exchange"};

inline Kind pickKind(std::mt19937& random) {
    unsigned roll = random() % 100;
    if (roll < 50) return kRead;
    if (roll < 62) return kMessage;
    if (roll < 70) return kRename;
    if (roll < 85) return kBuild;
    return kExchange;
}

template <class Seat>
std::string pathFor(Kind kind, const Seat& seat, const std::vector<Seat>& seats, std::mt19937& random) {
    static const char* const kResources[] = {"wood", "stone", "iron", "crop"};
    std::string v = std::to_string(seat.village);
    switch (kind) {
        case kRead:
            return "/game/player/" + std::to_string(seat.player);
        case kMessage:
            return "/messages/create/" + std::to_string(seat.player) + "/" +
                   std::to_string(seats[random() % seats.size()].player) + "/Greetings/from%20the%20crowd";
        case kRename:
            return "/village/rename/" + v + "/Hold%20" + std::to_string(random() % 100000);
        case kBuild:
            if (random() % 2 == 0 && !seat.buildings.empty())
                return "/building/upgrade/" +
                       std::to_string(seat.buildings[random() % seat.buildings.size()]);
            return "/building/create/" + v + "/0/" + std::to_string(5 + random() % 14) + "/20" +
                   std::to_string(1 + random() % 4);
        case kExchange:
        case kKinds:
            break;
    }
    unsigned from = random() % 4;
    unsigned to = (from + 1 + random() % 3) % 4;
    return "/resources/exchange/" + v + "/" + kResources[from] + "/" + kResources[to] + "/100";
}

// Takes the seat's first village and that village's buildings from the
// player's state; false when the state shows no village.
template <class Seat>
bool takeVillage(const rapidjson::Document& state, Seat& seat) {
    if (!state.IsObject() || !state.HasMember("villages") || !state["villages"].IsArray() ||
        state["villages"].Empty())
        return false;
    seat.village = state["villages"][0]["id"].GetInt();
    for (const auto& building : state["buildings"].GetArray())
        seat.buildings.push_back(building["id"].GetInt());
    return true;
}

}  // namespace load_mix
