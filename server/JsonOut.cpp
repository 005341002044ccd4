/*
 * Turns a time into text and writes it as a member.
 */
#include "server/JsonOut.h"

#include "server/GameTime.h"

namespace server {

void JsonOut::timeMember(std::string_view name, int64_t time) { member(name, timeText(time)); }

}  // namespace server
