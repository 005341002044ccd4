/*
 * Writes each message as one prefixed line to standard error, dropping Info lines until
 * setInfoLogging turns them on and holding a mutex so that lines from several threads do not mix.
 */
#include "server/ServerLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace server {

namespace {

std::atomic<bool> infoEnabled{false};
std::mutex writing;

}  // namespace

void setInfoLogging(bool enabled) { infoEnabled = enabled; }

void serverLog(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info && !infoEnabled) return;
    std::lock_guard<std::mutex> lock(writing);
    std::fprintf(stderr, "ardenmark-server: %s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(message.size()), message.data());
}

}  // namespace server
