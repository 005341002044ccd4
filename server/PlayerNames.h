#pragma once
// A player's name as the server keeps it and as it compares it with others.
//
// Two players must not be told apart only by what a reader cannot see:
// spaces at the ends, a zero-width character, a change of writing direction,
// or the case of the letters. `clean` turns what a client sent into the name
// that is stored and shown, or refuses it; `key` turns a cleaned name into
// the text that decides whether two names are the same. Lengths are left to
// the caller, who counts the cleaned name's characters.

#include <optional>
#include <string>
#include <string_view>

namespace server {

class PlayerNames {
  public:
    // The name as it will be stored: white space trimmed at both ends, every
    // run of spaces inside it turned into one ASCII space, and the letters in
    // composed form (NFC), so "A" + combining diaeresis is stored as "Ä".
    // Nothing when the text is not valid UTF-8, is only white space, starts
    // with a combining mark, or holds a character that shows nothing or
    // changes how its neighbours are shown (see PlayerNames.cpp for the list).
    static std::optional<std::string> clean(std::string_view name);
    // Whether the name is nothing but white space (or nothing at all): one
    // that `clean` refuses for being too short rather than for what it holds.
    static bool blank(std::string_view name);

    // The text two cleaned names are compared by: compatibility forms
    // unified (NFKC, so full-width and ligature letters become plain ones)
    // and the case folded without regard to a language, so "Straße",
    // "STRASSE" and "ＳＴＲＡＳＳＥ" share a key. Empty when `cleanName` is not
    // valid UTF-8, which `clean` never returns.
    static std::string key(std::string_view cleanName);
};

}  // namespace server
