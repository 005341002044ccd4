/*
 * Picks the store afresh on each call by asking SDL whether video is up, so text kept in local_
 * before video starts is not what text() returns afterwards.
 */
#include "engine/Clipboard.h"

#include <SDL.h>

#include "engine/Log.h"

namespace engine {

Clipboard& Clipboard::instance() {
    static Clipboard clipboard;
    return clipboard;
}

bool Clipboard::usesSystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void Clipboard::setText(const std::string& text) {
    if (!usesSystemClipboard()) {
        local_ = text;
        return;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0)
        log(LogLevel::Warning, "clipboard", std::string("cannot copy: ") + SDL_GetError());
}

std::string Clipboard::text() const {
    if (!usesSystemClipboard()) return local_;
    // SDL hands over a copy it allocated, empty rather than null on failure.
    char* copied = SDL_GetClipboardText();
    if (!copied) return {};
    std::string text(copied);
    // The string above holds its own bytes, so SDL's buffer can go now.
    SDL_free(copied);
    return text;
}

}  // namespace engine
