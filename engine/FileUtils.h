#pragma once
// Where the game's files live. The data folder holds what the game writes
// (settings, the device id) and is private to the user; the search paths are
// the folders assets are looked up in, in order, so that a build tree or a
// mod folder can shadow the installed assets. Asset names are relative and
// may not climb out of the search paths with "..".
//
// Configure the folders at start, before other threads look files up.

#include <sys/types.h>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& instance();

    // $XDG_DATA_HOME/ardenmark when that is an absolute path, otherwise
    // $HOME/.local/share/ardenmark; "" when neither gives an absolute path.
    // Either argument may be null (variable unset).
    static std::string defaultDataDir(const char* xdgDataHome, const char* home);

    // Creates the folder and any missing parents with mode 0700 (folders
    // that already exist keep their mode) and remembers it. False, with the
    // old folder kept, when it cannot be made.
    bool setDataDir(const std::string& dir);
    const std::string& dataDir() const { return dataDir_; }
    // dataDir + "/" + name; "" while no data folder is set.
    std::string writablePath(const std::string& name) const;

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The path of a file: an absolute name as it is when it names a file,
    // otherwise the file in the first search path that holds one; "" when
    // none does or when the name holds a ".." segment.
    std::string fullPathFor(const std::string& name) const;

    bool exists(const std::string& path) const;
    // The whole of a regular file, bytes as they are. On failure `out` is
    // left as it was.
    bool readFile(const std::string& path, std::string& out) const;
    // The contents of an asset found through fullPathFor(); "" (and a log
    // line) when it is missing or unreadable.
    std::string readAsset(const std::string& name) const;

    // Replaces the file at `path` so that a crash at any moment leaves either
    // the old contents or the new ones: writes `path`.tmp in the same folder,
    // syncs it, renames it over `path` and syncs the folder.
    static bool writeFileAtomic(const std::string& path, const std::string& data, mode_t mode = 0600);

  private:
    static bool isRegularFile(const std::string& path);
    static bool hasParentSegment(const std::string& name);

    std::string dataDir_;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
