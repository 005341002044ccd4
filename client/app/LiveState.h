#pragma once
// Keeps the game following the world while it runs, at little cost to the
// server.
//
// Own end times. Whenever one of the player's own end times passes (a
// construction on either side, a training batch, a research or an
// improvement, a movement arriving or coming home, a boost ending), the
// player's state is asked for once. The end times are those of the
// snapshot of the store that each import takes for the news, and the
// boosts'. Several that pass in one second, and the screens' own
// countdowns (which ask through askForState), make one request.
//
// Polling. What others do to the player (an attack on its way, a letter,
// an invitation) shows in no end time of his, so the state is also asked
// for quietly once a minute after the last state came, every five minutes
// while the window is minimised or hidden, and ever more rarely after
// failed polls (twice the wait after each, up to a quarter of an hour).
// The poll names the state the device holds (Http's validator), so that
// an unchanged state costs the server a few queries and no document.
//
// Desktop notices. After each import the store is compared with what it
// held before (app/WorldNews.h); while the window has no focus, and unless
// the player turned them off, each piece of news goes to the desktop as a
// notice. A click on one brings the window up on the screen it concerns.
//
// Everything runs on the main thread, from a hook of every frame that
// belongs to no scene.

#include <cstdint>
#include <vector>

#include "app/WorldNews.h"
#include "util/RequestOutcome.h"

class LiveState {
  public:
    // How long after the last state the next poll goes, in seconds.
    static constexpr int64_t kPollSeconds = 60;
    static constexpr int64_t kHiddenPollSeconds = 300;
    static constexpr int64_t kLongestPollSeconds = 900;
    // An end is asked about this long after it, so that the server, whose
    // clock the device knows to the second, has certainly reached it.
    static constexpr int64_t kEndSlackSeconds = 1;

    static LiveState& instance();

    // Starts following the world: takes the store's snapshot and the end
    // times, and hooks the ticks into the frames. Once, when the game is
    // launched, before the first state of the run comes; a second call
    // does nothing. Ticks wait for the first main scene.
    void start();
    // Stops and forgets everything (tests); the hook stays, idle, until
    // the director is reset.
    void stop();
    bool running() const { return running_; }

    // The player's state, at once, unless it was asked for in the same
    // second already.
    void askForState();

    // After every import of a player state, once the store holds it (the
    // game manager hands on the account values then): new news, new end
    // times.
    void stateImported();

    // One tick of the clock: asks what is due. Called by the frame hook;
    // tests call it after moving the engine's clock.
    void tick();

    // What the last import brought that the player should hear of (tests).
    const std::vector<WorldNews>& lastNews() const { return lastNews_; }

  private:
    LiveState() = default;
    void readEndTimes();
    // Every end up to `upTo` needs no request of its own.
    void settle(int64_t upTo);
    bool windowInBackground() const;
    int64_t pollWait() const;
    void poll();
    void pollAnswered(const RequestOutcome& outcome);
    void tell(const std::vector<WorldNews>& news);

    bool running_ = false;
    // The player's end times on the server's clock, earliest first.
    std::vector<int64_t> ends_;
    // Every end up to this time has been asked about.
    int64_t settledUpTo_ = 0;
    // Device seconds of the last request for the state that askForState
    // sent.
    int64_t lastAsked_ = -1;
    // The server's time when the last request for the state was sent.
    int64_t lastAskedServer_ = 0;
    // Device seconds when the last state came (or a poll found it
    // unchanged), and of the last poll sent.
    int64_t lastState_ = 0;
    int64_t lastPoll_ = 0;
    bool pollInFlight_ = false;
    int failedPolls_ = 0;
    NewsSnapshot snapshot_;
    std::vector<WorldNews> lastNews_;
};
