/*
 * Decides which strings pass as names, free texts or plain valid UTF-8, by walking them one
 * sequence at a time. sequenceLength does the decoding and is the base of every walk; allowed adds
 * the ban on control characters, and the public checks add the length limits. Nothing is altered
 * or stored, so a text is either taken as it is or refused whole.
 */
#include "server/TextRules.h"

namespace server {

namespace {

// The length of the UTF-8 sequence that starts at `text[at]`, 0 when it is
// not a well-formed one (overlong forms, surrogates and values above
// U+10FFFF included).
size_t sequenceLength(std::string_view text, size_t at) {
    auto byte = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    // Leads 0x80 to 0xC1 give 0: they are continuation bytes, or could only start an overlong
    // two-byte form.
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t next = 1; next < length; ++next) {
        if ((byte(at + next) & 0xC0) != 0x80) return 0;
    }
    // E0 80 80 has the right shape but encodes zero in three bytes, and ED A0 80 would be the
    // surrogate U+D800; only the second byte tells them apart from valid sequences.
    unsigned char second = byte(at + 1);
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

}  // namespace

bool TextRules::validUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = sequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool TextRules::name(std::string_view text, size_t minCharacters, size_t maxCharacters) {
    if (!allowed(text, false)) return false;
    size_t characters = 0;
    // Relies on allowed() having passed: a sequence length of 0 would keep this loop in place for
    // ever.
    for (size_t at = 0; at < text.size(); at += sequenceLength(text, at)) ++characters;
    return characters >= minCharacters && characters <= maxCharacters;
}

bool TextRules::freeText(std::string_view text, size_t maxBytes) {
    return text.size() <= maxBytes && allowed(text, true);
}

bool TextRules::titledText(std::string_view title, std::string_view text) {
    return name(title, 1, kTitleMax) && freeText(text, kTextMax);
}

}  // namespace server
