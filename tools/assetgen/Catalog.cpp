/*
 * Turns two JSON sources into lists of building and unit types, and turns those lists back into
 * the JSON the game reads. Loading runs in a fixed order: buildings, units, then the check, which
 * needs the whole building list because a type may name a building that stands later in it. The
 * first fault fills the `error` text passed along and stops the remaining steps. The looks stay in
 * the lists for callers and go into neither written file.
 */
#include "assetgen/Catalog.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <set>

#include "assetgen/TextFile.h"

namespace assetgen {

namespace {

// Long texts would overflow the boxes the screens give them: a row title
// at size 26 and a description box of 320 × 180 at size 22.
constexpr size_t kMaxName = 22;
constexpr size_t kMaxDescription = 160;

bool parseArray(const std::string& path, rapidjson::Document& doc, std::string& error) {
    std::string text;
    if (!readTextFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    doc.Parse(text.c_str());
    // Once this has passed, the callers can go straight to GetArray(), which is only valid on an
    // array.
    if (doc.HasParseError() || !doc.IsArray()) {
        error = path + ": not a JSON array";
        return false;
    }
    return true;
}

// Reads the integer members named, in order; false names the first missing.
bool readInts(const rapidjson::Value& object, std::initializer_list<std::pair<const char*, int*>> fields,
              std::string& missing) {
    for (auto& [key, out] : fields) {
        auto it = object.FindMember(key);
        // An absent key, a number written as text, a fraction, a value beyond int and a negative
        // one all count as missing, while 0 passes. Fields before the fault are already stored,
        // which is how the callers can still name the ident in their message.
        if (it == object.MemberEnd() || !it->value.IsInt() || it->value.GetInt() < 0) {
            missing = key;
            return false;
        }
        *out = it->value.GetInt();
    }
    return true;
}

// An absent member and one that is not text both come back empty. A building or unit without a
// usable name is therefore turned down later, by checkTexts().
std::string readString(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// `problem` must come in empty, since the result is read from it, and its wording has to complete
// "needs ...". A "^" is refused because withCarets() writes the same sign for an apostrophe, and
// the two could not be told apart afterwards.
bool checkTexts(const std::string& name, const std::string& description, std::string& problem) {
    if (name.empty() || name.size() > kMaxName)
        problem = "a name of 1 to 22 characters";
    else if (description.size() > kMaxDescription)
        problem = "a description of at most 160 characters";
    else if (description.find('^') != std::string::npos)
        problem = "no \"^\" (written for apostrophes)";
    return problem.empty();
}

// The game stores "^" where a description had an apostrophe.
std::string withCarets(std::string text) {
    // `text` is a copy, so the catalog's own description keeps its apostrophes.
    for (char& ch : text)
        if (ch == '\'') ch = '^';
    return text;
}

}  // namespace

// Use this once per catalog. The readers append to the lists, so loading the same sources again
// would repeat the idents and check() would refuse them.
bool Catalog::load(const std::string& buildingsPath, const std::string& unitsPath, std::string& error) {
    return readBuildings(buildingsPath, error) && readUnits(unitsPath, error) && check(error);
}

bool Catalog::readBuildings(const std::string& path, std::string& error) {
    rapidjson::Document doc;
    if (!parseArray(path, doc, error)) return false;
    for (const auto& entry : doc.GetArray()) {
        BuildingType b;
        std::string missing = "ident";
        auto costIt = entry.IsObject() ? entry.FindMember("cost") : entry.MemberEnd();
        // The ident is read ahead of the costs so that a fault among them can be placed: building
        // 101 with no iron in its cost is reported as building 101 lacking "iron".
        bool ok = entry.IsObject() && readInts(entry, {{"ident", &b.ident}}, missing) &&
                  costIt != entry.MemberEnd() && costIt->value.IsObject() &&
                  readInts(costIt->value,
                           {{"wood", &b.wood},
                            {"stone", &b.stone},
                            {"iron", &b.iron},
                            {"crop", &b.crop},
                            {"time", &b.time},
                            {"popelation", &b.popelation}},
                           missing);
        // A building may leave out "requires", and requiredBuilding then stays 0, which means no
        // prerequisite. If it is given, both of its numbers must be there.
        if (ok && entry.HasMember("requires")) {
            ok = entry["requires"].IsObject() &&
                 readInts(entry["requires"], {{"building", &b.requiredBuilding}, {"level", &b.requiredLevel}},
                          missing);
        }
        if (!ok) {
            error =
                path + ": building " + std::to_string(b.ident) + " lacks a whole number \"" + missing + "\"";
            return false;
        }
        b.name = readString(entry, "name");
        b.description = readString(entry, "description");
        if (entry.HasMember("look") && entry["look"].IsObject()) {
            const auto& look = entry["look"];
            // The values fill BuildingLook in the order its members are declared, so reordering
            // that struct would silently swap them. A missing one becomes an empty text.
            b.look = {readString(look, "shape"), readString(look, "main"), readString(look, "accent")};
        }
        buildings_.push_back(b);
    }
    return true;
}

bool Catalog::readUnits(const std::string& path, std::string& error) {
    rapidjson::Document doc;
    if (!parseArray(path, doc, error)) return false;
    for (const auto& entry : doc.GetArray()) {
        UnitType u;
        // Starting with "ident" gives an entry that is not an object a sensible message: unit 0
        // lacks "ident".
        std::string missing = "ident";
        // Unlike a building, a unit has its costs and prerequisite directly in the entry, and must
        // always give "requires" and "level"; 0 for "requires" means none.
        bool ok = entry.IsObject() && readInts(entry,
                                               {{"ident", &u.ident},
                                                {"wood", &u.wood},
                                                {"stone", &u.stone},
                                                {"iron", &u.iron},
                                                {"crop", &u.crop},
                                                {"time", &u.time},
                                                {"population", &u.population},
                                                {"attack", &u.attack},
                                                {"daTroop", &u.daTroop},
                                                {"daCavalry", &u.daCavalry},
                                                {"daArcher", &u.daArcher},
                                                {"speed", &u.speed},
                                                {"booty", &u.booty},
                                                {"from", &u.from},
                                                {"requires", &u.requiredBuilding},
                                                {"level", &u.requiredLevel}},
                                               missing);
        if (!ok) {
            error = path + ": unit " + std::to_string(u.ident) + " lacks a whole number \"" + missing + "\"";
            return false;
        }
        u.name = readString(entry, "name");
        if (entry.HasMember("look") && entry["look"].IsObject()) {
            const auto& look = entry["look"];
            u.look = {readString(look, "figure"), readString(look, "weapon"), readString(look, "tunic"),
                      readString(look, "trim"), readString(look, "horse")};
        }
        units_.push_back(u);
    }
    return true;
}

// Stops at the first type that breaks a rule. In each chain the order matters: a later test runs
// only if the earlier ones passed, and the texts are looked at last.
bool Catalog::check(std::string& error) const {
    // One set serves both loops. Inserting an ident doubles as the test for a repeat, as insert()
    // reports false for one already present.
    std::set<int> seen;
    for (const auto& b : buildings_) {
        std::string where = "building " + std::to_string(b.ident) + ": ", problem;
        // The bounds themselves are excluded, so 101 and 199 pass while 200 and 300 belong to
        // neither side.
        bool sideKnown = (b.ident > 100 && b.ident < 200) || (b.ident > 200 && b.ident < 300);
        if (!sideKnown)
            problem = "a type from 101 to 199 (centre) or 201 to 299 (fields)";
        else if (!seen.insert(b.ident).second)
            problem = "a type of its own";
        else if (b.time <= 0)
            problem = "a build time";
        else if (b.requiredBuilding != 0 &&
                 (!building(b.requiredBuilding) || b.requiredLevel < 1 || b.requiredLevel > 20))
            problem = "a prerequisite that is a catalog building at level 1 to 20";
        else
            checkTexts(b.name, b.description, problem);
        if (!problem.empty()) {
            error = where + "needs " + problem;
            return false;
        }
    }
    for (const auto& u : units_) {
        std::string where = "unit " + std::to_string(u.ident) + ": ", problem;
        // Units start at 301, which keeps their idents apart from those of the buildings.
        if (u.ident <= 300 || !seen.insert(u.ident).second)
            problem = "a type of its own above 300";
        else if (!building(u.from))
            problem = "a training building (\"from\") of the catalog";
        else if (u.requiredBuilding != 0 &&
                 (!building(u.requiredBuilding) || u.requiredLevel < 1 || u.requiredLevel > 20))
            problem = "a prerequisite that is a catalog building at level 1 to 20";
        else if (u.speed <= 0 || u.time <= 0)
            problem = "a speed and a training time";
        else
            checkTexts(u.name, "", problem);
        if (!problem.empty()) {
            error = where + "needs " + problem;
            return false;
        }
    }
    return true;
}

// The pointer leads into the list itself, so it holds only as long as the list is not added to. An
// unknown ident gives null, which check() uses to detect a prerequisite that does not exist.
const BuildingType* Catalog::building(int ident) const {
    for (const auto& b : buildings_)
        if (b.ident == ident) return &b;
    return nullptr;
}

const UnitType* Catalog::unit(int ident) const {
    for (const auto& u : units_)
        if (u.ident == ident) return &u;
    return nullptr;
}

// The result cannot be loaded again as a source, because readInts() refuses numbers written as
// text.
std::string Catalog::buildingsJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    // Writes the value as text, so a wood cost of 120 becomes "wood": "120". The two prerequisite
    // numbers below do not go through it and stay integers.
    auto number = [&](const char* key, int value) {
        w.Key(key);
        w.String(std::to_string(value).c_str());
    };
    w.StartArray();
    for (const auto& b : buildings_) {
        w.StartObject();
        number("ident", b.ident);
        w.Key("name");
        w.String(b.name.c_str());
        w.Key("description");
        // The temporary text lives until the call ends, by which time the writer has put it into
        // the buffer.
        w.String(withCarets(b.description).c_str());
        w.Key("cost");
        w.StartObject();
        number("wood", b.wood);
        number("stone", b.stone);
        number("iron", b.iron);
        number("crop", b.crop);
        number("time", b.time);
        number("popelation", b.popelation);
        w.EndObject();
        // Leaving the member out for 0 matches readBuildings(), where its absence means no
        // prerequisite.
        if (b.requiredBuilding != 0) {
            w.Key("requires");
            w.StartObject();
            w.Key("building");
            w.Int(b.requiredBuilding);
            w.Key("level");
            w.Int(b.requiredLevel);
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    return std::string(buffer.GetString()) + "\n";
}

std::string Catalog::unitsJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartArray();
    for (const auto& u : units_) {
        w.StartObject();
        w.Key("ident");
        w.Int(u.ident);
        w.Key("name");
        w.String(u.name.c_str());
        // The members are written in the order of this table, under the same keys that readUnits()
        // asks for. A prerequisite of 0 is written too, as that reader insists on finding the key.
        std::pair<const char*, int> values[] = {{"wood", u.wood},           {"stone", u.stone},
                                                {"iron", u.iron},           {"crop", u.crop},
                                                {"time", u.time},           {"population", u.population},
                                                {"attack", u.attack},       {"daTroop", u.daTroop},
                                                {"daCavalry", u.daCavalry}, {"daArcher", u.daArcher},
                                                {"speed", u.speed},         {"booty", u.booty},
                                                {"from", u.from},           {"requires", u.requiredBuilding},
                                                {"level", u.requiredLevel}};
        for (auto& [key, value] : values) {
            w.Key(key);
            w.Int(value);
        }
        w.EndObject();
    }
    w.EndArray();
    return std::string(buffer.GetString()) + "\n";
}

}  // namespace assetgen
