#pragma once
// Matches a request target against the protocol's paths. A pattern is a
// path whose segments are literal words, "{int}" (a 32-bit decimal number)
// or "{text}" (any text after percent-decoding). A target that matches no
// pattern is unknown (404); one that matches a pattern's words but not its
// numbers is malformed (400).

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/RequestPath.h"

namespace server {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";  // none is written when empty
    // Header fields beyond those the HTTP layer writes itself, such as the
    // ETag of a player's state.
    std::vector<std::pair<std::string, std::string>> headers = {};

    static Answer json(std::string body) { return {200, std::move(body), "application/json"}; }
    static Answer error(int status, std::string message) {
        return {status, std::move(message) + "\n", "text/plain"};
    }
    // 304: the representation the request's validator names is still the
    // current one. It has no body and no type, only the validator again.
    static Answer notModified(std::string etag) { return Answer{304, {}, {}}.with("ETag", std::move(etag)); }

    // An extra header; an empty value adds none.
    Answer with(std::string name, std::string value) && {
        if (!value.empty()) headers.emplace_back(std::move(name), std::move(value));
        return std::move(*this);
    }
};

class RouteArgs {
  public:
    RouteArgs(const RequestPath& path, std::string_view credential, std::string_view ifNoneMatch = {})
        : path_(path), credential_(credential), ifNoneMatch_(ifNoneMatch) {}
    // Only called for segments the pattern declares as numbers.
    int number(size_t index) const { return path_.integer(index).value_or(0); }
    const std::string& text(size_t index) const { return path_.text(index); }
    // What the request carried to say who sent it, as the router's caller
    // gave it; the router itself never looks at it.
    std::string_view credential() const { return credential_; }
    // The request's If-None-Match value as it came ("" without one): the
    // validators of what the sender holds already.
    std::string_view ifNoneMatch() const { return ifNoneMatch_; }

  private:
    const RequestPath& path_;
    std::string_view credential_;
    std::string_view ifNoneMatch_;
};

class Router {
  public:
    using Handler = std::function<Answer(const RouteArgs&)>;

    void add(std::string_view pattern, Handler handler);
    Answer route(std::string_view target, std::string_view credential = {},
                 std::string_view ifNoneMatch = {}) const;

  private:
    enum class Part { Literal, Number, Text };
    struct Route {
        std::vector<std::pair<Part, std::string>> parts;
        Handler handler;
    };
    std::vector<Route> routes_;
};

}  // namespace server
