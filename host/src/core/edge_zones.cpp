/*
 * Turns dpi into a border width, classifies a pointer position against the window's outer
 * rectangle, and maps each edge zone to a cursor name; nothing here keeps state.
 */
#include "core/edge_zones.h"

#include <cmath>
#include <limits>

namespace quillory::core {

int borderWidth(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return 0;
    // At 144 dpi this is floor(7.5) = 7.
    const double w = std::floor(5.0 * dpi / 96.0);
    constexpr double kMax = std::numeric_limits<int>::max();
    // Clamping keeps the double-to-int conversion defined when a huge dpi yields a width beyond
    // int.
    return w >= kMax ? std::numeric_limits<int>::max() : static_cast<int>(w);
}

WindowZone zoneAt(double px, double py, const OuterRect& r, int border) {
    const double right = r.x + r.width;
    const double bottom = r.y + r.height;
    const bool left = px < r.x + border;
    const bool rightZone = px >= right - border;
    const bool top = py < r.y + border;
    const bool bottomZone = py >= bottom - border;

    const bool horizontal = left != rightZone;  // exactly one of left/right
    const bool vertical = top != bottomZone;    // exactly one of top/bottom
    // With r = {0, 0, 100, 50} and border 5: (2, 2) is left and top, giving NorthWest; (50, 48) is
    // only bottom, giving South; with width 8, x = 4 is both left (4 < 5) and right (4 >= 3),
    // giving Client.
    if (left && rightZone) return WindowZone::Client;
    if (top && bottomZone) return WindowZone::Client;
    if (vertical && horizontal) {
        if (top) return left ? WindowZone::NorthWest : WindowZone::NorthEast;
        return left ? WindowZone::SouthWest : WindowZone::SouthEast;
    }
    if (vertical) return top ? WindowZone::North : WindowZone::South;
    if (horizontal) return left ? WindowZone::West : WindowZone::East;
    return WindowZone::Client;
}

std::string_view resizeCursorName(WindowZone z) {
    switch (z) {
        case WindowZone::NorthWest:
            return "nw-resize";
        case WindowZone::North:
            return "n-resize";
        case WindowZone::NorthEast:
            return "ne-resize";
        case WindowZone::West:
            return "w-resize";
        case WindowZone::East:
            return "e-resize";
        case WindowZone::SouthWest:
            return "sw-resize";
        case WindowZone::South:
            return "s-resize";
        case WindowZone::SouthEast:
            return "se-resize";
        case WindowZone::Client:
            return "";
    }
    // Reached only for a value cast from an int outside the enumerators.
    return "";
}

}  // namespace quillory::core
