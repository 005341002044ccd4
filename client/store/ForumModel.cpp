/*
 * Turns the JSON arrays of forum answers into records held by one shared instance. Each setter
 * clears its own list before it looks at the new value and leaves the other list alone, so threads
 * and posts can be refilled in either order.
 */
#include "store/ForumModel.h"

#include <string>

#include "store/DateText.h"
#include "util/Json.h"

ForumModel* ForumModel::getInstance() {
    static ForumModel model;
    return &model;
}

void ForumModel::setThreads(const rapidjson::Value& array) {
    threads_.clear();
    if (!array.IsArray()) return;
    for (const rapidjson::Value& item : array.GetArray()) {
        if (!item.IsObject()) continue;
        ForumThread thread;
        thread.id = json::getInt(item, "id");
        thread.title = json::getString(item, "title");
        thread.created_at = store::timeFromText(json::getString(item, "created_at"));
        std::string lastReply = json::getString(item, "last_reply");
        // A missing or short text would become -1 in timeFromText; the length test puts the
        // thread's creation time there instead, so last_reply stays comparable between threads
        // with and without replies.
        thread.last_reply = lastReply.size() >= 19 ? store::timeFromText(lastReply) : thread.created_at;
        threads_.push_back(std::move(thread));
    }
}

void ForumModel::setPosts(const rapidjson::Value& array) {
    posts_.clear();
    if (!array.IsArray()) return;
    for (const rapidjson::Value& item : array.GetArray()) {
        if (!item.IsObject()) continue;
        Post post;
        post.id = json::getInt(item, "id");
        post.parent_id = json::getInt(item, "parent_id");
        post.player_id = json::getInt(item, "player_id");
        post.title = json::getString(item, "title");
        post.text = json::getString(item, "text");
        post.created_at = store::timeFromText(json::getString(item, "created_at"));
        posts_.push_back(std::move(post));
    }
}
