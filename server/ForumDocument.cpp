/*
 * Builds the JSON answers for the forum from the posts table. Both go through one template that
 * writes the shared frame and hands the open array to a callback, which runs the query and adds an
 * object per row. Neither checks who is asking, so the caller must have settled that the reader
 * may see the forum.
 */
#include "server/ForumDocument.h"

#include "server/Database.h"
#include "server/JsonOut.h"
#include "server/Notice.h"

namespace server {

namespace {

// A forum answer: the time, the notice and one list, whose records `fill`
// writes.
template <class Fill>
std::string listDocument(WorldContext& context, std::string_view notice, const char* key, Fill fill) {
    JsonOut out;
    out.startObject();
    out.timeMember("time", context.now);
    Notice::write(out, notice);
    out.key(key);
    out.startArray();
    // The array is open here, so fill may only add whole elements and must close each object it
    // starts.
    fill(out);
    out.endArray();
    out.endObject();
    return out.str();
}

}  // namespace

std::string ForumDocument::threads(WorldContext& context, int alliance, std::string_view notice) {
    return listDocument(context, notice, "threads", [&](JsonOut& out) {
        // Threads whose last activity falls on the same time are ordered by id, newest first,
        // which keeps the order stable between requests.
        Query query = context.db.query(
            "SELECT id, title, created_at, last_reply, player_id FROM posts "
            "WHERE parent_id = 0 AND alliance_id = ? ORDER BY last_reply DESC, id DESC");
        query.bind(1, alliance);
        while (query.step()) {
            out.startObject();
            out.member("id", query.int64(0));
            out.member("title", query.text(1));
            out.timeMember("created_at", query.int64(2));
            out.timeMember("last_reply", query.int64(3));
            out.member("player_id", query.int64(4));
            out.member("alliance_id", alliance);
            out.endObject();
        }
    });
}

std::string ForumDocument::posts(WorldContext& context, int thread, std::string_view notice) {
    return listDocument(context, notice, "posts", [&](JsonOut& out) {
        // The ?1 > 0 guard matters for thread 0: without it parent_id = ?1 would match the opening
        // posts of every forum. The sort key parent_id <> 0 is 0 for the opening post and 1 for
        // replies, so thread 7 with replies 9 and 12 comes out as 7, 9, 12.
        Query query = context.db.query(
            "SELECT id, parent_id, player_id, title, text, created_at FROM posts "
            "WHERE ?1 > 0 AND ((id = ?1 AND parent_id = 0) OR parent_id = ?1) ORDER BY parent_id <> 0, id");
        query.bind(1, thread);
        while (query.step()) {
            out.startObject();
            out.member("id", query.int64(0));
            out.member("parent_id", query.int64(1));
            out.member("player_id", query.int64(2));
            out.member("title", query.text(3));
            out.member("text", query.text(4));
            out.timeMember("created_at", query.int64(5));
            out.endObject();
        }
    });
}

}  // namespace server
