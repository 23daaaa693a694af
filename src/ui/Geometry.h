/*
 * Plain value types for layout: a point, a size, a rectangle held as origin plus size, and four
 * edge insets, each compared member by member.
 */
#pragma once
// Points, sizes and rectangles in points (one point is one device-independent pixel).

namespace ui {

struct Point {
    double x = 0, y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0, height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    constexpr double minX() const { return x; }
    constexpr double minY() const { return y; }
    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    // The centre, e.g. Rect{10, 0, 30, 0} gives midX 10 + 15 = 25.
    constexpr double midX() const { return x + width / 2; }
    constexpr double midY() const { return y + height / 2; }
    constexpr Size size() const { return {width, height}; }
    constexpr Point origin() const { return {x, y}; }
    // Half-open on the far edges: Rect{0, 0, 10, 10} contains (0, 0) but not (10, 5), so two
    // rectangles that share an edge never both claim a point on it.
    constexpr bool contains(Point p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}  // namespace ui
