#pragma once
// What became of one request that a screen sent, for the screen that waits
// on it: its answer was imported, the server refused the action (and said
// why), or no usable answer came. The events of the server link tell every
// screen what the store now holds; this tells the one caller what became of
// its own request, so that a screen never takes another request's answer
// for its own.

#include <functional>
#include <string>

struct RequestOutcome {
    enum class Kind {
        Done,     // the answer was used: imported, or the registration took
        Refused,  // the server answered but did not take the action
        Failed,   // no usable answer: no connection, an error page, a broken store
    };
    Kind kind = Kind::Done;
    // The server's reason for a refusal, in the game's words; "" when it
    // gave none (a server that knows no notices).
    std::string notice;
    // A failure because the server did not take the device's credentials
    // and no new token could be had for them.
    bool unauthorized = false;
    // Done, and the server said that the state the device holds is still
    // the state it has (304 to a request that named it): nothing was
    // imported and no event was raised.
    bool unchanged = false;

    bool done() const { return kind == Kind::Done; }
};

// Called once, on the main thread, after the answer has been handled and its
// event raised. Whoever captures a screen in it must make sure the screen
// still exists when it runs.
using OnAnswer = std::function<void(const RequestOutcome& outcome)>;
