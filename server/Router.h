#pragma once
// Matches a request target against the protocol's paths. A pattern is a
// path whose segments are literal words, "{int}" (a 32-bit decimal number)
// or "{text}" (any text after percent-decoding). A target that matches no
// pattern is unknown (404); one that matches a pattern's words but not its
// numbers is malformed (400).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/RequestPath.h"

namespace server {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    static Answer json(std::string body) { return {200, std::move(body), "application/json"}; }
    static Answer error(int status, std::string message) {
        return {status, std::move(message) + "\n", "text/plain"};
    }
};

class RouteArgs {
  public:
    RouteArgs(const RequestPath& path, std::string_view credential) : path_(path), credential_(credential) {}
    // Only called for segments the pattern declares as numbers.
    int number(size_t index) const { return path_.integer(index).value_or(0); }
    const std::string& text(size_t index) const { return path_.text(index); }
    // What the request carried to say who sent it, as the router's caller
    // gave it; the router itself never looks at it.
    std::string_view credential() const { return credential_; }

  private:
    const RequestPath& path_;
    std::string_view credential_;
};

class Router {
  public:
    using Handler = std::function<Answer(const RouteArgs&)>;

    void add(std::string_view pattern, Handler handler);
    Answer route(std::string_view target, std::string_view credential = {}) const;

  private:
    enum class Part { Literal, Number, Text };
    struct Route {
        std::vector<std::pair<Part, std::string>> parts;
        Handler handler;
    };
    std::vector<Route> routes_;
};

}  // namespace server
