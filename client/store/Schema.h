#pragma once
// The tables of the local store, each created exactly as the models read and
// write it, and the indexes behind the lookups the screens make by the
// thousand (the world map asks for every square of its window). Database
// creates all of them when it opens a file; each model also creates its own
// table before it refills it.

#include <array>

namespace schema {

// Raised whenever a table's columns change, so that a file written by an
// older build is emptied and created anew rather than failing every insert.
inline constexpr int kVersion = 1;

inline constexpr const char* kMapItems =
    "CREATE TABLE IF NOT EXISTS MapItems (ident INTEGER, parent INTEGER, population INTEGER, player INTEGER, "
    "x INTEGER, y INTEGER, name TEXT)";
inline constexpr const char* kVillages =
    "CREATE TABLE IF NOT EXISTS Villages (ident INTEGER, posX INTEGER, posY INTEGER, parent INTEGER, "
    "wood FLOAT, stone FLOAT, iron FLOAT, crop FLOAT, stores INTEGER, granaries INTEGER, name VARCHAR(255))";
inline constexpr const char* kBuildings =
    "CREATE TABLE IF NOT EXISTS Buildings (ident INTEGER, name VARCHAR(100), description VARCHAR(350), "
    "wood INTEGER, stone INTEGER, iron INTEGER, crop INTEGER, time INTEGER, popelation INTEGER, "
    "req_id INTEGER, req_level INTEGER)";
inline constexpr const char* kBuilds =
    "CREATE TABLE IF NOT EXISTS Builds (ident INTEGER, building INTEGER, inner INTEGER, level INTEGER, "
    "position INTEGER, time DATE, village INTEGER)";
inline constexpr const char* kResearch =
    "CREATE TABLE IF NOT EXISTS Research (village INTEGER, type INTEGER, level INTEGER, ready TEXT, done "
    "INTEGER)";
inline constexpr const char* kArmies =
    "CREATE TABLE IF NOT EXISTS Armies (unit INTEGER, count INTEGER, level INTEGER, village INTEGER, "
    "a_from INTEGER, player INTEGER)";
inline constexpr const char* kQueue =
    "CREATE TABLE IF NOT EXISTS Queue (village INTEGER, item INTEGER, type INTEGER, count INTEGER, "
    "position INTEGER, start TEXT, end TEXT)";
inline constexpr const char* kMovements =
    "CREATE TABLE IF NOT EXISTS Movements (type INTEGER, m_from INTEGER, target INTEGER, source INTEGER, "
    "package TEXT, start TEXT, end TEXT)";
inline constexpr const char* kReport =
    "CREATE TABLE IF NOT EXISTS Report (ident INTEGER, viewed INTEGER, title TEXT, body BLOB, time TEXT)";
inline constexpr const char* kMessage =
    "CREATE TABLE IF NOT EXISTS Message (ident INTEGER, viewed INTEGER, sender INTEGER, receiver INTEGER, "
    "title TEXT, body BLOB, time TEXT)";
inline constexpr const char* kPlayer =
    "CREATE TABLE IF NOT EXISTS Player (ident INTEGER, alliance INTEGER, population INTEGER, attacking "
    "INTEGER, defending INTEGER, robbing INTEGER, shield INTEGER, request INTEGER, name TEXT)";
inline constexpr const char* kAlliance =
    "CREATE TABLE IF NOT EXISTS Alliance (ident INTEGER, founder INTEGER, population INTEGER, attacking "
    "INTEGER, defending INTEGER, robbing INTEGER, invited INTEGER, name TEXT, description TEXT)";
inline constexpr const char* kRequests =
    "CREATE TABLE IF NOT EXISTS Requests (ident INTEGER, player INTEGER, alliance INTEGER, invite INTEGER)";
inline constexpr const char* kWinners =
    "CREATE TABLE IF NOT EXISTS Winners (player INTEGER, points INTEGER, claimed INTEGER, type INTEGER)";

inline constexpr std::array kTables = {kMapItems, kVillages, kBuildings, kBuilds, kResearch,
                                       kArmies,   kQueue,    kMovements, kReport, kMessage,
                                       kPlayer,   kAlliance, kRequests,  kWinners};

// The names of the tables above, for emptying a file of an older version.
inline constexpr std::array kTableNames = {"MapItems", "Villages", "Buildings", "Builds", "Research",
                                           "Armies",   "Queue",    "Movements", "Report", "Message",
                                           "Player",   "Alliance", "Requests",  "Winners"};

// Equal keys are stored in rowid order inside an index, so a lookup through
// one still meets the rows in table order.
inline constexpr std::array kIndexes = {
    "CREATE INDEX IF NOT EXISTS MapItemsAt ON MapItems (x, y)",
    "CREATE INDEX IF NOT EXISTS MapItemsById ON MapItems (ident)",
    "CREATE INDEX IF NOT EXISTS BuildsByVillage ON Builds (village)",
    "CREATE INDEX IF NOT EXISTS ArmiesByVillage ON Armies (village)",
    "CREATE INDEX IF NOT EXISTS ArmiesByHome ON Armies (a_from)",
    "CREATE INDEX IF NOT EXISTS ReportById ON Report (ident)",
    "CREATE INDEX IF NOT EXISTS MessageById ON Message (ident)",
    "CREATE INDEX IF NOT EXISTS PlayerById ON Player (ident)",
    "CREATE INDEX IF NOT EXISTS PlayerByAlliance ON Player (alliance)",
    "CREATE INDEX IF NOT EXISTS AllianceById ON Alliance (ident)",
};

}  // namespace schema
