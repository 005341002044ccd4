#pragma once
// Messages between players and to an alliance, and the player's reports:
// sending, marking read and deleting, each only by those the mail concerns.

#include <string>

#include "server/WorldContext.h"

namespace server {

class MailActions {
  public:
    MailActions(WorldContext& context, int actor) : context_(context), actor_(actor) {}

    bool send(int to, const std::string& subject, const std::string& text);
    // One message to every other member of the actor's alliance.
    bool sendToAlliance(const std::string& subject, const std::string& text);
    // Marks a message read: only its receiver reads it; for its sender
    // there is nothing to do, which is no refusal.
    bool markMessageRead(int message);
    // Removes a message from the actor's inbox or outbox (both when the
    // actor wrote it to himself).
    bool deleteMessage(int message);
    bool markReportRead(int report);
    bool deleteReport(int report);

  private:
    // Whether the message is there and the actor wrote or received it,
    // telling which.
    bool mine(int message, bool& sender, bool& receiver);
    bool deliver(int to, const std::string& subject, const std::string& text);

    WorldContext& context_;
    int actor_;
};

}  // namespace server
