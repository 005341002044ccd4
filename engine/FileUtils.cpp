/*
 * Finds, reads and replaces files through POSIX calls. Asset names go through fullPathFor(), which
 * tries the search paths in order, and readAsset() builds on it and readFile(). The data folder
 * works the other way round: setDataDir() must have succeeded before writablePath() gives anything
 * but an empty string. writeFileAtomic() uses no members and takes a finished path.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

const char* kTag = "files";

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// Stops at one character, so that the root folder "/" does not turn into an empty path.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// An empty folder adds no slash: joinPath("", "a.png") is "a.png", not the absolute "/a.png".
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", so syncFolder() has a folder it can
// open.
std::string parentFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void logErrno(const std::string& what, const std::string& path) {
    log(LogLevel::Warning, kTag, what + " " + path + ": " + std::strerror(errno));
}

// mkdir -p with mode 0700 for every folder it makes. The explicit chmod
// keeps a restrictive umask from leaving a folder we cannot enter.
bool makeDirectories(const std::string& dir) {
    // For "/home/u" this makes "/home", then "/home/u". Starting at 1 skips the leading slash,
    // which would otherwise yield an empty prefix that mkdir refuses.
    for (size_t pos = 1;;) {
        size_t slash = dir.find('/', pos);
        std::string prefix = dir.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) == 0) {
            ::chmod(prefix.c_str(), 0700);
        } else if (errno != EEXIST) {
            logErrno("cannot create folder", prefix);
            return false;
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    // mkdir reports EEXIST for a plain file too, so only this check tells that the last name is a
    // folder.
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // A signal can interrupt the call before any byte is written; the same piece is then tried
        // again. A short write just moves `done` on.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

std::string FileUtils::defaultDataDir(const char* xdgDataHome, const char* home) {
    if (isAbsolute(xdgDataHome)) return joinPath(withoutTrailingSlashes(xdgDataHome), "ardenmark");
    if (isAbsolute(home)) return joinPath(withoutTrailingSlashes(home), ".local/share/ardenmark");
    return "";
}

bool FileUtils::setDataDir(const std::string& dir) {
    if (dir.empty()) {
        log(LogLevel::Warning, kTag, "no data folder given");
        return false;
    }
    // makeDirectories() would otherwise try the last folder twice, and dataDir_ would keep the
    // extra slash.
    std::string folder = withoutTrailingSlashes(dir);
    if (!makeDirectories(folder)) {
        log(LogLevel::Warning, kTag, "data folder unusable: " + folder);
        return false;
    }
    // Set only after the folder is known to exist, so a failure leaves the old one in use.
    dataDir_ = folder;
    return true;
}

std::string FileUtils::writablePath(const std::string& name) const {
    return dataDir_.empty() ? std::string() : joinPath(dataDir_, name);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) return "";
    if (name.front() == '/') return isRegularFile(name) ? name : "";
    if (hasParentSegment(name)) {
        logOnce(LogLevel::Warning, kTag, "refusing asset name with '..': " + name);
        return "";
    }
    for (const std::string& folder : searchPaths_) {
        std::string candidate = joinPath(folder, name);
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::exists(const std::string& path) const {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool FileUtils::readFile(const std::string& path, std::string& out) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Checked on the open descriptor, so the answer is about the very file being read, even if the
    // path is replaced meanwhile.
    struct stat info {};
    std::string contents;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Only a hint that saves regrowing: the loop reads to the end of the file, whatever its size
    // becomes.
    if (ok) contents.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero means end of file; a negative count is a real error and drops what was read so
            // far.
            ok = n == 0;
            break;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (ok) out.swap(contents);
    return ok;
}

std::string FileUtils::readAsset(const std::string& name) const {
    std::string path = fullPathFor(name);
    std::string contents;
    if (path.empty() || !readFile(path, contents))
        logOnce(LogLevel::Warning, kTag, "asset not found: " + name);
    return contents;
}

bool FileUtils::writeFileAtomic(const std::string& path, const std::string& data, mode_t mode) {
    std::string temporary = path + ".tmp";
    // The umask may take bits away from `mode` here; the fchmod below sets it exactly.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        logErrno("cannot create", temporary);
        return false;
    }
    // A leftover temporary file keeps its old mode through O_CREAT.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write, and its own error still
    // counts.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        logErrno("cannot write", path);
        ::unlink(temporary.c_str());
        return false;
    }
    // The new contents are in place either way; a failed folder sync only
    // leaves the rename less sure to survive a power cut.
    if (!syncFolder(parentFolder(path))) logErrno("cannot sync folder of", path);
    return true;
}

bool FileUtils::isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Compares whole segments: "a/../b" is split into "a" and "..", which matches, while "a..b" is one
// segment and does not.
bool FileUtils::hasParentSegment(const std::string& name) {
    for (size_t start = 0; start <= name.size();) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0) return true;
        start = slash + 1;
    }
    return false;
}

}  // namespace engine
