#include "util/DeviceAccount.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/FolderFile.h"
#include "util/Json.h"

namespace {

constexpr const char* kFileName = "account";
// Far more than any name the server takes; a longer file is damage.
constexpr size_t kLongestFile = 4096;

struct Account {
    int player = 0;
    std::string name;
};

Account read(const std::string& path) {
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string text;
    if (path.empty() || !files.exists(path) || !files.readFile(path, text)) return {};
    rapidjson::Document document;
    int player = 0;
    if (text.size() > kLongestFile || !json::parse(text, document) || !document.IsObject() ||
        !json::member(document, "id") || !json::toInt(*json::member(document, "id"), player) || player <= 0) {
        engine::log(engine::LogLevel::Warning, "account", "the account file is damaged and is not used");
        return {};
    }
    return {player, json::getString(document, "name")};
}

FolderFile<Account>& kept() {
    static FolderFile<Account> file(kFileName, read);
    return file;
}

void write(const Account& account) {
    const std::string& path = kept().path();
    if (path.empty()) return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("id");
    writer.Int(account.player);
    writer.Key("name");
    writer.String(account.name.c_str(), static_cast<rapidjson::SizeType>(account.name.size()));
    writer.EndObject();
    if (!engine::FileUtils::writeFileAtomic(path, buffer.GetString()))
        engine::log(engine::LogLevel::Warning, "account", "cannot keep the account file");
}

}  // namespace

int DeviceAccount::playerId() { return kept().value().player; }

const std::string& DeviceAccount::playerName() { return kept().value().name; }

void DeviceAccount::remember(int player, const std::string& name) {
    if (player <= 0) return forget();
    Account& account = kept().value();
    if (account.player == player && (name.empty() || name == account.name)) return;
    if (account.player != player || !name.empty()) account.name = name;
    account.player = player;
    write(account);
}

void DeviceAccount::forget() {
    kept().value() = Account();
    const std::string& path = kept().path();
    if (!path.empty()) std::remove(path.c_str());
}

void DeviceAccount::resetForTests() { kept().forgetCopy(); }
