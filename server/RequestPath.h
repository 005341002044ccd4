#pragma once
// A request target split into its path segments. The split happens on the
// raw target, before any decoding, so that an encoded "/" ("%2F") inside a
// name stays part of its segment; each segment is then percent-decoded on
// its own. Nothing is squashed or resolved: "//" and a trailing "/" give
// empty segments, and "." and ".." are segments like any other, since a
// name may be just that. Segments are read as the protocol's texts and
// 32-bit integers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class RequestPath {
  public:
    // Splits "/a/b%20c/" into "a", "b c", "". Empty when the target does not
    // start with "/", carries a query or fragment, or holds a "%" that is
    // not followed by two hexadecimal digits.
    static std::optional<RequestPath> parse(std::string_view target);

    size_t size() const { return segments_.size(); }
    const std::string& text(size_t index) const { return segments_[index]; }
    // The segment as a decimal 32-bit integer: an optional "-" and digits
    // only, within range; empty otherwise.
    std::optional<int> integer(size_t index) const;

    static std::optional<int> toInteger(std::string_view text);
    static std::optional<std::string> percentDecode(std::string_view raw);

  private:
    std::vector<std::string> segments_;
};

}  // namespace server
