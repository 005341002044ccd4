#pragma once
// Named integers that outlive the process: the player's id, the offset to
// the server's clock, the last village seen. Values live in memory and reach
// the disk on flush(), which replaces the file in one atomic step, so that a
// crash at any moment leaves either the old values or the new ones.
//
// The file is text: a first line naming the format, then one "key value"
// line per entry. Lines that do not parse are skipped when reading, so a
// damaged line costs that entry only.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace engine {

class Settings {
  public:
    static Settings& instance();

    // Reads the file (a missing one is an empty store) and remembers where
    // flush() writes. False when the file exists but cannot be read; then
    // the store is empty and flush() refuses, so the file is not replaced.
    bool open(const std::string& filePath);

    int64_t getInteger(const std::string& key, int64_t defaultValue = 0) const;
    // Keys are 1..64 characters of [A-Za-z0-9_.-]; others are logged and
    // ignored.
    void setInteger(const std::string& key, int64_t value);
    bool hasKey(const std::string& key) const;

    // Writes every value when any changed since the last write. False when
    // no file is open or the write failed (the old file is then untouched).
    bool flush();

    // Forgets all values and the file, without writing anything.
    void clearForTests();

    static bool isValidKey(const std::string& key);

  private:
    void parse(const std::string& contents);
    std::string serialize() const;

    mutable std::mutex mutex_;
    std::string path_;
    std::map<std::string, int64_t> values_;
    bool dirty_ = false;
};

}  // namespace engine
