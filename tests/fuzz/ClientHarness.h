#pragma once
// What the client's fuzz targets share: a data folder of their own with the
// store in it, empty settings, a director without a view or scene, no
// token, the game manager's handlers in place and a network that records
// what would be sent and delivers nothing. Every custom event the client
// raises is counted, so a target can check that an answer ends in exactly
// one of them.
//
// It lives for the whole run (one per process, made on the first input);
// the folder goes when the process ends normally. The engine's log keeps
// to errors unless ARDENMARK_FUZZ_VERBOSE is set.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

class ClientHarness {
  public:
    explicit ClientHarness(const char* name);
    ~ClientHarness();
    ClientHarness(const ClientHarness&) = delete;
    ClientHarness& operator=(const ClientHarness&) = delete;

    // Forgets the events seen and the requests sent.
    void clearJournal();
    // The custom events raised since the last clearJournal, in order.
    const std::vector<std::string>& raised() const { return raised_; }
    // The URLs the client tried to send since then.
    const std::vector<std::string>& sent() const { return sent_; }

    // Closes the store and removes its file, so the next statement starts
    // from an empty one (an input then cannot hide a fault of the next).
    void emptyStore();

    const std::filesystem::path& folder() const { return folder_; }
    bool verbose() const { return verbose_; }

    [[noreturn]] void fail(const std::string& why, std::string_view input) const;

  private:
    std::string name_;
    std::filesystem::path folder_;
    bool verbose_;
    std::vector<std::string> raised_;
    std::vector<std::string> sent_;
};

// The input as text, for the checks' messages: cut short, bytes outside
// printable ASCII escaped.
std::string shown(std::string_view input);

// The name of the first tag of a page that is not one of those allowed, ""
// when there is none. A page builder escapes every text it puts in, so a
// "<" of its page can only open one of its own tags: any other tag is a
// player's text turned markup.
std::string firstForeignTag(std::string_view page, std::initializer_list<std::string_view> allowed);

}  // namespace fuzzing
