#pragma once
// What the server accepts as a name or a text. Everything is valid UTF-8
// (the documents carry it on unchanged), names hold no control characters,
// free texts only line breaks and tabs among them. A name's length counts
// characters, as the client's inputs do (a 25-letter name may take up to
// 100 bytes); a free text's counts bytes.

#include <cstddef>
#include <string_view>

namespace server {

class TextRules {
  public:
    static constexpr size_t kPlayerNameMin = 4;
    static constexpr size_t kPlayerNameMax = 25;
    static constexpr size_t kNameMax = 50;    // villages, alliances
    static constexpr size_t kTitleMax = 200;  // message subjects, forum titles
    static constexpr size_t kTextMax = 4000;  // message and post texts, descriptions
    static constexpr size_t kCodeMax = 200;   // the player code given at registration (ASCII)

    static bool validUtf8(std::string_view text);
    static bool name(std::string_view text, size_t minCharacters, size_t maxCharacters);
    static bool freeText(std::string_view text, size_t maxBytes);
    // A message or a forum post: a title of at least one byte (lists show
    // them by it) and a text that may be empty.
    static bool titledText(std::string_view title, std::string_view text);
};

}  // namespace server
