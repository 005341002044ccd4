#pragma once
// The building and unit types of the catalogs that the rules, the client's
// screens and the server treat in a way of their own, named once. Every
// other type is just a catalog row.
//
//   Village centre   kMainBuilding .. kWagonYard (types below 200)
//   Outer ring       kWoodField .. kCropField (types above 200)
//   Groups           isBuildingType, isCentreType, isOuterType, isTrainingBuilding
//   Units            kCheapResearchUnit, kSettlerUnit and their limits

namespace rules {

// Buildings of the village centre.
inline constexpr int kMainBuilding = 101;      // the moot hall
inline constexpr int kStoreBuilding = 102;     // stores wood, stone and iron
inline constexpr int kGranaryBuilding = 103;   // stores crop
inline constexpr int kArmyOverview = 104;      // the muster yard: the army, the map's reach, faster building
inline constexpr int kBarracks = 105;          // trains foot troops
inline constexpr int kAcademy = 106;           // researches units
inline constexpr int kSmithy = 107;            // improves units; its level caps improvements
inline constexpr int kCavalryBuilding = 108;   // the horse yard: trains cavalry
inline constexpr int kSiegeBuilding = 109;     // the siege shed
inline constexpr int kMarketplace = 110;       // exchanges and sends resources
inline constexpr int kArcherBuilding = 116;    // the archery butts: trains archers
inline constexpr int kAllianceBuilding = 117;  // the envoy house: alliances
inline constexpr int kRampart = 120;           // never raised on a slot
inline constexpr int kWagonYard = 121;         // the trade office: adds to the transport capacity

// The resource fields of the outer ring, in resource order.
inline constexpr int kWoodField = 201;
inline constexpr int kStoneField = 202;
inline constexpr int kIronField = 203;
inline constexpr int kCropField = 204;

// Every catalog building type lies in this range; a slot whose type lies
// outside it (0 for an empty slot) holds no building.
inline constexpr int kFirstBuildingType = 101;
inline constexpr int kLastBuildingType = 299;

constexpr bool isBuildingType(int type) { return type >= kFirstBuildingType && type <= kLastBuildingType; }

// Types below 200 stand in the village centre, types above 200 in the outer
// ring of resource fields; 200 itself is on neither side.
constexpr bool isCentreType(int type) { return type < 200; }
constexpr bool isOuterType(int type) { return type > 200; }

// The buildings that train units.
constexpr bool isTrainingBuilding(int type) {
    return type == kBarracks || type == kCavalryBuilding || type == kSiegeBuilding || type == kArcherBuilding;
}

// Units with rules of their own.
inline constexpr int kCheapResearchUnit = 310;  // researched at half the usual factor
inline constexpr int kSettlerUnit = 311;        // never improved; founds villages
inline constexpr int kSettlersPerVillage = 3;
inline constexpr int kSettlersToFound = 3;

}  // namespace rules
