/*
 * Small values passed by copy and built mostly from constexpr operations. Rect is made of a Vec2
 * and a Size, and Transform maps points and rectangles from one space to its parent's; chains are
 * built with then(). Equality compares floats exactly, so values that were computed differently
 * may not match.
 */
#pragma once
// Plain value types of the design space: points, sizes, rectangles, colours.
// Coordinates are design points with the origin at the bottom left and y up.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }

    // Borders count as inside.
    constexpr bool contains(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Rectangles that only share an edge intersect, in line with contains().
    constexpr bool intersects(const Rect& o) const {
        return !(o.minX() > maxX() || o.maxX() < minX() || o.minY() > maxY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color() = default;
    constexpr Color(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa = 255) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const Color&) const = default;
};

// A 2D affine transform without rotation or skew: the node tree only scales
// and translates, so every drawn quad stays axis-aligned.
struct Transform {
    // There is no constructor: then() fills the fields by position, so their order must stay sx,
    // sy, tx, ty.
    float sx = 1;
    float sy = 1;
    float tx = 0;
    float ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
    // An axis scaled to zero has no inverse; it gives 0 instead of a division by zero.
    constexpr Vec2 applyInverse(Vec2 p) const {
        return {sx != 0 ? (p.x - tx) / sx : 0, sy != 0 ? (p.y - ty) / sy : 0};
    }
    // Applies this transform first, then the parent. With scale 2 and shift 10 under a parent of
    // scale 3 and shift 5, x = 1 becomes 12, then 41; the combined scale 6 and shift 35 give the
    // same 41.
    constexpr Transform then(const Transform& parent) const {
        return {sx * parent.sx, sy * parent.sy, tx * parent.sx + parent.tx, ty * parent.sy + parent.ty};
    }
    // A negative scale swaps the corners, so they are sorted again: x from 2 to 5 under scale -1
    // and shift 10 runs from 8 to 5, and the result starts at 5 with width 3.
    Rect apply(const Rect& r) const {
        Vec2 a = apply(r.origin);
        Vec2 b = apply(Vec2(r.maxX(), r.maxY()));
        return {std::min(a.x, b.x), std::min(a.y, b.y), absf(b.x - a.x), absf(b.y - a.y)};
    }

  private:
    static constexpr float absf(float v) { return v < 0 ? -v : v; }
};

}  // namespace engine
