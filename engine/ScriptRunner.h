#pragma once
// Drives the live game from a script, one command a line ("#" starts a
// comment, texts are in double quotes). It runs as a frame hook: each frame
// it carries out commands until one has to wait or one acts on the game
// (a tap, a drag, a key, typing), whose effect the next frame shows. At the
// end of the script the game ends with 0; at the first command that does not
// hold it prints "FILE:LINE: reason" and the game ends with 1.
//
// Besides the input commands, "window focused", "window unfocused" and
// "window minimised" set the view's window state as if the platform had
// reported it (focused and visible; visible without the focus; neither), so
// that a headless run can play a player who looks away. Each change raises
// the view's "Window State Changed" event.

#include <map>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Node;

class ScriptRunner {
  public:
    explicit ScriptRunner(std::string path);
    ~ScriptRunner();

    // Reads and checks the whole script; false (and the reason printed) when
    // a line cannot be understood.
    bool load();
    bool loadText(const std::string& text);
    void step();
    // Fails at the current command (the game ended under the script).
    void abort(const std::string& reason);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }

  private:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> texts;
        std::vector<double> numbers;
    };
    enum class Outcome { Done, Wait, Yield };

    bool parseLine(const std::string& text, int line, Command& out, std::string& error);
    Outcome run(const Command& command);
    Outcome runWait(const Command& command);
    Outcome runDrag(const Command& command);
    void fail(const Command& command, const std::string& reason);
    void finish(int code);
    bool elapsedBeyond(double ms) const;
    bool textVisible(const std::string& text);
    // The centre of the topmost visible node that matches, preferring one
    // that takes taps itself (or whose ancestor does).
    bool findTapPoint(const std::string& kind, const std::string& value, Vec2& out);
    void tapAt(Vec2 point);

    std::string path_;
    std::vector<Command> commands_;
    size_t next_ = 0;
    bool started_ = false;  // the current command has begun waiting
    double startedAt_ = 0;
    int dragStep_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
    std::map<std::string, int> raised_;  // custom events since the last action
};

}  // namespace engine
