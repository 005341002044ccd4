/*
 * Encodes text byte by byte for use in a path, with one shared routine whose flag decides whether
 * ":" passes unchanged.
 */
#include "net/UrlEncoding.h"

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string encode(std::string_view text, bool keepColon) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and c >> 4 would index
        // outside kHex; as unsigned it gives "%C3".
        unsigned char c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || (keepColon && c == ':')) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string url_encode(std::string_view text) { return encode(text, false); }

std::string composed_segment(std::string_view text) { return encode(text, true); }
