/*
 * Turns patterns into typed segments and sends a request target to the first added route that
 * fits. Literal words and the segment count choose the route; numbers are checked only afterwards,
 * so a bad number ends the search with a 400 instead of trying later routes.
 */
#include "server/Router.h"

namespace server {

void Router::add(std::string_view pattern, Handler handler) {
    Route route;
    while (true) {
        // Patterns are written without a leading slash, which would add an empty literal in front.
        size_t slash = pattern.find('/');
        std::string_view part = pattern.substr(0, slash);
        if (part == "{int}") {
            route.parts.emplace_back(Part::Number, "");
        } else if (part == "{text}") {
            route.parts.emplace_back(Part::Text, "");
        } else {
            route.parts.emplace_back(Part::Literal, std::string(part));
        }
        if (slash == std::string_view::npos) break;
        pattern = pattern.substr(slash + 1);
    }
    route.handler = std::move(handler);
    routes_.push_back(std::move(route));
}

Answer Router::route(std::string_view target, std::string_view credential,
                     std::string_view ifNoneMatch) const {
    std::optional<RequestPath> path = RequestPath::parse(target);
    if (!path) return Answer::error(400, "malformed request path");
    for (const Route& route : routes_) {
        if (route.parts.size() != path->size()) continue;
        bool words = true;
        for (size_t index = 0; index < route.parts.size() && words; ++index) {
            words =
                route.parts[index].first != Part::Literal || route.parts[index].second == path->text(index);
        }
        if (!words) continue;
        for (size_t index = 0; index < route.parts.size(); ++index) {
            // Handlers rely on this check, since RouteArgs::number turns an unreadable number into
            // 0.
            if (route.parts[index].first == Part::Number && !path->integer(index)) {
                return Answer::error(
                    400, "segment " + std::to_string(index + 1) + " must be a 32-bit decimal number");
            }
        }
        // The arguments refer to the local path, so a handler must not keep them after returning.
        return route.handler(RouteArgs(*path, credential, ifNoneMatch));
    }
    return Answer::error(404, "unknown request");
}

}  // namespace server
