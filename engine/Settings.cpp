/*
 * Holds integers by key in memory and stores them as text, a header followed by one "key value"
 * line per entry. open replaces the map from a file, getters and setters touch only the map, and
 * flush writes the whole map back when it has changed. One mutex guards the map, the path and the
 * dirty flag; parse and serialize take no lock themselves and rely on their callers holding it.
 */
#include "engine/Settings.h"

#include <charconv>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

const char* kTag = "settings";
constexpr std::string_view kHeader = "ardenmark-settings 1";

// The whole text must be a number that fits: "-5" passes, while "", "+5", "5x" and an overflowing
// value fail.
bool parseInteger(std::string_view text, int64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

bool Settings::open(const std::string& filePath) {
    FileUtils& files = FileUtils::instance();
    std::string contents;
    // A file that does not exist yet counts as readable and empty.
    bool readable = !files.exists(filePath) || files.readFile(filePath, contents);
    std::lock_guard lock(mutex_);
    values_.clear();
    dirty_ = false;
    if (!readable) {
        log(LogLevel::Error, kTag, "cannot read " + filePath + "; settings will not be saved");
        // Without a path flush refuses to write, so the unreadable file is not overwritten with an
        // empty map.
        path_.clear();
        return false;
    }
    path_ = filePath;
    parse(contents);
    return true;
}

int64_t Settings::getInteger(const std::string& key, int64_t defaultValue) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void Settings::setInteger(const std::string& key, int64_t value) {
    if (!isValidKey(key)) {
        log(LogLevel::Warning, kTag, "ignoring invalid key '" + key + "'");
        return;
    }
    std::lock_guard lock(mutex_);
    auto [entry, inserted] = values_.try_emplace(key, value);
    // Setting the value a key already has leaves the map clean, so flush need not write.
    if (!inserted && entry->second == value) return;
    entry->second = value;
    dirty_ = true;
}

bool Settings::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

bool Settings::flush() {
    std::lock_guard lock(mutex_);
    if (path_.empty()) {
        log(LogLevel::Warning, kTag, "flush without an open file");
        return false;
    }
    if (!dirty_) return true;
    // On failure dirty_ stays set, and the next flush tries again.
    if (!FileUtils::writeFileAtomic(path_, serialize(), 0600)) return false;
    dirty_ = false;
    return true;
}

void Settings::clearForTests() {
    std::lock_guard lock(mutex_);
    values_.clear();
    path_.clear();
    dirty_ = false;
}

// Spaces and line breaks are excluded because they separate keys, values and entries in the file.
bool Settings::isValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
        if (!safe) return false;
    }
    return true;
}

// Reads "key value" lines. The header is checked but not required: a file
// whose first line was damaged still gives up the entries below it.
void Settings::parse(const std::string& contents) {
    std::string_view rest = contents;
    int skipped = 0;
    for (bool first = true; !rest.empty(); first = false) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line break is still read, and the emptied rest then ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || (first && line == kHeader)) continue;
        size_t space = line.find(' ');
        std::string key(line.substr(0, space));
        int64_t value = 0;
        // The missing space is tested first, since npos + 1 wraps to 0 and the whole line would be
        // parsed as the value. "volume 80" is kept; "volume" and "volume 8x" are skipped.
        if (space == std::string_view::npos || !isValidKey(key) ||
            !parseInteger(line.substr(space + 1), value)) {
            ++skipped;
            continue;
        }
        // If a key is repeated, its last valid line wins.
        values_[key] = value;
    }
    if (skipped > 0)
        log(LogLevel::Warning, kTag, "skipped " + std::to_string(skipped) + " damaged lines in " + path_);
}

std::string Settings::serialize() const {
    std::string text(kHeader);
    text += '\n';
    // The longest int64_t takes 20 characters with its sign. to_chars adds no terminator, so the
    // append below goes by result.ptr.
    char number[24];
    for (const auto& [key, value] : values_) {
        auto result = std::to_chars(number, number + sizeof number, value);
        text += key;
        text += ' ';
        text.append(number, result.ptr);
        text += '\n';
    }
    return text;
}

}  // namespace engine
