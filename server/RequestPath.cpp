/*
 * Turns a raw request target into decoded segments and reads segments as integers. parse cuts the
 * text at each slash and hands every piece to percentDecode; one bad escape rejects the whole
 * target. integer later reads a stored, already decoded segment through toInteger. Failure is
 * reported as an empty optional throughout.
 */
#include "server/RequestPath.h"

#include <climits>

namespace server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> RequestPath::percentDecode(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            out.push_back(raw[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 rejects it, while
        // "%2F" passes and gives 2 * 16 + 15 = 47, a slash.
        if (i + 2 >= raw.size()) return std::nullopt;
        int high = hexValue(raw[i + 1]);
        int low = hexValue(raw[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::optional<RequestPath> RequestPath::parse(std::string_view target) {
    if (target.empty() || target.front() != '/') return std::nullopt;
    if (target.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    RequestPath path;
    std::string_view rest = target.substr(1);
    while (true) {
        size_t slash = rest.find('/');
        std::optional<std::string> segment = percentDecode(rest.substr(0, slash));
        if (!segment) return std::nullopt;
        path.segments_.push_back(std::move(*segment));
        // The last piece is stored before the loop ends, so "/" alone gives one empty segment.
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return path;
}

std::optional<int> RequestPath::toInteger(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    // Ten digits are enough for 2147483647 and keep value far from overflowing 64 bits; leading
    // zeros count towards the ten.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    // Checked after the sign is applied, so -2147483648 passes although 2147483648 does not.
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> RequestPath::integer(size_t index) const {
    if (index >= segments_.size()) return std::nullopt;
    return toInteger(segments_[index]);
}

}  // namespace server
