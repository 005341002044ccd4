/*
 * Judges whether a text can be accepted and, where it cannot, passes the reason to the caller's
 * notice. A single decoder steps through the bytes one UTF-8 sequence at a time, and the encoding
 * check, the control-character check and the character count all build on it. Every check that
 * takes a notice tests the bytes first, so lengths are compared on well-formed text only, and the
 * first rule broken is the one reported. Nothing is kept between calls.
 */
#include "server/TextRules.h"

#include <string>

#include "rules/Notices.h"
#include "server/Notice.h"

namespace server {

namespace {

// The length of the UTF-8 sequence that starts at `text[at]`, 0 when it is
// not a well-formed one (overlong forms, surrogates and values above
// U+10FFFF included).
size_t sequenceLength(std::string_view text, size_t at) {
    auto byte = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upward only values past U+10FFFF, so
    // these leads get 0, as does a stray continuation byte (0x80 to 0xBF).
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    // Must come before the loop below, which reads the later bytes: 0xE2 0x82 at the very end asks
    // for 3 bytes where 2 are left.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t next = 1; next < length; ++next) {
        if ((byte(at + next) & 0xC0) != 0x80) return 0;
    }
    unsigned char second = byte(at + 1);
    // Only the second byte can reveal these cases: E0 9F BF would be U+07FF, which fits in two
    // bytes, ED A0 80 the surrogate U+D800, and F4 90 80 80 would be U+110000.
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second > 0x9F) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second > 0x8F) return 0;
    return length;
}

bool allowed(std::string_view text, bool lineBreaks) {
    for (size_t at = 0; at < text.size();) {
        size_t length = sequenceLength(text, at);
        if (length == 0) return false;
        unsigned char c = static_cast<unsigned char>(text[at]);
        bool control = c < 0x20 || c == 0x7F;
        if (control && !(lineBreaks && (c == '\n' || c == '\r' || c == '\t'))) return false;
        at += length;
    }
    return true;
}

// Characters, for a text that allowed() passed.
size_t characters(std::string_view text) {
    size_t count = 0;
    // On a malformed sequence the step would be 0 and the loop would never end, hence the need for
    // allowed() first.
    for (size_t at = 0; at < text.size(); at += sequenceLength(text, at)) ++count;
    return count;
}

std::string tooManyCharacters(std::string_view what, size_t most) {
    return "A " + std::string(what) + " may be " + std::to_string(most) + " characters long at most.";
}

}  // namespace

std::string TextRules::badCharacter(std::string_view what) {
    return "That " + std::string(what) + " holds a character that cannot be used.";
}

bool TextRules::validUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = sequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool TextRules::name(std::string_view text, size_t minCharacters, size_t maxCharacters, Notice& notice) {
    if (!allowed(text, false)) return notice.refuse(badCharacter("name"));
    size_t count = characters(text);
    if (count < minCharacters || count > maxCharacters)
        return notice.refuse(rules::notices::nameLength(minCharacters, maxCharacters));
    return true;
}

bool TextRules::freeText(std::string_view text, size_t maxBytes, std::string_view what, Notice& notice) {
    if (!allowed(text, true)) return notice.refuse(badCharacter(what));
    // Bytes, not characters: a limit of 4000 leaves room for 1333 three-byte characters.
    if (text.size() > maxBytes)
        return notice.refuse("A " + std::string(what) + " may be " + std::to_string(maxBytes) +
                             " bytes long at most.");
    return true;
}

bool TextRules::titledText(std::string_view title, std::string_view text, Notice& notice) {
    if (!allowed(title, false)) return notice.refuse(badCharacter("title"));
    // An empty title passes allowed(), whose loop then never runs, so it needs its own test.
    if (title.empty()) return notice.refuse(rules::notices::kTitleNeeded);
    if (characters(title) > kTitleMax) return notice.refuse(tooManyCharacters("title", kTitleMax));
    return freeText(text, kTextMax, "text", notice);
}

bool TextRules::code(std::string_view code, Notice& notice) {
    if (!allowed(code, false)) return notice.refuse(badCharacter("code"));
    if (characters(code) > kCodeMax) return notice.refuse(tooManyCharacters("code", kCodeMax));
    return true;
}

}  // namespace server
