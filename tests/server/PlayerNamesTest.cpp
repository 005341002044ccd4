// Player names: what is stored, what is refused, and which names count as
// the same player. The inputs are what a client could send over the wire,
// so they include bytes that are not UTF-8 at all.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/PlayerNames.h"

namespace {

using namespace std::string_literals;
using server::PlayerNames;

TEST(PlayerNamesTest, CleanTrimsSqueezesAndComposes) {
    struct Case {
        const char* note;
        std::string sent;
        std::string stored;
    };
    // Cleaning composes letters but does not replace look-alikes: the full-width A stays as typed
    // here, and only key folds it to a plain a. In the mixed run, four spaces of three kinds
    // become one plain space.
    const Case cases[] = {
        {"an ordinary name", "Attacker", "Attacker"},
        {"space in front", " Attacker", "Attacker"},
        {"space behind", "Attacker ", "Attacker"},
        {"tab and line break at the ends", "\tAttacker\r\n", "Attacker"},
        {"no-break and ideographic spaces at the ends", "\u00A0Attacker\u3000", "Attacker"},
        {"next line (C1) at the end", "Attacker\u0085", "Attacker"},
        {"one inner space stays", "Red Fox", "Red Fox"},
        {"two inner spaces become one", "Red  Fox", "Red Fox"},
        {"a no-break space inside becomes a plain one", "Red\u00A0Fox", "Red Fox"},
        {"a mixed run of spaces becomes one", "Red \u2003\u3000 Fox", "Red Fox"},
        {"decomposed letters are stored composed", "A\u0308rger", "\u00C4rger"},
        {"a mark after the first letter is fine", "Zoe\u0301", "Zo\u00E9"},
        {"full-width letters are stored as typed", "\uFF21ttacker", "\uFF21ttacker"},
        {"right-to-left letters without controls", "\u05D3\u05D5\u05D3 \u05DC\u05D5\u05D9",
         "\u05D3\u05D5\u05D3 \u05DC\u05D5\u05D9"},
        {"emoji are visible", "Fox \U0001F98A", "Fox \U0001F98A"},
    };
    for (const Case& c : cases) {
        // Adds the note to any failure in this round of the loop, since the line number is the
        // same for all cases.
        SCOPED_TRACE(c.note);
        std::optional<std::string> stored = PlayerNames::clean(c.sent);
        // Stops the test before an empty optional is dereferenced; the cases after a refused one
        // are then not run.
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(*stored, c.stored);
        // A stored name sent back (a registration repeated) must clean to itself.
        EXPECT_EQ(PlayerNames::clean(*stored), stored);
    }
}

// Refusal is an empty optional, not an empty string, even when nothing is left after trimming.
// Tabs and line breaks are trimmed at the ends but refuse the name when they stand inside it.
TEST(PlayerNamesTest, CleanRefusesTextThatIsNoName) {
    struct Case {
        const char* note;
        // A std::string carries its own length, so a case can hold a NUL byte.
        std::string sent;
    };
    // A \x escape takes in all the hex digits that follow, so literals are split where the next
    // letter is an A or a c. The NUL case needs its s suffix: without it the text would end at the
    // NUL and arrive as the acceptable name Atta. Bad bytes among trailing spaces must refuse the
    // name, not be trimmed off with them.
    const Case cases[] = {
        {"empty", ""},
        {"only spaces", "   "},
        {"only white space of several kinds", "\t\u00A0\u3000\n"},
        {"a lone continuation byte",
         "\x80"
         "Attacker"},
        {"a byte that never starts UTF-8",
         "Atta\xFF"
         "cker"},
        {"an overlong NUL",
         "Atta\xC0\x80"
         "cker"},
        {"an overlong slash in three bytes",
         "Atta\xE0\x80\xAF"
         "cker"},
        {"an encoded surrogate",
         "Atta\xED\xA0\x80"
         "cker"},
        {"above U+10FFFF",
         "Atta\xF4\x90\x80\x80"
         "cker"},
        {"a sequence cut short at the end", "Attacker\xC3"},
        {"bad bytes among the trailing spaces", "Attacker \x80 "},
        {"NUL inside", "Atta\0cker"s},
        {"DEL inside",
         "Atta\x7F"
         "cker"},
        {"escape inside",
         "Atta\x1B"
         "cker"},
        {"tab inside", "Red\tFox"},
        {"line break inside", "Red\nFox"},
        {"line separator inside", "Red\u2028Fox"},
        {"a combining mark first", "\u0301Attacker"},
        {"a combining mark first once the spaces are trimmed", " \u0301Attacker"},
    };
    for (const Case& c : cases) {
        // An expectation that does not stop the loop, so one run shows every case that is wrongly
        // accepted.
        EXPECT_EQ(PlayerNames::clean(c.sent), std::nullopt) << c.note;
    }
}

// Each of these shows nothing or changes how its neighbours show, so a
// name holding one could pose as another. Refused wherever it stands: at
// the ends it must not be mistaken for white space and trimmed away.
TEST(PlayerNamesTest, CleanRefusesInvisibleAndDirectionCharacters) {
    struct Case {
        const char* note;
        // Kept as std::string so that it can be joined with plain literals on either side; two
        // bare literals could not be added.
        std::string character;
    };
    // The C1 control here is refused even at the end of a name, unlike next line, also a C1
    // control, which the first test expects to be trimmed as white space.
    const Case cases[] = {
        {"zero-width space", "\u200B"},
        {"zero-width non-joiner", "\u200C"},
        {"zero-width joiner", "\u200D"},
        {"word joiner", "\u2060"},
        {"byte-order mark", "\uFEFF"},
        {"soft hyphen", "\u00AD"},
        {"left-to-right mark", "\u200E"},
        {"right-to-left mark", "\u200F"},
        {"Arabic letter mark", "\u061C"},
        {"left-to-right embedding", "\u202A"},
        {"right-to-left override", "\u202E"},
        {"left-to-right isolate", "\u2066"},
        {"pop directional isolate", "\u2069"},
        {"Mongolian vowel separator", "\u180E"},
        {"Hangul choseong filler", "\u115F"},
        {"Hangul jungseong filler", "\u1160"},
        {"Hangul filler", "\u3164"},
        {"half-width Hangul filler", "\uFFA0"},
        {"combining grapheme joiner", "\u034F"},
        {"variation selector 16", "\uFE0F"},
        {"variation selector 17", "\U000E0100"},
        {"tag letter", "\U000E0041"},
        {"blank Braille pattern", "\u2800"},
        {"Khitan filler", "\U00016FE4"},
        {"private use", "\uE000"},
        {"unassigned", "\u0378"},
        {"noncharacter", "\uFDD0"},
        {"noncharacter at the end of a plane", "\xEF\xBF\xBE"},
        {"C1 control", "\u0090"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(PlayerNames::clean(c.character + "Attacker"), std::nullopt);
        EXPECT_EQ(PlayerNames::clean("Atta" + c.character + "cker"), std::nullopt);
        EXPECT_EQ(PlayerNames::clean("Attacker" + c.character), std::nullopt);
        // Trimming from the end passes the last space and then meets the character. It must stop
        // there and refuse, not skip on to the space before it.
        EXPECT_EQ(PlayerNames::clean("Attacker " + c.character + " "), std::nullopt);
    }
}

// Pairs of names as clients send them, compared the way registration does:
// cleaned, then keyed.
TEST(PlayerNamesTest, LookAlikeNamesShareAKey) {
    // Spells out the expected outcome in the table, where a bare true or false would be hard to
    // read.
    enum class Key { Same, Different };
    struct Case {
        const char* note;
        std::string first;
        std::string second;
        Key expected;
    };
    // The spacing accent folds to a space plus a combining accent, so Red, space, accent has two
    // spaces after folding and its partner has one. They share a key only if runs of spaces are
    // treated alike after folding too, not just in clean.
    const Case cases[] = {
        {"case", "Attacker", "attacker", Key::Same},
        {"all capitals", "Attacker", "ATTACKER", Key::Same},
        {"spaces at the ends", " Attacker", "Attacker ", Key::Same},
        {"full-width letters", "\uFF21\uFF34\uFF34\uFF21\uFF23\uFF2B\uFF25\uFF32", "attacker", Key::Same},
        {"mathematical bold letters", "\U0001D400ttacker", "Attacker", Key::Same},
        {"circled letter", "\u24B6ttacker", "attacker", Key::Same},
        {"sharp s folds to ss", "Stra\u00DFe", "STRASSE", Key::Same},
        {"capital sharp s", "STRA\u1E9EE", "strasse", Key::Same},
        {"ligature", "\uFB01re", "FIRE", Key::Same},
        {"roman numeral", "Legion \u2163", "legion iv", Key::Same},
        {"umlaut, either case", "\u00C4rger", "\u00E4rger", Key::Same},
        {"umlaut, composed or not", "A\u0308rger", "\u00E4rger", Key::Same},
        {"Greek final sigma", "\u039F\u0394\u03A5\u03A3\u03A3\u0395\u03A5\u03A3",
         "\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03C5\u03C2", Key::Same},
        {"two inner spaces", "Red  Fox", "red fox", Key::Same},
        {"no-break space inside", "Red\u00A0Fox", "Red Fox", Key::Same},
        {"spacing accent or combining one after a space", "Red \u00B4Fox", "Red \u0301Fox", Key::Same},
        {"a different name", "Ana", "Anna", Key::Different},
        {"an accent is a different letter", "Ana", "A\u00F1a", Key::Different},
        {"a space is a different name", "Red Fox", "RedFox", Key::Different},
        {"a hyphen is not a space", "Red Fox", "Red-Fox", Key::Different},
        // Folding ignores language: the dotted capital I keeps its dot, so
        // it matches only another dotted I.
        {"dotted capital I against plain I", "\u0130stanbul", "Istanbul", Key::Different},
        {"dotted capital I, either case", "\u0130STANBUL", "i\u0307stanbul", Key::Same},
        {"dotless i against i", "\u0131stanbul", "istanbul", Key::Different},
        // Look-alike letters of other scripts are out of reach of folding.
        {"Cyrillic A against Latin A", "\u0410ttacker", "Attacker", Key::Different},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Both names go through clean first because some pairs, such as those with spaces at the
        // ends, are expected to match as cleaned names.
        std::optional<std::string> first = PlayerNames::clean(c.first);
        std::optional<std::string> second = PlayerNames::clean(c.second);
        // Both must be accepted before either is dereferenced; a refused name would otherwise be
        // read from an empty optional.
        ASSERT_TRUE(first && second);
        std::string firstKey = PlayerNames::key(*first);
        std::string secondKey = PlayerNames::key(*second);
        // Comparing the two truth values covers both kinds of case in one line, and the keys are
        // printed because the notes alone would not show how they differ.
        EXPECT_EQ(firstKey == secondKey, c.expected == Key::Same) << firstKey << " / " << secondKey;
        // Folding must be complete in one pass, or a key recomputed from a
        // stored key would not find it.
        EXPECT_EQ(PlayerNames::key(firstKey), firstKey);
    }
}

// Malformed text gives the empty key as a whole; the valid letters before the bad bytes do not
// survive as a shorter key. All such texts therefore share one key, which is a reason to clean a
// name before keying it.
TEST(PlayerNamesTest, KeyOfTextThatIsNotUtf8IsEmpty) {
    EXPECT_EQ(PlayerNames::key("Atta\xC0\x80"
                               "cker"),
              "");
    // The same holds when the bad byte is the whole text.
    EXPECT_EQ(PlayerNames::key("\x80"), "");
}

}  // namespace
