/*
 * Parses the frame list into one spec per row, then turns those rows into the concrete pictures to
 * make. load must run first: it validates the rows and keeps them, %d names included, in lines_.
 * expand reads them without changing them, so it can be repeated with another catalog. Names are
 * checked at load time, which lets expansion choose between buildings and units by the first
 * letter alone.
 */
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

// Needs a pattern that contains %d. The first one is replaced, so b%d with type 7 gives b7.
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
        // The comment is cut before the words are read, so a row holding nothing else counts as
        // blank; it still advances the line number.
        if (size_t hash = row.find('#'); hash != std::string::npos) row.erase(hash);
        std::istringstream words(row);
        FrameSpec frame;
        std::string where;
        if (!(words >> frame.name)) continue;
        frame.line = number;
        bool ok = bool(words >> frame.width >> frame.height >> where >> frame.painter) &&
                  parseDestination(where, frame.destination) && frame.width > 0 && frame.height > 0 &&
                  frame.width <= 2048 && frame.height <= 2048;
        bool pattern = frame.name.find("%d") != std::string::npos;
        if (ok && pattern) ok = frame.name[0] == 'b' || frame.name[0] == 'u';
        if (!ok) {
            error = path + ":" + std::to_string(number) +
                    ": expected NAME WIDTH HEIGHT atlas|file|both PAINTER [ARGUMENTS] (a %d name starts with "
                    "b or u)";
            return false;
        }
        for (std::string word; words >> word;) frame.arguments.push_back(word);
        // Rows are appended as they pass, so those before a bad row stay in lines_ when load
        // fails.
        lines_.push_back(frame);
    }
    return true;
}

std::vector<FrameSpec> FrameList::expand(const Catalog& catalog) const {
    // Keyed by name and atlas membership together: a file-only row for b7 does not hold back an
    // atlas b7 made from b%d.
    std::set<std::pair<std::string, bool>> explicitNames;
    for (const auto& frame : lines_)
        if (frame.name.find("%d") == std::string::npos) explicitNames.insert({frame.name, frame.inAtlas()});
    std::vector<FrameSpec> out;
    for (const auto& frame : lines_) {
        if (frame.name.find("%d") == std::string::npos) {
            out.push_back(frame);
            continue;
        }
        std::vector<int> types;
        if (frame.name[0] == 'b')
            for (const auto& b : catalog.buildings()) types.push_back(b.ident);
        else
            for (const auto& u : catalog.units()) types.push_back(u.ident);
        for (int type : types) {
            FrameSpec one = frame;
            one.name = nameFor(frame.name, type);
            one.type = type;
            if (!explicitNames.count({one.name, one.inAtlas()})) out.push_back(one);
        }
    }
    return out;
}

}  // namespace assetgen
