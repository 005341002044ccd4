/*
 * Runs a line-based test script against the live game: the text is parsed into commands up front,
 * then each call of step carries the script on until a command has to wait or let the game react.
 * Commands act through the director, its event dispatcher and the node tree, and what they look
 * for is what the visible nodes report through inspect. Loading has to come before stepping, and a
 * parse error ends the runner before any command has run. Waits for events rest on counts that an
 * observer collects between commands. The end of the script, quit and failures all finish through
 * the director, with 0 for success and 1 for failure.
 */
#include "engine/ScriptRunner.h"

#include <algorithm>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/NodeTree.h"
#include "engine/Scene.h"
#include "engine/SdlRenderer.h"
#include "engine/View.h"

namespace engine {

namespace {

// Each command with the kinds of its arguments: t = text, n = number,
// lowercase = optional.
const std::map<std::string, std::string> kSignatures = {
    {"wait-frames", "N"},   {"wait-ms", "N"},        {"wait-text", "Tn"},
    {"wait-no-text", "Tn"}, {"wait-event", "Tn"},    {"tap", "NN"},
    {"tap-text", "T"},      {"tap-tag", "N"},        {"tap-frame", "T"},
    {"drag", "NNNNn"},      {"type", "T"},           {"key", "W"},
    {"expect-text", "T"},   {"expect-no-text", "T"}, {"screenshot", "W"},
    {"dump", "W"},          {"window", "W"},         {"quit", ""},
};

// The window states the automation can play, as (focused, visible).
struct WindowState {
    bool focused;
    bool visible;
};
const std::map<std::string, WindowState> kWindowStates = {
    {"focused", {true, true}},
    {"unfocused", {false, true}},
    {"minimised", {false, false}},
};

// Applies to wait-text, wait-no-text and wait-event when the script gives no limit of its own.
constexpr double kDefaultWaitMs = 5000;
// Small enough that a number within it, of either sign, fits a 32-bit int after the casts in run,
// runWait and runDrag.
constexpr double kLargestNumber = 1e9;

}  // namespace

ScriptRunner::ScriptRunner(std::string path) : path_(std::move(path)) {}

// The observer set by loadText captures this, so it has to go before the runner does; an event
// raised later would otherwise write into a destroyed map.
ScriptRunner::~ScriptRunner() { Director::instance().eventDispatcher().setCustomEventObserver(nullptr); }

bool ScriptRunner::load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s:0: cannot read the script\n", path_.c_str());
        failed_ = finished_ = true;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return loadText(text.str());
}

// Stops at the first bad line. Commands from earlier lines are already stored by then, but
// finished_ keeps step from running them.
bool ScriptRunner::loadText(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        Command command;
        std::string error;
        if (!parseLine(line, number, command, error)) {
            failure_ = path_ + ":" + std::to_string(number) + ": " + error;
            std::fprintf(stderr, "%s\n", failure_.c_str());
            failed_ = finished_ = true;
            return false;
        }
        // Blank and comment-only lines parse successfully with an empty name and are dropped here;
        // number still counts them, so messages point at the right line.
        if (!command.name.empty()) commands_.push_back(std::move(command));
    }
    // Counts each custom event by name, so that an event raised while a command is being carried
    // out is still there when a later wait-event asks for it.
    Director::instance().eventDispatcher().setCustomEventObserver(
        [this](const std::string& name) { ++raised_[name]; });
    return true;
}

