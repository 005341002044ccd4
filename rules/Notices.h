#pragma once
// The texts that tell a player why an action was not taken, where the client
// and the reference server both refuse it: the client before it sends
// anything (it already knows the answer), the server in the "notice" of its
// answer. Written once here so that a player reads the same words whichever
// side refused. The server's other reasons are its own (server/Notice.h).

#include <cstddef>
#include <string>

namespace rules::notices {

// The member of an answer that carries the reason, on both sides of the wire.
inline constexpr const char* kMember = "notice";

// A training order for no units.
inline constexpr const char* kChooseCount = "Choose how many to train.";
// A letter or a forum post without a title.
inline constexpr const char* kTitleNeeded = "A title is needed.";
// A shipment of nothing.
inline constexpr const char* kNothingToSend = "Choose what to send.";

// A name outside its length, counted in characters: "A name needs 4 to 25
// characters."
inline std::string nameLength(size_t fewest, size_t most) {
    return "A name needs " + std::to_string(fewest) + " to " + std::to_string(most) + " characters.";
}

}  // namespace rules::notices
