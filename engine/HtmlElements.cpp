#include "engine/HtmlElements.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace engine {

namespace {

// Browsers keep spans within these bounds; beyond them a single cell could
// make the grid allocate millions of slots.
constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 1000;

bool sameText(const char* a, const char* b) { return a && b && litehtml::t_strcasecmp(a, b) == 0; }

// A whole number attribute; `absent` when missing, 0 when not a number.
int intAttr(const litehtml::element& el, const char* name, int absent) {
    const char* value = el.get_attr(name);
    if (!value) return absent;
    return static_cast<int>(std::clamp(std::strtol(value, nullptr, 10), -100000L, 100000L));
}

std::shared_ptr<litehtml::element> enclosingTable(const litehtml::element& el) {
    for (auto up = el.parent(); up; up = up->parent()) {
        if (sameText(up->get_tagName(), "table")) return up;
    }
    return nullptr;
}

// The table's border attribute: border="" counts as 1, as in HTML.
int tableBorder(const litehtml::element& table) {
    const char* value = table.get_attr("border");
    if (!value) return 0;
    return *value ? std::max(0, intAttr(table, "border", 0)) : 1;
}

std::string borderColor(const litehtml::element& table) {
    const char* color = table.get_attr("bordercolor");
    return color && *color ? color : "#808080";
}

}  // namespace

void HtmlTable::parse_attributes() {
    // Attribute styles go in before the base class reads the style
    // attribute, so that inline and page styles override them.
    if (int border = tableBorder(*this); border > 0) {
        std::string value = std::to_string(border) + "px solid " + borderColor(*this);
        m_style.add_property("border", value.c_str(), nullptr, false, this);
    }
    if (isRightToLeft()) m_style.add_property("text-align", "right", nullptr, false, this);
    litehtml::el_table::parse_attributes();
}

void HtmlTable::parse_styles(bool is_reparse) {
    litehtml::el_table::parse_styles(is_reparse);
    int depth = 1;
    for (auto up = parent(); up; up = up->parent()) {
        if (sameText(up->get_tagName(), "table")) ++depth;
    }
    if (depth > kMaxTableDepth) m_display = litehtml::display_none;
}

bool HtmlTable::isRightToLeft() const {
    // The nearest dir attribute decides, as direction is inherited.
    for (const litehtml::element* el = this; el;) {
        if (const char* dir = el->get_attr("dir")) return sameText(dir, "rtl");
        auto up = el->parent();
        el = up.get();
    }
    return false;
}

int HtmlTable::render(int x, int y, int max_width, bool second_pass) {
    int width = litehtml::el_table::render(x, y, max_width, second_pass);
    if (spreadColumns()) width = litehtml::el_table::render(x, y, max_width, second_pass);
    if (isRightToLeft()) mirrorColumns();
    return width;
}

bool HtmlTable::spreadColumns() {
    // Decided once, from the content widths the first layout measured:
    // later layouts of the same table (a nested table is laid out several
    // times) keep the shares.
    if (spread_ || !m_grid || m_css_width.is_predefined() || m_grid->cols_count() < 2) return false;
    spread_ = true;
    long content = 0;
    for (int col = 0; col < m_grid->cols_count(); ++col) {
        const litehtml::table_column& column = m_grid->column(col);
        if (!column.css_width.is_predefined()) return false;
        content += column.max_width;
    }
    // Columns that do not all fit are shared out by the library between
    // their narrowest and widest, which is what browsers do too.
    if (content <= 0 || content >= m_pos.width) return false;
    for (int col = 0; col < m_grid->cols_count(); ++col) {
        litehtml::table_column& column = m_grid->column(col);
        column.css_width.set_value(100.f * static_cast<float>(column.max_width) / static_cast<float>(content),
                                   litehtml::css_units_percentage);
    }
    return true;
}

void HtmlTable::mirrorColumns() {
    // The library lays every table out left to right; a right-to-left one
    // is the same grid reflected, each cell keeping its width.
    if (!m_grid) return;
    std::set<const litehtml::element*> moved;
    for (int row = 0; row < m_grid->rows_count(); ++row) {
        for (int col = 0; col < m_grid->cols_count(); ++col) {
            litehtml::table_cell* cell = m_grid->cell(col, row);
            if (!cell || !cell->el || !moved.insert(cell->el.get()).second) continue;
            litehtml::position& pos = cell->el->get_position();
            int left = cell->el->left();
            int mirrored = m_pos.width - left - cell->el->width();
            pos.x += mirrored - left;
        }
    }
}

void HtmlCell::parse_attributes() {
    limitSpan("colspan", kMaxColspan);
    limitSpan("rowspan", kMaxRowspan);
    if (auto table = enclosingTable(*this)) {
        if (int padding = intAttr(*table, "cellpadding", -1); padding >= 0) {
            std::string value = std::to_string(padding) + "px";
            m_style.add_property("padding", value.c_str(), nullptr, false, this);
        }
        // A table with a border draws a 1 pixel border round every cell.
        if (tableBorder(*table) > 0) {
            std::string value = "1px solid " + borderColor(*table);
            m_style.add_property("border", value.c_str(), nullptr, false, this);
        }
    }
    litehtml::el_td::parse_attributes();
}

void HtmlCell::limitSpan(const char* name, int most) {
    if (!get_attr(name)) return;
    int span = std::clamp(intAttr(*this, name, 1), 1, most);
    set_attr(name, std::to_string(span).c_str());
}

void HtmlFont::parse_attributes() {
    if (const char* face = get_attr("face"); face && *face)
        m_style.add_property("font-family", face, nullptr, false, this);
    litehtml::el_font::parse_attributes();
}

}  // namespace engine
