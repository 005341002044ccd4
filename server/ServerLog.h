#pragma once
// The server's log: one line per event on standard error. The server knows
// nothing of the engine's log, so it keeps this small one of its own.

#include <string_view>

namespace server {

enum class LogLevel { Info, Error };

void serverLog(LogLevel level, std::string_view message);

// Info lines are written only when enabled (the program enables them; the
// library embedded in the client and the tests stays quiet).
void setInfoLogging(bool enabled);

}  // namespace server
