#pragma once
// Groups of units of one type and level: where they stand and where they
// come from, as the last player-state answer sent them ("armies"). Every
// list comes with the highest unit types first.

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "store/Army.h"
#include "store/Statement.h"

class ArmyModel {
  public:
    static void clearData();
    // An array replaces every row, one per object element in array order.
    // Anything else (missing, null, an object) keeps the stored armies.
    static void insertArmies(const rapidjson::Value& array);

    // Every unit standing in the village, its own and foreign ones.
    static std::vector<Army> getArmiesIn(int village);
    // The village's own units standing elsewhere.
    static std::vector<Army> getOutsideArmyForVillage(int village);
    // Foreign units standing in the village.
    static std::vector<Army> getHelpingArmiesinVillage(int village);
    // Units from the home village `from` standing in `village`.
    static std::vector<Army> getOutsideArmy(int from, int village);
    // The player's own units of the village standing at home: the only
    // troops an order from the village takes, whoever else stands there.
    static std::vector<Army> getArmiesAtHome(int village, int player);

  private:
    // Runs one of the selections above (a WHERE clause with bound values).
    static std::vector<Army> getData(const std::string& where, const std::vector<SqlValue>& values);
};
