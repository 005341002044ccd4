#pragma once
// The text the player cut or copied, for pasting into edit boxes. While the
// video subsystem runs this is the system clipboard, shared with every other
// program on the machine; without it (headless runs and tests) the text is
// kept in this process, so that a paste still has something to paste.

#include <string>

namespace engine {

class Clipboard {
  public:
    static Clipboard& instance();

    void setText(const std::string& text);
    // Empty when nothing was copied or the system clipboard cannot be read.
    std::string text() const;
    bool hasText() const { return !text().empty(); }

  private:
    Clipboard() = default;
    static bool usesSystemClipboard();

    std::string local_;
};

}  // namespace engine
