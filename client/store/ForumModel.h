#pragma once
// The forum as last downloaded: the thread list of the forum last asked for
// and the posts of the thread last asked for. Kept in memory only; each forum
// answer replaces the list of its kind, and both are empty after start-up.

#include <rapidjson/document.h>

#include <vector>

#include "store/ForumThread.h"
#include "store/Post.h"

class ForumModel {
  public:
    static ForumModel* getInstance();

    // Empties the thread list, then adds one thread per object element of an
    // array, in order; anything else leaves the list empty. A thread's last
    // reply is the server's "last_reply" when it sends a date-time text
    // there, else its "created_at".
    void setThreads(const rapidjson::Value& array);
    std::vector<ForumThread> getThreads() const { return threads_; }

    // Empties the post list, then adds one post per object element of an
    // array, in order; anything else leaves the list empty.
    void setPosts(const rapidjson::Value& array);
    std::vector<Post> getPosts() const { return posts_; }

  private:
    ForumModel() = default;

    std::vector<ForumThread> threads_;
    std::vector<Post> posts_;
};
