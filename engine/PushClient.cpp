/*
 * Settles on one user id at init and hands it to the listener through the main queue. The id comes
 * from a valid override, else from the data folder, else from a fresh random one, and stays in
 * userId_ for later requests. init must therefore run before requestIds, which otherwise logs an
 * error and posts nothing.
 */
#include "engine/PushClient.h"

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <random>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"

namespace engine {

namespace {

const char* kTag = "push";
const char* kIdFile = "device-id";

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

PushClient& PushClient::instance() {
    static PushClient client;
    return client;
}

void PushClient::setListener(Listener listener) { listener_ = std::move(listener); }

void PushClient::init(const std::string& dataDir, const std::string& overrideId) {
    if (!overrideId.empty()) {
        if (isOverrideIdValid(overrideId)) {
            userId_ = overrideId;
            return;
        }
        log(LogLevel::Warning, kTag, "ignoring invalid device id override '" + overrideId + "'");
    }
    userId_ = loadOrCreate(dataDir);
}

void PushClient::requestIds() {
    if (userId_.empty()) {
        log(LogLevel::Error, kTag, "ids requested before init");
        return;
    }
    MainQueue::instance().post([this] {
        // The listener is looked up when the task runs, not when it is posted, so one set in
        // between is still called.
        if (listener_) listener_(userId_, "");
    });
}

std::string PushClient::makeRandomId() {
    uint32_t words[4];
    try {
        std::random_device device;
        for (uint32_t& word : words) word = device();
    } catch (...) {
        // Without a system source, time and pid still make ids that differ
        // between devices, which is all the server needs from them.
        auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        // The pid goes in from bit 40 upwards, so that two processes that read the same tick still
        // seed differently.
        std::mt19937_64 generator(ticks ^ (static_cast<uint64_t>(::getpid()) << 40));
        for (uint32_t& word : words) word = static_cast<uint32_t>(generator());
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (uint32_t word : words) {
        // Takes the highest four bits first and keeps leading zeros: the word 0x2f gives 0000002f.
        // Four words thus always make the 32 digits that isStoredIdValid asks for.
        for (int shift = 28; shift >= 0; shift -= 4) id += digits[(word >> shift) & 0xF];
    }
    return id;
}

bool PushClient::isStoredIdValid(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!isHexDigit(c)) return false;
    }
    return true;
}

// Looser than the check for stored ids: 1 to 64 letters of either case, digits, underscores or
// hyphens.
bool PushClient::isOverrideIdValid(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-';
        if (!safe) return false;
    }
    return true;
}

std::string PushClient::loadOrCreate(const std::string& dataDir) {
    std::string id = makeRandomId();
    if (dataDir.empty()) {
        log(LogLevel::Warning, kTag, "no data folder; the device id lasts for this run only");
        return id;
    }
    std::string path = dataDir + "/" + kIdFile;
    FileUtils& files = FileUtils::instance();
    std::string stored;
    if (files.readFile(path, stored)) {
        // Drops the one newline written below. Anything else around the digits, such as a carriage
        // return, fails the check and the id is replaced.
        if (!stored.empty() && stored.back() == '\n') stored.pop_back();
        if (isStoredIdValid(stored)) return stored;
        log(LogLevel::Warning, kTag, "replacing damaged " + path);
    }
    // A file that could not be read ends up here too, without the warning about damage.
    if (!FileUtils::writeFileAtomic(path, id + "\n", 0600)) {
        log(LogLevel::Warning, kTag, "cannot store the device id; it lasts for this run only");
    }
    return id;
}

}  // namespace engine
