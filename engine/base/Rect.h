/*
 * Stores one corner and a size and adds them whenever a far edge is asked for, so changing x or y
 * moves the rectangle without resizing it.
 */
#pragma once
#include "engine/base/Vector2.h"

namespace eng {

/// Axis-aligned 2D rectangle from its minimum corner and size (y grows upwards in UI space).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 pos, Vector2 size) : x(pos.x), y(pos.y), width(size.x), height(size.y) {}
    // Reversed edges give a negative size, and Contains then rejects every point.
    static Rect MinMax(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Position() const { return {x, y}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    // Maximum edges are excluded, so rectangles sharing an edge do not both claim a point on it.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const Rect& o) const {
        // Strict comparisons: spans 0 to 10 and 10 to 20 only touch and do not overlap.
        return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
    }
    bool operator==(const Rect& o) const {
        return Vector2(x, y) == Vector2(o.x, o.y) && Vector2(width, height) == Vector2(o.width, o.height);
    }
};

}  // namespace eng
