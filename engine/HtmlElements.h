#pragma once
// Tables, cells and fonts that understand the presentational attributes our pages
// carry beyond what the layout library maps itself (it maps width, align,
// valign, bgcolor, cellspacing and the spans): cellpadding and border with
// bordercolor reach the cells as padding and borders, spans are kept within
// a browser's limits, <font face> names the font family (the library files
// it under a property nothing reads), and a right-to-left table (dir="rtl", on the table or
// an ancestor) places its first column on the right. A table of set width
// whose columns all fit spreads the spare width over them in proportion to
// their content, as browsers do; the library alone gives it all to the
// last column.
//
// The library lays a table out in time that grows threefold with every
// level of tables nested in its cells, so tables nested deeper than
// kMaxTableDepth are not shown: no page of ours comes near it, and a
// hostile one cannot stall the game.

// The element headers rely on the library's main header coming first.
#include <litehtml/litehtml.h>

#include <litehtml/el_font.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>

#include <memory>

namespace engine {

class HtmlTable : public litehtml::el_table {
  public:
    static constexpr int kMaxTableDepth = 8;

    explicit HtmlTable(const std::shared_ptr<litehtml::document>& doc) : litehtml::el_table(doc) {}

    void parse_attributes() override;
    void parse_styles(bool is_reparse = false) override;
    int render(int x, int y, int max_width, bool second_pass = false) override;

  private:
    bool isRightToLeft() const;
    bool spreadColumns();
    void mirrorColumns();

    bool spread_ = false;
};

class HtmlCell : public litehtml::el_td {
  public:
    explicit HtmlCell(const std::shared_ptr<litehtml::document>& doc) : litehtml::el_td(doc) {}

    void parse_attributes() override;

  private:
    void limitSpan(const char* name, int most);
};

class HtmlFont : public litehtml::el_font {
  public:
    explicit HtmlFont(const std::shared_ptr<litehtml::document>& doc) : litehtml::el_font(doc) {}

    void parse_attributes() override;
};

}  // namespace engine
