#pragma once

// Edge resizing of a frameless window: which border zone the pointer is in, and the pointer
// shape and resize edge that go with it. Pure arithmetic; the shell reads the pointer and the
// window's outer rectangle, asks here, and sets the cursor / starts the window manager's resize.

#include <string_view>

namespace quillory::core {

// The zone of a point of the window. The first eight values equal GdkWindowEdge's
// (GDK_WINDOW_EDGE_NORTH_WEST = 0 ... GDK_WINDOW_EDGE_SOUTH_EAST = 7), so the shell may cast an
// edge zone to GdkWindowEdge (with a static_assert on its side).
enum class WindowZone : int {
    NorthWest = 0,
    North = 1,
    NorthEast = 2,
    West = 3,
    East = 4,
    SouthWest = 5,
    South = 6,
    SouthEast = 7,
    Client = 8,  // no border zone: the pointer is left to the page
};

// The window's outer rectangle; right = x + width and bottom = y + height lie just outside it.
// Same unit as the pointer position and the border width.
struct OuterRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// 5 pixels times dpi / 96, cut to a whole number: 5 at 96 dpi, 6 at 120, 7 at 144, 10 at 192.
// A dpi that is not a positive finite number gives 0 (no border zones).
int borderWidth(double dpi);

// The zone of the pointer at (px, py), in the same coordinates as `r`, with a border of
// `border` pixels: left zone when px < x + border, right zone when px >= right - border, top
// zone when py < y + border, bottom zone when py >= bottom - border. One zone gives an edge; a
// top or bottom zone with a left or right zone gives a corner; no zone is the client area.
// A window so narrow (or low) that a point lies in the left and the right (or the top and the
// bottom) zone at once gives the client area for that point: no edge is told apart there.
WindowZone zoneAt(double px, double py, const OuterRect& r, int border);

// The GDK cursor name of an edge zone's resize pointer: "nw-resize", "n-resize", "ne-resize",
// "w-resize", "e-resize", "sw-resize", "s-resize", "se-resize"; empty for Client.
std::string_view resizeCursorName(WindowZone z);

// Edge resizing applies only to a window with no native frame that is resizable and not
// maximised.
inline bool edgeResizingApplies(bool decorated, bool resizable, bool maximized) {
    return !decorated && resizable && !maximized;
}

}  // namespace quillory::core
