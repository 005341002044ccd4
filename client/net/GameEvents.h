#pragma once
// The custom events through which the server link tells the screens what an
// answer did. They carry no data: listeners read the store and the game
// manager.

namespace events {

// A names list or a player or world state has been imported.
inline constexpr const char* kDataUpdated = "Data Updated";
// The request failed, the answer was not JSON, or a registration was refused.
inline constexpr const char* kUpdateFailed = "Update Failed";
// The registration answer carried the new player's id, now stored.
inline constexpr const char* kRegistered = "Registered";
// A forum thread list or the posts of a thread have been imported.
inline constexpr const char* kForumLoaded = "Fourm Loaded";

}  // namespace events
