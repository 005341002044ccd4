/*
 * Loads named colours from a JSON file and answers lookups by name or by hex text. A failed lookup
 * yields a marker colour and is noted in firstUnknown_, which a const Palette can still change, so
 * painting goes on and the caller checks afterwards. Load the file before looking up names from
 * it.
 */
#include "assetgen/Palette.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>

#include "assetgen/TextFile.h"

namespace assetgen {

namespace {

bool parseHex(const std::string& text, Rgb& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    // Stopping before the end means a character that is no hex digit. A good text such as
    // "#ff8000" gives 1, about 0.502 and 0.
    if (*end != '\0') return false;
    out = {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, 1};
    return true;
}

}  // namespace

Rgb Rgb::shade(double amount) const {
    Rgb target = amount > 0 ? Rgb{1, 1, 1, a} : Rgb{0, 0, 0, a};
    // Mixing towards black by 0.45 keeps 55% of a channel, so 0.4 becomes 0.22; alpha is
    // unchanged.
    return mix(target, std::min(1.0, std::abs(amount)));
}

Rgb Rgb::mix(const Rgb& other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

bool Palette::load(const std::string& path, std::string& error) {
    std::string text;
    if (!readTextFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        error = path + ": not a JSON object";
        return false;
    }
    for (auto& entry : doc.GetObject()) {
        const auto& v = entry.value;
        if (!v.IsArray() || v.Size() != 3 || !v[0].IsInt() || !v[1].IsInt() || !v[2].IsInt()) {
            error = path + ": colour " + entry.name.GetString() + " is not [r, g, b]";
            return false;
        }
        // A repeated name takes its last value, and entries stored before a bad one remain after
        // load fails.
        colours_[entry.name.GetString()] = {v[0].GetInt() / 255.0, v[1].GetInt() / 255.0,
                                            v[2].GetInt() / 255.0, 1};
    }
    return true;
}

bool Palette::knows(const std::string& name) const {
    Rgb ignored;
    return colours_.count(name) > 0 || parseHex(name, ignored);
}

Rgb Palette::operator[](const std::string& name) const {
    auto it = colours_.find(name);
    if (it != colours_.end()) return it->second;
    Rgb hex;
    if (parseHex(name, hex)) return hex;
    // Only the first miss is kept, and no method clears it. Use knows to test a name without
    // leaving a trace here.
    if (firstUnknown_.empty()) firstUnknown_ = name;
    return {1, 0, 1, 1};
}

}  // namespace assetgen
