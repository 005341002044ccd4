#pragma once
// The player's battle and trade reports, as the last player-state answer sent
// them ("reports").

#include <rapidjson/document.h>

#include <vector>

#include "store/Report.h"

class ReportModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object) leaves
    // it empty. Titles and bodies are stored byte for byte.
    static void insertReports(const rapidjson::Value& array);

    // Every report in the server's order.
    static std::vector<Report> getReports();
    // The report with that id; `ident` 0 if none.
    static Report getReport(int ident);
};
