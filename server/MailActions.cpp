#include "server/MailActions.h"

#include <vector>

#include "server/Database.h"
#include "server/Notice.h"
#include "server/TextRules.h"
#include "server/Villages.h"

namespace server {

bool MailActions::deliver(int to, const std::string& subject, const std::string& text) {
    return context_.db
        .query("INSERT INTO messages (sender, receiver, title, text, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, actor_)
        .bind(2, to)
        .bind(3, subject)
        .bind(4, text)
        .bind(5, context_.now)
        .run();
}

bool MailActions::send(int to, const std::string& subject, const std::string& text) {
    if (!TextRules::titledText(subject, text, context_.notice)) return false;
    if (!Villages(context_).playerExists(to)) return context_.refuse(notices::kNoSuchPlayer);
    return deliver(to, subject, text);
}

bool MailActions::sendToAlliance(const std::string& subject, const std::string& text) {
    if (!TextRules::titledText(subject, text, context_.notice)) return false;
    int alliance = Villages(context_).allianceOf(actor_);
    if (alliance == 0) return context_.refuse(notices::kInNoAlliance);
    std::vector<int> members;
    Query query = context_.db.query("SELECT id FROM players WHERE alliance_id = ? AND id <> ? ORDER BY id");
    query.bind(1, alliance).bind(2, actor_);
    while (query.step()) members.push_back(query.integer(0));
    if (members.empty()) return context_.refuse("Your alliance has no other members.");
    for (int member : members) deliver(member, subject, text);
    return true;
}

bool MailActions::mine(int message, bool& sender, bool& receiver) {
    Query query = context_.db.query("SELECT sender, receiver FROM messages WHERE id = ?");
    query.bind(1, message);
    if (!query.step()) return context_.refuse(notices::kMessageGone);
    sender = query.integer(0) == actor_;
    receiver = query.integer(1) == actor_;
    return sender || receiver || context_.refuse(notices::kMessageGone);
}

// The client marks every letter it opens, the sender's own copies in the
// outbox too. Those have nothing to mark, and the sender is told nothing:
// the read is taken, as a second read of the same letter is.
bool MailActions::markMessageRead(int message) {
    bool sender = false;
    bool receiver = false;
    if (!mine(message, sender, receiver)) return false;
    if (!receiver) return true;
    context_.db.query("UPDATE messages SET is_read = 1 WHERE id = ?").bind(1, message).run();
    return true;
}

bool MailActions::deleteMessage(int message) {
    bool sender = false;
    bool receiver = false;
    if (!mine(message, sender, receiver)) return false;
    if (sender)
        context_.db.query("UPDATE messages SET sender_deleted = 1 WHERE id = ?").bind(1, message).run();
    if (receiver)
        context_.db.query("UPDATE messages SET receiver_deleted = 1 WHERE id = ?").bind(1, message).run();
    context_.db.query("DELETE FROM messages WHERE id = ? AND sender_deleted = 1 AND receiver_deleted = 1")
        .bind(1, message)
        .run();
    return true;
}

// An UPDATE counts the rows it matched, also those whose value it left as
// it was, so a report read before is marked again without a refusal.
bool MailActions::markReportRead(int report) {
    context_.db.query("UPDATE reports SET is_read = 1 WHERE id = ? AND player_id = ?")
        .bind(1, report)
        .bind(2, actor_)
        .run();
    return context_.db.changes() == 1 || context_.refuse(notices::kReportGone);
}

bool MailActions::deleteReport(int report) {
    context_.db.query("DELETE FROM reports WHERE id = ? AND player_id = ?")
        .bind(1, report)
        .bind(2, actor_)
        .run();
    return context_.db.changes() == 1 || context_.refuse(notices::kReportGone);
}

}  // namespace server
