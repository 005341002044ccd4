/*
 * Gives a fuzz target the client's singletons in a known state, with a temporary folder for their
 * data and no network. Construction resets them and installs a recording transport and event
 * listeners; a target then clears the journal, feeds an input and looks at what was raised or
 * sent. A broken expectation ends in fail(), which prints the input in readable form and aborts.
 */
#include "fuzz/ClientHarness.h"

#include <stdlib.h>

#include <cstdlib>
#include <system_error>

#include "app/GameManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/GameEvents.h"
#include "net/Http.h"
#include "store/Database.h"
#include "ui/ScreenFrame.h"
#include "util/AccessToken.h"

namespace fuzzing {

ClientHarness::ClientHarness(const char* name)
    : name_(name), verbose_(std::getenv("ARDENMARK_FUZZ_VERBOSE") != nullptr) {
    std::string pattern = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    pattern += std::string("/fuzz-") + name + "-XXXXXX";
    // mkdtemp() writes the folder's real name over the X's in place, so folder_ is set only
    // afterwards.
    if (!mkdtemp(pattern.data())) fail("cannot make a temporary folder", {});
    folder_ = pattern;

    engine::setLogLevel(verbose_ ? engine::LogLevel::Debug : engine::LogLevel::Error);
    engine::Director::instance().reset();
    engine::Settings::instance().clearForTests();
    engine::Clock::setShift(0);
    if (!engine::FileUtils::instance().setDataDir(folder_.string())) fail("cannot use the data folder", {});
    engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
    Database::getInstance()->close();
    GameManager::resetForTests();
    AccessToken::resetForTests();
    Http::setBaseUrl("https://game.test");
    // Keeps the URL and drops the callback, so a request gets no answer through it. The lambda
    // holds this, which is why the destructor replaces the transport first.
    Http::getInstance()->setTransport(
        [this](const Http::Request& request, Http::BodyCallback) { sent_.push_back(request.url); });
    for (const char* event :
         {events::kDataUpdated, events::kUpdateFailed, events::kRegistered, events::kForumLoaded}) {
        engine::Director::instance().eventDispatcher().addCustomListener(
            event, [this, event](engine::CustomEvent&) { raised_.push_back(event); });
    }
}

ClientHarness::~ClientHarness() {
    Http::getInstance()->setTransport({});
    engine::Director::instance().reset();
    GameManager::resetForTests();
    Database::getInstance()->close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ClientHarness::clearJournal() {
    raised_.clear();
    sent_.clear();
}

void ClientHarness::emptyStore() {
    Database::getInstance()->close();
    std::error_code ignored;
    // SQLite's side files go with the database: a leftover journal or log must not meet a new
    // save.db3. A file that is not there is no error.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(folder_ / (std::string("save.db3") + suffix), ignored);
}

void ClientHarness::fail(const std::string& why, std::string_view input) const {
    std::fprintf(stderr, "fuzz_%s: %s\n", name_.c_str(), why.c_str());
    if (!input.empty()) std::fprintf(stderr, "input: %s\n", shown(input).c_str());
    std::abort();
}

std::string shown(std::string_view input) {
    constexpr size_t kShown = 400;
    std::string out;
    for (char c : input.substr(0, kShown)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            // Room for the backslash, the x, two hex digits and the closing zero: a newline
            // becomes \x0a.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    if (input.size() > kShown) out += "...";
    return out;
}

// Names are compared exactly, after an optional slash: a closing tag counts by the same name as
// its opening one, and an upper-case B is foreign where only b is allowed. An empty result means
// no foreign tag.
std::string firstForeignTag(std::string_view page, std::initializer_list<std::string_view> allowed) {
    const std::string_view wrap = ui::kWrapHere;
    for (size_t open = page.find('<'); open != std::string_view::npos; open = page.find('<', open + 1)) {
        // The escaping's own places to wrap a long word are no markup.
        if (page.substr(open, wrap.size()) == wrap) continue;
        size_t start = open + 1;
        if (start < page.size() && page[start] == '/') ++start;
        size_t end = page.find_first_of(" \t\n/>", start);
        std::string_view name = page.substr(start, end == std::string_view::npos ? end : end - start);
        bool known = false;
        for (std::string_view tag : allowed) known = known || tag == name;
        // A bare bracket has no name, and returning that as it is would read as nothing found.
        if (!known) return std::string(name.empty() ? "<empty>" : name);
    }
    return {};
}

}  // namespace fuzzing
