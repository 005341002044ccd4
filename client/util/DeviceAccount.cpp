#include "util/DeviceAccount.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/Json.h"

namespace {

constexpr const char* kFileName = "account";
// Far more than any name the server takes; a longer file is damage.
constexpr size_t kLongestFile = 4096;

struct Cache {
    bool loaded = false;
    std::string path;
    int player = 0;
    std::string name;
};

Cache& cache() {
    static Cache kept;
    return kept;
}

void read(Cache& kept) {
    kept.player = 0;
    kept.name.clear();
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string text;
    if (kept.path.empty() || !files.exists(kept.path) || !files.readFile(kept.path, text)) return;
    rapidjson::Document document;
    int player = 0;
    if (text.size() > kLongestFile || !json::parse(text, document) || !document.IsObject() ||
        !json::member(document, "id") || !json::toInt(*json::member(document, "id"), player) || player <= 0) {
        engine::log(engine::LogLevel::Warning, "account", "the account file is damaged and is not used");
        return;
    }
    kept.player = player;
    kept.name = json::getString(document, "name");
}

Cache& current() {
    Cache& kept = cache();
    std::string path = engine::FileUtils::instance().writablePath(kFileName);
    if (!kept.loaded || kept.path != path) {
        kept.path = std::move(path);
        kept.loaded = true;
        read(kept);
    }
    return kept;
}

void write(const Cache& kept) {
    if (kept.path.empty()) return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("id");
    writer.Int(kept.player);
    writer.Key("name");
    writer.String(kept.name.c_str(), static_cast<rapidjson::SizeType>(kept.name.size()));
    writer.EndObject();
    if (!engine::FileUtils::writeFileAtomic(kept.path, buffer.GetString()))
        engine::log(engine::LogLevel::Warning, "account", "cannot keep the account file");
}

}  // namespace

int DeviceAccount::playerId() { return current().player; }

const std::string& DeviceAccount::playerName() { return current().name; }

void DeviceAccount::remember(int player, const std::string& name) {
    if (player <= 0) return forget();
    Cache& kept = current();
    if (kept.player == player && (name.empty() || name == kept.name)) return;
    if (kept.player != player || !name.empty()) kept.name = name;
    kept.player = player;
    write(kept);
}

void DeviceAccount::forget() {
    Cache& kept = current();
    kept.player = 0;
    kept.name.clear();
    if (!kept.path.empty()) std::remove(kept.path.c_str());
}

void DeviceAccount::resetForTests() { cache() = Cache(); }
