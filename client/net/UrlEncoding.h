#pragma once
// The encodings of request path segments. Every segment is one path element
// of a GET; nothing a segment holds may add a "/" or any other character
// with a meaning in a URL.

#include <string>
#include <string_view>

// Copies ASCII letters, digits, "-", ".", "_" and "~"; every other byte
// becomes "%" and two uppercase hexadecimal digits. A space is "%20", never
// "+".
std::string url_encode(std::string_view text);

// For texts the client composes itself from letters, digits and the
// separators "-" and ":" (unit lists such as "1:3:0-4:5:2", resource names,
// shipments): those go out as written. Any other byte is encoded as by
// url_encode, so that a faulty caller cannot add a segment to the path.
std::string composed_segment(std::string_view text);