// Splits the line into tokens, then checks them against the command's signature, filling texts and
// numbers separately, each in script order. For drag 10 20 30 40 the numbers are 0 to 3 and a
// fifth exists only if the steps were given, which is why users of optional arguments test the
// size. Returns false with error set.
bool ScriptRunner::parseLine(const std::string& text, int line, Command& out, std::string& error) {
    out.line = line;
    std::vector<std::pair<bool, std::string>> tokens;  // (quoted, text)
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string value;
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i++];
            }
            if (i >= text.size()) return error = "unterminated text", false;
            ++i;
            tokens.emplace_back(true, value);
        } else {
            // A # ends an unquoted word even without a blank before it, so tap-tag 7#ok passes 7.
            // Text containing # or blanks has to be quoted.
            size_t end = text.find_first_of(" \t\r#", i);
            if (end == std::string::npos) end = text.size();
            tokens.emplace_back(false, text.substr(i, end - i));
            i = end;
        }
    }
    if (tokens.empty()) return true;
    out.name = tokens[0].second;
    auto signature = kSignatures.find(out.name);
    // A quoted command name is refused even when it spells a known command.
    if (tokens[0].first || signature == kSignatures.end())
        return error = "unknown command " + out.name, false;
    const std::string& kinds = signature->second;
    if (tokens.size() - 1 > kinds.size()) return error = "too many arguments for " + out.name, false;
    for (size_t k = 0; k < kinds.size(); ++k) {
        char kind = kinds[k];
        bool optional = std::islower(static_cast<unsigned char>(kind)) && kind != 'w';
        if (k + 1 >= tokens.size()) {
            if (optional) break;
            return error = "missing argument for " + out.name, false;
        }
        const auto& [quoted, value] = tokens[k + 1];
        if (kind == 'T' && !quoted) return error = out.name + " needs a text in double quotes", false;
        if (kind == 'T' || kind == 'W') {
            out.texts.push_back(value);
            continue;
        }
        char* end = nullptr;
        double number = std::strtod(value.c_str(), &end);
        // The test of *end refuses leftovers such as 12px, and isfinite refuses inf and nan, which
        // strtod accepts. Forms like 1e3 pass, as 1000.
        if (quoted || value.empty() || *end || !std::isfinite(number))
            return error = "not a number: " + value, false;
        // Counts, tags and times are turned into integers; keep them in range.
        if (std::fabs(number) > kLargestNumber) return error = "number out of range: " + value, false;
        out.numbers.push_back(number);
    }
    // Key names and window states are checked while loading, so a misspelt one fails before the
    // script has touched the game, and run may rely on them being known.
    if (out.name == "key" && out.texts[0] != "back" && out.texts[0] != "enter" && out.texts[0] != "backspace")
        return error = "unknown key " + out.texts[0], false;
    if (out.name == "window" && !kWindowStates.count(out.texts[0]))
        return error = "unknown window state " + out.texts[0], false;
    return true;
}

// Done goes straight on to the next command within the same call, Yield moves on but leaves the
// next command for the next call, and Wait keeps the command to be run again. Running out of
// commands ends the game with code 0, so a script needs no quit at its end.
void ScriptRunner::step() {
    if (finished_) return;
    while (next_ < commands_.size()) {
        const Command& command = commands_[next_];
        // The start time and step counter belong to one command: they are set on its first run and
        // kept while it waits.
        if (!started_) {
            started_ = true;
            startedAt_ = Clock::monotonicSeconds();
            dragStep_ = 0;
        }
        Outcome outcome = run(command);
        // Has to come before the outcome is looked at: a failed command returns Done as well, and
        // the loop would go on to the next one.
        if (finished_) return;
        if (outcome == Outcome::Wait) return;
        ++next_;
        started_ = false;
        if (outcome == Outcome::Yield) return;
    }
    finish(0);
}

// Ends the script from outside, blaming the command that was due or waiting. Does nothing once the
// script has finished, so an earlier result stands.
void ScriptRunner::abort(const std::string& reason) {
    if (finished_) return;
    Command current;
    if (next_ < commands_.size()) current = commands_[next_];
    fail(current, reason);
}

void ScriptRunner::fail(const Command& command, const std::string& reason) {
    failure_ = path_ + ":" + std::to_string(command.line) + ": " + reason;
    std::fprintf(stderr, "%s\n", failure_.c_str());
    failed_ = true;
    finish(1);
}

void ScriptRunner::finish(int code) {
    finished_ = true;
    Director::instance().end(code);
}

bool ScriptRunner::elapsedBeyond(double ms) const {
    return (Clock::monotonicSeconds() - startedAt_) * 1000 >= ms;
}

