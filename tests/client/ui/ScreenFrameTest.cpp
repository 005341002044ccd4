// The escape every page of players' texts goes through: markup becomes
// text, and a run too long for a line gets places to wrap, counted in
// characters and never inside a character or an entity.

#include "ui/ScreenFrame.h"

#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include <string>

#include "engine/HtmlContainer.h"
#include "engine/HtmlStyles.h"

namespace {

const std::string kBreak = "<!---->";

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The text a page shows in its one paragraph, as the layout library reads
// it back: entities decoded, comments and the elements they divide left out.
std::string textShownBy(const std::string& body) {
    static litehtml::context context;
    static bool loaded = false;
    if (!loaded) {
        context.load_master_stylesheet(engine::kHtmlMasterStylesheet);
        loaded = true;
    }
    engine::HtmlContainer container("");
    std::string html = "<html><body><p>" + body + "</p></body></html>";
    litehtml::document::ptr document = litehtml::document::createFromUTF8(html.c_str(), &container, &context);
    litehtml::tstring text;
    if (document && document->root()) document->root()->get_text(text);
    return text;
}

TEST(EscapedHtmlTest, LongRunsGetAPlaceToWrapAfterEverySixteenCharacters) {
    ASSERT_EQ(ui::kUnbrokenRun, 16) << "the rows below count to sixteen";
    const std::string a16 = repeat("a", 16);
    struct Case {
        const char* note;
        std::string written;
        std::string onPage;
    };
    const Case cases[] = {
        {"a run of sixteen stays whole", a16, a16},
        {"the seventeenth character starts after a break", a16 + "b", a16 + kBreak + "b"},
        {"a break after every sixteen", repeat("a", 40), a16 + kBreak + a16 + kBreak + "aaaaaaaa"},
        {"spaces, tabs and line breaks start new runs",
         a16 + " " + a16 + "\t" + a16 + "\n" + a16 + "\r" + a16,
         a16 + " " + a16 + "\t" + a16 + "\n" + a16 + "\r" + a16},
        // The page does not wrap at a no-break space either.
        {"a no-break space is part of the run", "aaaaaaaa\u00A0aaaaaaaa",
         "aaaaaaaa\u00A0aaaaaaa" + kBreak + "a"},
        {"markup is escaped, each entity one character", "<b>&quot;</b>'x'",
         "&lt;b&gt;&amp;quot;&lt;/b&gt;&#39;x&#39;"},
        {"a long run of entities breaks between them", repeat("&", 17),
         repeat("&amp;", 16) + kBreak + "&amp;"},
        {"two-byte letters count once each", repeat("\u00E9", 17), repeat("\u00E9", 16) + kBreak + "\u00E9"},
        {"three-byte", repeat("\u2014", 17), repeat("\u2014", 16) + kBreak + "\u2014"},
        {"four-byte", repeat("\U0001F3F0", 17), repeat("\U0001F3F0", 16) + kBreak + "\U0001F3F0"},
        {"an accent stays with its letter", a16 + "\u0301b", a16 + "\u0301" + kBreak + "b"},
        {"so do the accents stacked on it", a16 + "\u0301\u0323\u0308b",
         a16 + "\u0301\u0323\u0308" + kBreak + "b"},
        // A woman farmer: woman, joiner, sheaf of rice.
        {"an emoji sequence stays whole", repeat("a", 15) + "\U0001F469\u200D\U0001F33Eb",
         repeat("a", 15) + "\U0001F469\u200D\U0001F33E" + kBreak + "b"},
        // The black flag and the tags that make it a region's.
        {"a flag of tags stays whole", repeat("a", 15) + "\U0001F3F4\U000E0067\U000E0062\U000E007Fb",
         repeat("a", 15) + "\U0001F3F4\U000E0067\U000E0062\U000E007F" + kBreak + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(ui::escapedHtml(c.written), c.onPage);
    }
}

// The breaks show nothing: the page reads back exactly what was written,
// also where runs are thousands of characters long.
TEST(EscapedHtmlTest, APageReadsExactlyTheText) {
    const std::string texts[] = {
        repeat("w", 2000),
        repeat("<&>\"'", 400),
        repeat("\u00E9\u2014\U0001F3F0e\u0301", 300),
        "Quiet Meadow " + repeat("x", 100) + " and\u00A0" + repeat("y", 50),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        std::string page = ui::escapedHtml(text);
        EXPECT_NE(page.find(kBreak), std::string::npos) << "nothing to wrap at";
        EXPECT_EQ(textShownBy(page), text);
    }
}

}  // namespace
