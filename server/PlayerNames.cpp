#include "server/PlayerNames.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace server {

namespace {

const utf8proc_uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

utf8proc_category_t category(utf8proc_int32_t point) {
    return static_cast<utf8proc_category_t>(utf8proc_category(point));
}

// Unicode's White_Space: the space separators, the line and paragraph
// separators, and the controls that act as spaces or line breaks (tab to
// carriage return, and NEL).
bool whiteSpace(utf8proc_int32_t point) {
    switch (category(point)) {
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return true;
        default:
            return (point >= 0x09 && point <= 0x0D) || point == 0x85;
    }
}

bool mark(utf8proc_int32_t point) {
    utf8proc_category_t kind = category(point);
    return kind == UTF8PROC_CATEGORY_MN || kind == UTF8PROC_CATEGORY_MC || kind == UTF8PROC_CATEGORY_ME;
}

// Characters a name may not hold anywhere, because a reader would not see
// them or would see the letters around them differently:
// - controls (Cc): NUL, DEL, escape, the C1 range. (Tab and the line breaks
//   are white space: trimmed at the ends, refused inside a name, where they
//   would break the lines of every list the name appears in; `clean` sees to
//   those, and to the line and paragraph separators, before asking here.)
// - format characters (Cf): the zero-width space, joiners and non-joiner,
//   word joiner, byte-order mark, soft hyphen, and the direction marks,
//   embeddings, overrides and isolates that make "Attacker" display as
//   "rekcattA". This also refuses the joiners that some scripts and emoji
//   sequences use; the letters and emoji themselves stay allowed.
// - default-ignorable characters of any category (utf8proc's `ignorable`):
//   the Hangul fillers U+115F, U+1160, U+3164 and U+FFA0, the combining
//   grapheme joiner U+034F, the variation selectors, Mongolian free variation
//   selectors and tag characters. They draw nothing.
// - blank characters Unicode does not list as ignorable: the blank Braille
//   pattern U+2800 and the Khitan filler U+16FE4.
// - surrogates (Cs) and private-use characters (Co): a surrogate is never a
//   character, and a private-use one has no agreed look, so our fonts show
//   nothing or a box for it.
// - unassigned code points (Cn), noncharacters among them: they have no look
//   yet, and their case folding is not known, so a later Unicode could make
//   two stored names the same.
bool refused(utf8proc_int32_t point) {
    switch (category(point)) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
            return true;
        default:
            break;
    }
    return utf8proc_get_property(point)->ignorable || point == 0x2800 || point == 0x16FE4;
}

struct FreeBuffer {
    void operator()(utf8proc_uint8_t* buffer) const { std::free(buffer); }
};

// utf8proc's mapping with `options`, copied into our own string so that
// utf8proc's buffer is freed here. Nothing when the text is not valid UTF-8;
// running out of memory throws, as it would anywhere else.
std::optional<std::string> mapped(std::string_view text, int options) {
    utf8proc_uint8_t* raw = nullptr;
    utf8proc_ssize_t length = utf8proc_map(bytes(text), static_cast<utf8proc_ssize_t>(text.size()), &raw,
                                           static_cast<utf8proc_option_t>(options));
    std::unique_ptr<utf8proc_uint8_t, FreeBuffer> buffer(raw);
    if (length == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();
    if (length < 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(buffer.get()), static_cast<size_t>(length));
}

}  // namespace

std::optional<std::string> PlayerNames::clean(std::string_view name) {
    std::string kept;
    // White space seen since the last kept character: written out as one
    // space when another character follows, dropped at the end. A line
    // break among it refuses the name unless nothing follows.
    bool pendingSpace = false;
    bool pendingBreak = false;
    for (size_t at = 0; at < name.size();) {
        utf8proc_int32_t point = 0;
        utf8proc_ssize_t length =
            utf8proc_iterate(bytes(name) + at, static_cast<utf8proc_ssize_t>(name.size() - at), &point);
        // utf8proc refuses overlong forms, surrogates, values above U+10FFFF,
        // stray continuation bytes and sequences cut short.
        if (length <= 0) return std::nullopt;
        std::string_view character = name.substr(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);

        if (whiteSpace(point)) {
            if (kept.empty()) continue;
            pendingSpace = true;
            pendingBreak = pendingBreak || category(point) != UTF8PROC_CATEGORY_ZS;
            continue;
        }
        if (refused(point) || pendingBreak) return std::nullopt;
        // A leading mark would sit on whatever is shown before the name.
        if (kept.empty() && mark(point)) return std::nullopt;
        if (pendingSpace) kept += ' ';
        pendingSpace = false;
        kept += character;
    }
    if (kept.empty()) return std::nullopt;
    return mapped(kept, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

bool PlayerNames::blank(std::string_view name) {
    for (size_t at = 0; at < name.size();) {
        utf8proc_int32_t point = 0;
        utf8proc_ssize_t length =
            utf8proc_iterate(bytes(name) + at, static_cast<utf8proc_ssize_t>(name.size() - at), &point);
        if (length <= 0 || !whiteSpace(point)) return false;
        at += static_cast<size_t>(length);
    }
    return true;
}

std::string PlayerNames::key(std::string_view cleanName) {
    // COMPAT and COMPOSE give NFKC, CASEFOLD Unicode's full folding with no
    // language's special cases (so "İ" folds to "i" + combining dot, not to
    // "i"), and STABLE holds composition to Unicode's exclusions, which is
    // what makes it standard NFKC: a form Unicode promises to keep for
    // assigned characters, so a key stored today is still the key after a
    // library update. IGNORE drops default-ignorable characters, which
    // `clean` refuses anyway. LUMP (hyphens and quotes made ASCII) is left
    // out: it is utf8proc's own table rather than Unicode's, and could change
    // under stored keys. STRIPMARK is left out because an accent makes a
    // different name ("Ana" is not "Aña").
    std::optional<std::string> folded =
        mapped(cleanName,
               UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE);
    if (!folded) return {};
    // Compatibility forms of spacing accents bring their own space (U+00B4
    // becomes a space and a combining acute), so runs of spaces are squeezed
    // again: "Red ´Fox" and "Red" + space + combining acute + "Fox" look
    // alike and must not differ by one space.
    std::string key;
    for (char c : *folded) {
        if (c == ' ' && !key.empty() && key.back() == ' ') continue;
        key += c;
    }
    return key;
}

}  // namespace server