// Matches a node's whole text exactly, not a part of it. Without a running scene no text is
// visible, so expect-no-text and wait-no-text succeed then.
bool ScriptRunner::textVisible(const std::string& text) {
    Scene* scene = Director::instance().runningScene();
    if (!scene) return false;
    bool found = false;
    Size screen = Director::instance().visibleSize();
    forEachVisibleNode(*scene, [&](Node& node) {
        if (found) return;
        NodeInspection info;
        node.inspect(info);
        found = info.text && *info.text == text && isShownOnScreen(node, screen);
    });
    return found;
}

// Later matches replace earlier ones, and since the walk follows draw order the topmost wins. For
// text and frame, a match with a touchable ancestor beats one without, even if that one is drawn
// above it, and the tap goes to the centre of that ancestor's box, such as the button around a
// label. A tag names the node itself, so its own box is used.
bool ScriptRunner::findTapPoint(const std::string& kind, const std::string& value, Vec2& out) {
    Scene* scene = Director::instance().runningScene();
    if (!scene) return false;
    Node* topmost = nullptr;
    Node* topmostTouchable = nullptr;
    Size screen = Director::instance().visibleSize();
    forEachVisibleNode(*scene, [&](Node& node) {
        NodeInspection info;
        node.inspect(info);
        bool match = kind == "text"    ? info.text && *info.text == value
                     : kind == "frame" ? info.frame && *info.frame == value
                                       : std::to_string(node.tag()) == value;
        if (!match || !isShownOnScreen(node, screen)) return;
        topmost = &node;
        if (kind == "tag") return;
        if (Node* touchable = touchableAncestor(node)) topmostTouchable = touchable;
    });
    Node* target = topmostTouchable ? topmostTouchable : topmost;
    if (!target) return false;
    Rect box = target->worldBoundingBox();
    out = Vec2(box.midX(), box.midY());
    return true;
}

void ScriptRunner::tapAt(Vec2 point) {
    EventDispatcher& dispatcher = Director::instance().eventDispatcher();
    dispatcher.touchBegan(point);
    dispatcher.touchEnded(point);
}

