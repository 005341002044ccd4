#include "assetgen/FrameList.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "assetgen/Catalog.h"
#include "assetgen/TextFile.h"

namespace assetgen {

namespace {

bool parseDestination(const std::string& word, Destination& out) {
    if (word == "atlas")
        out = Destination::Atlas;
    else if (word == "file")
        out = Destination::File;
    else if (word == "both")
        out = Destination::Both;
    else
        return false;
    return true;
}

std::string nameFor(const std::string& pattern, int type) {
    size_t at = pattern.find("%d");
    return pattern.substr(0, at) + std::to_string(type) + pattern.substr(at + 2);
}

}  // namespace

bool FrameList::load(const std::string& path, std::string& error) {
    std::string text;
    if (!readTextFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    std::istringstream in(text);
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        if (size_t hash = row.find('#'); hash != std::string::npos) row.erase(hash);
        std::istringstream words(row);
        FrameSpec spec;
        std::string where;
        if (!(words >> spec.name)) continue;
        spec.line = number;
        bool ok = bool(words >> spec.width >> spec.height >> where >> spec.painter) &&
                  parseDestination(where, spec.destination) && spec.width > 0 && spec.height > 0 &&
                  spec.width <= 2048 && spec.height <= 2048;
        bool pattern = spec.name.find("%d") != std::string::npos;
        if (ok && pattern) ok = spec.name[0] == 'b' || spec.name[0] == 'u';
        if (!ok) {
            error = path + ":" + std::to_string(number) +
                    ": expected NAME WIDTH HEIGHT atlas|file|both PAINTER [ARGUMENTS] (a %d name starts with "
                    "b or u)";
            return false;
        }
        for (std::string word; words >> word;) spec.arguments.push_back(word);
        lines_.push_back(spec);
    }
    return true;
}

std::vector<FrameSpec> FrameList::expand(const Catalog& catalog) const {
    std::set<std::pair<std::string, bool>> explicitNames;
    for (const auto& spec : lines_)
        if (spec.name.find("%d") == std::string::npos) explicitNames.insert({spec.name, spec.inAtlas()});
    std::vector<FrameSpec> out;
    for (const auto& spec : lines_) {
        if (spec.name.find("%d") == std::string::npos) {
            out.push_back(spec);
            continue;
        }
        std::vector<int> types;
        if (spec.name[0] == 'b')
            for (const auto& b : catalog.buildings()) types.push_back(b.ident);
        else
            for (const auto& u : catalog.units()) types.push_back(u.ident);
        for (int type : types) {
            FrameSpec one = spec;
            one.name = nameFor(spec.name, type);
            one.type = type;
            if (!explicitNames.count({one.name, one.inAtlas()})) out.push_back(one);
        }
    }
    return out;
}

}  // namespace assetgen
