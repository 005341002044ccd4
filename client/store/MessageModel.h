#pragma once
// The player's messages, received and sent, as the last player-state answer
// sent them ("messages"). Which are "in" and which "out" depends on the
// player (Session::playerId()); a message to oneself is both.

#include <rapidjson/document.h>

#include <vector>

#include "store/Message.h"

class MessageModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object) leaves
    // it empty. Titles and texts are stored byte for byte.
    static void insertMessages(const rapidjson::Value& array);

    // Messages addressed to the player, in table order.
    static std::vector<Message> getInboxMessages();
    static std::vector<Message> getInboxMessages(int player);
    // Messages the player sent, in table order.
    static std::vector<Message> getOutboxMessages();
    static std::vector<Message> getOutboxMessages(int player);
    // The message with that id, every field filled; `ident` 0 if none.
    static Message getMessage(int ident);
};
