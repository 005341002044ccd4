#pragma once
// The engine's log: one line per message on standard error, with a level and
// a tag. logOnce() remembers what it printed so that a fault repeated every
// frame (a missing picture) is reported a single time.

#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

void log(LogLevel level, const std::string& tag, const std::string& message);
void logOnce(LogLevel level, const std::string& tag, const std::string& message);

// Messages below this level are dropped; Info by default, Debug when the
// ARDENMARK_DEBUG environment variable is set.
void setLogLevel(LogLevel level);

// Also writes every message to this file, started afresh; the previous run's
// file is kept beside it as FILE.old. An empty path stops writing. False
// when the file cannot be opened (messages still go to standard error).
bool setLogFile(const std::string& path);

}  // namespace engine
