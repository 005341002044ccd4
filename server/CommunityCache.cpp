/*
 * Keeps one text per name with the generation it was written at, under a mutex; a lookup succeeds
 * only when the caller's generation equals the stored one.
 */
#include "server/CommunityCache.h"

namespace server {

CommunityCache::Text CommunityCache::find(const std::string& name, int64_t generation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto entry = entries_.find(name);
    if (entry == entries_.end() || entry->second.first != generation) return nullptr;
    return entry->second.second;
}

void CommunityCache::store(const std::string& name, int64_t generation, Text text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A new name starts with a null text, which lets its first store through.
    auto& entry = entries_[name];
    // Never replace a newer text with an older one.
    if (entry.second && entry.first > generation) return;
    entry = {generation, std::move(text)};
}

}  // namespace server
