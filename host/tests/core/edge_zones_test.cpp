/*
 * Tests the geometry behind resizing a window from its edges. borderWidth turns a dpi into a
 * border thickness in pixels, and zoneAt uses that thickness to place a point, relative to an
 * outer rectangle, into one of nine zones. Each edge zone maps to a cursor name and to a
 * GdkWindowEdge value, and edgeResizingApplies decides whether the zones are used at all.
 */
#include "core/edge_zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillory::core;

namespace {

// The cases match dpi × 5 / 96 rounded down: 96 gives 5, 144 gives 7.5 cut to 7, 72 gives 3.75 cut
// to 3, and 19 gives less than 1, so 0. Zero, negative, NaN and infinite dpi give 0, while a
// finite dpi too large for int saturates at INT_MAX.
TEST(EdgeZones, BorderWidth) {
    struct Case {
        double dpi;
        int border;
    } cases[] = {
        {96, 5},
        {120, 6},
        {144, 7},
        {168, 8},
        {192, 10},
        {72, 3},
        {108, 5},
        {19, 0},
        {0, 0},
        {-96, 0},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1e300, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(borderWidth(c.dpi), c.border) << c.dpi;
}

// A window at (100, 200), 800 × 600: right = 900 and bottom = 800 lie just outside it.
constexpr OuterRect kWindow{100, 200, 800, 600};

struct ZoneCase {
    double x, y;
    WindowZone zone;
};

// Computes the border once from dpi, then checks every point against kWindow with it and labels
// each failure with the dpi and the point.
void expectZones(double dpi, std::initializer_list<ZoneCase> cases) {
    const int border = borderWidth(dpi);
    for (const auto& c : cases) {
        EXPECT_EQ(zoneAt(c.x, c.y, kWindow, border), c.zone)
            << "dpi " << dpi << " at (" << c.x << ", " << c.y << ")";
    }
}

// With border 5, a point is West while x < 105 and East from x >= 895, where the distance to the
// right edge at 900 is at most 5. So 894.5 is still Client. North and South follow the same rule
// at 205 and 795, and the comparisons keep working outside the rectangle.
TEST(EdgeZones, At96Dpi) {
    expectZones(96, {
                        {500, 500, WindowZone::Client},
                        // Edges, and the first point past each boundary.
                        {104, 500, WindowZone::West},
                        {105, 500, WindowZone::Client},
                        {895, 500, WindowZone::East},
                        {894, 500, WindowZone::Client},
                        {894.5, 500, WindowZone::Client},
                        {500, 204, WindowZone::North},
                        {500, 205, WindowZone::Client},
                        {500, 795, WindowZone::South},
                        {500, 794, WindowZone::Client},
                        {100, 500, WindowZone::West},
                        {899, 500, WindowZone::East},
                        // Corners: both zones at once.
                        {100, 200, WindowZone::NorthWest},
                        {104, 204, WindowZone::NorthWest},
                        {105, 204, WindowZone::North},
                        {104, 205, WindowZone::West},
                        {899, 200, WindowZone::NorthEast},
                        {895, 204, WindowZone::NorthEast},
                        {100, 799, WindowZone::SouthWest},
                        {104, 795, WindowZone::SouthWest},
                        {899, 799, WindowZone::SouthEast},
                        {895, 795, WindowZone::SouthEast},
                        // Outside the rectangle the comparisons still hold.
                        {90, 500, WindowZone::West},
                        {910, 810, WindowZone::SouthEast},
                    });
}

// Border 7 moves every boundary two pixels inward: West below 107, East from 893, North below 207
// and South from 793.
TEST(EdgeZones, At144Dpi) {
    expectZones(144, {
                         {106, 500, WindowZone::West},
                         {107, 500, WindowZone::Client},
                         {893, 500, WindowZone::East},
                         {892, 500, WindowZone::Client},
                         {500, 206, WindowZone::North},
                         {500, 207, WindowZone::Client},
                         {500, 793, WindowZone::South},
                         {500, 792, WindowZone::Client},
                         {106, 206, WindowZone::NorthWest},
                         {893, 206, WindowZone::NorthEast},
                         {106, 793, WindowZone::SouthWest},
                         {893, 793, WindowZone::SouthEast},
                         // Within 7 but not within 5: an edge only at 144 dpi.
                         {105, 500, WindowZone::West},
                     });
}

// When the window is narrower than two borders, the West and East zones overlap on [3, 5). A point
// there, such as x = 4, is Client even at y = 1, where a wider window would give North.
TEST(EdgeZones, NarrowWindowOverlap) {
    const OuterRect narrow{0, 0, 8, 600};  // left zone [0, 5), right zone [3, 8)
    EXPECT_EQ(zoneAt(1, 300, narrow, 5), WindowZone::West);
    EXPECT_EQ(zoneAt(4, 300, narrow, 5), WindowZone::Client);
    EXPECT_EQ(zoneAt(6, 300, narrow, 5), WindowZone::East);
    EXPECT_EQ(zoneAt(4, 1, narrow, 5), WindowZone::Client);
    EXPECT_EQ(zoneAt(6, 1, narrow, 5), WindowZone::NorthEast);
    EXPECT_EQ(zoneAt(4, 300, narrow, 0), WindowZone::Client);  // no border, no zones
}

// The enumerator values equal GdkWindowEdge's, so a zone can be cast straight to that type, and
// Client has no resize cursor. Of the four flag combinations checked, only an undecorated,
// resizable, non-maximised window uses edge resizing.
TEST(EdgeZones, CursorNamesAndWhenResizingApplies) {
    struct Case {
        WindowZone zone;
        std::string_view cursor;
        int gdkEdge;  // GdkWindowEdge's value
    } cases[] = {
        {WindowZone::NorthWest, "nw-resize", 0}, {WindowZone::North, "n-resize", 1},
        {WindowZone::NorthEast, "ne-resize", 2}, {WindowZone::West, "w-resize", 3},
        {WindowZone::East, "e-resize", 4},       {WindowZone::SouthWest, "sw-resize", 5},
        {WindowZone::South, "s-resize", 6},      {WindowZone::SouthEast, "se-resize", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resizeCursorName(c.zone), c.cursor);
        EXPECT_EQ(static_cast<int>(c.zone), c.gdkEdge) << c.cursor;
    }
    EXPECT_EQ(resizeCursorName(WindowZone::Client), "");

    EXPECT_TRUE(edgeResizingApplies(/*decorated=*/false, /*resizable=*/true, /*maximized=*/false));
    EXPECT_FALSE(edgeResizingApplies(false, true, true));    // maximised main window
    EXPECT_FALSE(edgeResizingApplies(false, false, false));  // the splash
    EXPECT_FALSE(edgeResizingApplies(true, true, false));
}

}  // namespace
