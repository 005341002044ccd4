#pragma once
// The master stylesheet of the web view: what every page starts from before
// its own styles apply. The layout library ships none, and without one every
// element would be an inline box, so a table would not be laid out as a
// table. It covers the elements our pages use, with the spacing a desktop
// browser gives them; presentational attributes (cellpadding, border, dir
// and the like) are mapped in code, since CSS cannot copy an attribute's
// value onto the cells of a table.

namespace engine {

inline constexpr const char* kHtmlMasterStylesheet = R"css(
html, body, div, p, center, form, blockquote, ul, ol, li, h1, h2, h3, h4, h5, h6, hr {
    display: block;
}
head, style, script, title, meta, link, base, noscript, template {
    display: none;
}
body {
    margin: 8px;
}
p {
    margin-top: 1em;
    margin-bottom: 1em;
}
center {
    text-align: center;
}
h1 {
    font-size: 2em;
    font-weight: bold;
    margin-top: 0.67em;
    margin-bottom: 0.67em;
}
h2 {
    font-size: 1.5em;
    font-weight: bold;
    margin-top: 0.83em;
    margin-bottom: 0.83em;
}
h3 {
    font-size: 1.17em;
    font-weight: bold;
    margin-top: 1em;
    margin-bottom: 1em;
}
ul, ol {
    margin-top: 1em;
    margin-bottom: 1em;
    padding-left: 40px;
}
li {
    display: list-item;
}
ul {
    list-style-type: disc;
}
ol {
    list-style-type: decimal;
}
hr {
    border-style: inset;
    border-width: 1px;
    border-color: #808080;
    margin-top: 0.5em;
    margin-bottom: 0.5em;
}
table {
    display: table;
    border-collapse: separate;
    border-spacing: 2px;
    text-indent: 0;
}
thead {
    display: table-header-group;
    vertical-align: middle;
}
tbody {
    display: table-row-group;
    vertical-align: middle;
}
tfoot {
    display: table-footer-group;
    vertical-align: middle;
}
tr {
    display: table-row;
    vertical-align: inherit;
}
td, th {
    display: table-cell;
    vertical-align: inherit;
    padding: 1px;
}
th {
    font-weight: bold;
    text-align: center;
}
caption {
    display: table-caption;
    text-align: center;
}
b, strong {
    font-weight: bold;
}
i, em {
    font-style: italic;
}
u, ins {
    text-decoration: underline;
}
strike, s, del {
    text-decoration: line-through;
}
br {
    display: block;
}
img {
    display: inline-block;
}
a {
    color: #0000ee;
    text-decoration: underline;
}
)css";

}  // namespace engine