ScriptRunner::Outcome ScriptRunner::run(const Command& c) {
    Director& director = Director::instance();
    const std::string& name = c.name;
    if (name.rfind("wait-", 0) == 0) return runWait(c);
    if (name == "drag") return runDrag(c);
    // Forgets events raised before this action, so that a following wait-event hears only what
    // came of it. The checks and captures listed leave the counts alone and may stand between an
    // action and its wait. Waits and drag have already returned above; drag clears the counts
    // itself.
    if (name != "expect-text" && name != "expect-no-text" && name != "screenshot" && name != "dump")
        raised_.clear();
    if (name == "tap") {
        tapAt(Vec2(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])));
        return Outcome::Yield;
    }
    if (name == "tap-text" || name == "tap-frame" || name == "tap-tag") {
        std::string kind = name.substr(4);
        // Cut to an integer and written as text because findTapPoint compares tags as strings: 7
        // and 7.0 both become "7".
        std::string value = kind == "tag" ? std::to_string(static_cast<int>(c.numbers[0])) : c.texts[0];
        Vec2 point;
        if (!findTapPoint(kind, value, point)) {
            fail(c, "no visible node with " + kind + " \"" + value + "\"");
            return Outcome::Done;
        }
        tapAt(point);
        return Outcome::Yield;
    }
    if (name == "type") {
        director.eventDispatcher().textInput(c.texts[0]);
        return Outcome::Yield;
    }
    if (name == "key") {
        KeyEvent key;
        key.key = c.texts[0] == "back"    ? KeyCode::Back
                  : c.texts[0] == "enter" ? KeyCode::Enter
                                          : KeyCode::Backspace;
        director.eventDispatcher().keyPressed(key);
        director.eventDispatcher().keyReleased(key);
        return Outcome::Yield;
    }
    if (name == "window") {
        View* view = director.view();
        if (!view) {
            fail(c, "no view to change the window state of");
            return Outcome::Done;
        }
        const WindowState& state = kWindowStates.at(c.texts[0]);
        view->setWindowVisible(state.visible);
        view->setWindowFocused(state.focused);
        return Outcome::Yield;
    }
    if (name == "expect-text" || name == "expect-no-text") {
        bool wanted = name == "expect-text";
        // A single check with no waiting; a text that takes time to appear needs wait-text first.
        if (textVisible(c.texts[0]) != wanted)
            fail(c, std::string(wanted ? "no visible label shows \"" : "a visible label shows \"") +
                        c.texts[0] + "\"");
        return Outcome::Done;
    }
    if (name == "screenshot") {
        // Drawn now rather than taken from the last drawn frame, which may
        // lack this frame's input and tasks (and a window's pixels can be
        // read only while drawing).
        View* view = director.view();
        SdlRenderer* renderer = view ? &view->renderer() : nullptr;
        if (renderer) {
            // Has to precede the draw, since it is the next frame that gets captured.
            renderer->captureNextFrame();
            director.draw();
        }
        if (!renderer || !renderer->savePng(c.texts[0])) fail(c, "cannot write the screenshot " + c.texts[0]);
        return Outcome::Done;
    }
    if (name == "dump") {
        Scene* scene = director.runningScene();
        std::ofstream out(c.texts[0], std::ios::binary | std::ios::trunc);
        // The stream test covers a file that could not be opened as well as a failed write.
        if (!scene || !(out << dumpNodeTree(*scene) << '\n')) fail(c, "cannot write the dump " + c.texts[0]);
        return Outcome::Done;
    }
    if (name == "quit") finish(0);
    return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::runWait(const Command& c) {
    const std::string& name = c.name;
    if (name == "wait-frames")
        return dragStep_++ >= static_cast<int>(c.numbers[0]) ? Outcome::Done : Outcome::Wait;
    if (name == "wait-ms") return elapsedBeyond(c.numbers[0]) ? Outcome::Done : Outcome::Wait;
    double limit = c.numbers.empty() ? kDefaultWaitMs : c.numbers[0];
    bool held = false;
    if (name == "wait-text") held = textVisible(c.texts[0]);
    if (name == "wait-no-text") held = !textVisible(c.texts[0]);
    if (name == "wait-event") {
        auto it = raised_.find(c.texts[0]);
        held = it != raised_.end() && it->second > 0;
        // Uses up one occurrence, so an event raised twice satisfies two waits in a row and a
        // third has to wait for a new one.
        if (held) --it->second;
    }
    // Looked at before the time limit, so a condition that already holds passes even with a limit
    // of 0.
    if (held) return Outcome::Done;
    if (elapsedBeyond(limit)) {
        std::string what = name == "wait-event"  ? "the event \""
                           : name == "wait-text" ? "the text \""
                                                 : "no text \"";
        fail(c, "timed out after " + std::to_string(static_cast<long>(limit)) + " ms waiting for " + what +
                    c.texts[0] + "\"");
        return Outcome::Done;
    }
    return Outcome::Wait;
}

ScriptRunner::Outcome ScriptRunner::runDrag(const Command& c) {
    EventDispatcher& dispatcher = Director::instance().eventDispatcher();
    // At least 1, which also keeps the division below from dividing by zero.
    int steps = c.numbers.size() > 4 ? std::max(1, static_cast<int>(c.numbers[4])) : 10;
    Vec2 from(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]));
    Vec2 to(static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3]));
    // The finger rests at the end for a few frames before it lifts, so that
    // a scripted drag moves a list by its length and does not fling it: how
    // far a fling glides depends on how fast the machine's frames come.
    constexpr int kRestFrames = 12;
    if (dragStep_ == 0) {
        raised_.clear();
        dispatcher.touchBegan(from);
    } else {
        // With 10 steps, run 0 touches down, runs 1 to 10 move by a tenth each, and runs 11 to 22
        // repeat the end point because t stays at 1. The touch ends in run 22, right after its
        // move.
        float t = std::min(1.0f, static_cast<float>(dragStep_) / steps);
        dispatcher.touchMoved(from + (to - from) * t);
    }
    if (dragStep_++ < steps + kRestFrames) return Outcome::Wait;
    dispatcher.touchEnded(to);
    return Outcome::Yield;
}

}  // namespace engine
