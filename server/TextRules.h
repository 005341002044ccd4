#pragma once
// What the server accepts as a name or a text. Everything is valid UTF-8
// (the documents carry it on unchanged), names hold no control characters,
// free texts only line breaks and tabs among them. A name's length counts
// characters, as the client's inputs do (a 25-letter name may take up to
// 100 bytes); a free text's counts bytes.
//
// Each check that refuses a text records why in `notice`, in the words the
// player reads (rules/Notices.h for those the client says too).

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

class Notice;

class TextRules {
  public:
    static constexpr size_t kPlayerNameMin = 4;
    static constexpr size_t kPlayerNameMax = 25;
    static constexpr size_t kNameMax = 50;    // villages, alliances
    static constexpr size_t kTitleMax = 200;  // message subjects, forum titles
    static constexpr size_t kTextMax = 4000;  // message and post texts, descriptions
    static constexpr size_t kCodeMax = 200;   // the player code given at registration (ASCII)

    static bool validUtf8(std::string_view text);
    static bool name(std::string_view text, size_t minCharacters, size_t maxCharacters, Notice& notice);
    // `what` names the text in the notice: "text", "description".
    static bool freeText(std::string_view text, size_t maxBytes, std::string_view what, Notice& notice);
    // A message or a forum post: a title of at least one byte (lists show
    // them by it) and a text that may be empty.
    static bool titledText(std::string_view title, std::string_view text, Notice& notice);
    // The player code of a registration: up to kCodeMax characters, none
    // of them a control character; it may be empty.
    static bool code(std::string_view code, Notice& notice);

    // The notice for a `what` ("name", "title") that holds a character it
    // may not: "That name holds a character that cannot be used."
    static std::string badCharacter(std::string_view what);
};

}  // namespace server
