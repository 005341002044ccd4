/*
 * Drops messages below a threshold and writes the rest to standard error and to the log file if
 * one is open, with one mutex guarding the file handle, the output and the set logOnce() keeps.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace engine {

namespace {

std::mutex logMutex;
std::FILE* logFile = nullptr;

LogLevel& threshold() {
    // Initialised on the first call, so the environment is read once and setLogLevel() overrides
    // it.
    static LogLevel level = std::getenv("ARDENMARK_DEBUG") ? LogLevel::Debug : LogLevel::Info;
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void setLogLevel(LogLevel level) { threshold() = level; }

bool setLogFile(const std::string& path) {
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    if (path.empty()) return true;
    // With no earlier file the rename fails, which is ignored; fopen then creates the file.
    std::rename(path.c_str(), (path + ".old").c_str());
    logFile = std::fopen(path.c_str(), "w");
    return logFile != nullptr;
}

void log(LogLevel level, const std::string& tag, const std::string& message) {
    if (level < threshold()) return;
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), tag.c_str(), message.c_str());
    if (logFile) {
        std::fprintf(logFile, "[%s] %s: %s\n", levelName(level), tag.c_str(), message.c_str());
        std::fflush(logFile);
    }
}

void logOnce(LogLevel level, const std::string& tag, const std::string& message) {
    static std::set<std::string> seen;
    {
        // The inner scope frees the lock before log() takes the same non-recursive mutex, which
        // would otherwise deadlock.
        std::lock_guard lock(logMutex);
        if (!seen.insert(tag + '\n' + message).second) return;
    }
    log(level, tag, message);
}

}  // namespace engine
