/*
 * Writes threads and replies into the single posts table, where a thread is a row with parent_id 0
 * and a reply carries its thread's id there. Both kinds of post have their text checked first and
 * the writer's membership second, so a post that fails on both counts is refused for its text.
 */
#include "server/ForumActions.h"

#include "server/Database.h"
#include "server/Notice.h"
#include "server/TextRules.h"
#include "server/Villages.h"

namespace server {

bool ForumActions::mayUseForum(WorldContext& context, int player, int alliance) {
    return alliance == 0 || Villages(context).allianceOf(player) == alliance;
}

int ForumActions::forumOfThread(WorldContext& context, int thread) {
    // The parent_id test keeps a reply's id from passing as a thread, so replies cannot be nested.
    Query query = context.db.query("SELECT alliance_id FROM posts WHERE id = ? AND parent_id = 0");
    query.bind(1, thread);
    return query.step() ? query.integer(0) : -1;
}

bool ForumActions::mayWrite(int forum) const {
    return mayUseForum(context_, actor_, forum) || context_.refuse("You are not a member of that alliance.");
}

bool ForumActions::newThread(int alliance, const std::string& title, const std::string& text) {
    if (!TextRules::titledText(title, text, context_.notice) || !mayWrite(alliance)) return false;
    return context_.db
        .query(
            "INSERT INTO posts (parent_id, alliance_id, player_id, title, text, created_at, last_reply) "
            "VALUES (0, ?, ?, ?, ?, ?, ?)")
        .bind(1, alliance)
        .bind(2, actor_)
        .bind(3, title)
        .bind(4, text)
        .bind(5, context_.now)
        .bind(6, context_.now)
        .run();
}

bool ForumActions::reply(int thread, const std::string& title, const std::string& text) {
    // The forum is taken from the thread's own row and copied into the reply, so a caller cannot
    // file a reply under a forum the thread is not in.
    int forum = forumOfThread(context_, thread);
    if (forum < 0) return context_.refuse("That thread is gone.");
    if (!TextRules::titledText(title, text, context_.notice) || !mayWrite(forum)) return false;
    context_.db
        .query(
            "INSERT INTO posts (parent_id, alliance_id, player_id, title, text, created_at, last_reply) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, thread)
        .bind(2, forum)
        .bind(3, actor_)
        .bind(4, title)
        .bind(5, text)
        .bind(6, context_.now)
        .bind(7, context_.now)
        .run();
    // The thread listing sorts by last_reply, so this moves the thread to the top of its forum.
    return context_.db.query("UPDATE posts SET last_reply = ? WHERE id = ?")
        .bind(1, context_.now)
        .bind(2, thread)
        .run();
}

}  // namespace server
