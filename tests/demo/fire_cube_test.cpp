// SPDX-License-Identifier: MIT
// The fire cube: its tables, the wire object as read, the projection, the burnt lines and
// the in-place fire pass with the cells held cold under foreign pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "demo/advance_angles.h"
#include "demo/burn_edges.h"
#include "demo/diffuse_heat.h"
#include "demo/fire_setup.h"
#include "demo/heat_colour.h"
#include "demo/transform_object.h"
#include "scene_fixture.h"

namespace intro {
namespace {

using testing::SceneRig;
using Cells = std::map<std::pair<int, int>, int>;  // (x, y) -> heat

// A rig with the wire object and the fire's tables, as the scene's set-up leaves them.
struct FireRig : SceneRig {
    FireRig() { prepare_fire_cube(demo.stream, scene); }

    Cells hot_cells() const {
        Cells cells;
        const auto& grid = scene.heat_grid;
        for (int x = grid.first.lower; x <= grid.first.upper; ++x)
            for (int y = grid.second.lower; y <= grid.second.upper; ++y)
                if (grid(x, y) != 0)
                    cells[{x, y}] = grid(x, y);
        return cells;
    }
};

TEST(FireCube, SineTable) {
    FireRig rig;
    const auto& sine = rig.scene.sine_table;
    EXPECT_EQ(sine.first.lower, 0);
    EXPECT_EQ(sine.first.upper, 450);
    EXPECT_EQ(sine(0), 0.0f);
    EXPECT_EQ(sine(90), 1.0f);
    EXPECT_EQ(sine(270), -1.0f);
    EXPECT_EQ(sine(450), 1.0f);
    // The degree factor is a little less than pi/180.
    EXPECT_NEAR(sine(180), 0.0000926, 0.0000001);
    EXPECT_GT(sine(180), 0.0f);
    EXPECT_NEAR(sine(360), -0.000185, 0.000001);
    EXPECT_EQ(sine(30), static_cast<float>(sinl(30.0L * 0.01745277829468250274658203125L)));
}

TEST(FireCube, HeatTableFallsJustBelowTheMultiplesOf27) {
    FireRig rig;
    const std::vector<std::pair<int, int>> cases = {
        {0, 0},   {5, 0},   {6, 1},   {26, 4},  {27, 4},  {28, 5},     {54, 9},
        {55, 10}, {81, 14}, {82, 15}, {86, 15}, {87, 16}, {1275, 236}, {1285, 237},
    };
    for (const auto& [sum, heat] : cases)
        EXPECT_EQ(rig.scene.heat_lut(sum), heat) << "sum " << sum;
    EXPECT_EQ(rig.scene.heat_lut(1286), 0) << "the rest of the table stays 0";
    EXPECT_EQ(rig.scene.heat_lut.first.upper, 1500);
}

TEST(FireCube, WireObjectAsRead) {
    FireRig rig;
    const SceneState& s = rig.scene;
    ASSERT_EQ(s.vertex_count, 9);
    ASSERT_EQ(s.triangle_count, 16);
    auto vertex = [&](int i) {
        return std::vector<int>{s.vertex_table(i, 0), s.vertex_table(i, 1), s.vertex_table(i, 2)};
    };
    EXPECT_EQ(vertex(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(vertex(1), (std::vector<int>{-2, -2, -2}));
    EXPECT_EQ(vertex(7), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(vertex(9), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(vertex(10), (std::vector<int>{0, 0, 0}));
    auto triangle = [&](int i) {
        return std::vector<int>{s.triangle_table(i, 1), s.triangle_table(i, 2),
                                s.triangle_table(i, 3)};
    };
    EXPECT_EQ(triangle(1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(triangle(16), (std::vector<int>{4, 3, 7}));
    EXPECT_EQ(s.triangle_table(1, 0), 0);
    EXPECT_EQ(s.triangle_table(17, 1), 0);
    // The cursor stands on the score's first string: no item of its block was read.
    std::string next;
    read_string(rig.demo.stream, next);
    EXPECT_EQ(next, "MBmlt255l32o4o1Ao4Eo2A>Eo1Ao4Eo0N0N0>Ao4Eo2A>Eo1A<N0o2Ao0N0");
}

TEST(FireCube, ProjectionWithTheAnglesAtZero) {
    FireRig rig;
    transform_object(rig.scene);
    const auto& points = rig.scene.screen_points;
    auto screen = [&](int i) {
        return std::pair<int, int>(points(i, point_screen_x), points(i, point_screen_y));
    };
    // Screen x = 13x + 160, screen y = 13z + 100.
    EXPECT_EQ(screen(7), std::make_pair(160, 100));
    EXPECT_EQ(screen(1), std::make_pair(134, 74));
    EXPECT_EQ(screen(2), std::make_pair(134, 74)) << "y is the depth and does not show";
    EXPECT_EQ(screen(8), std::make_pair(160, 100));
    EXPECT_EQ(screen(9), std::make_pair(173, 113));
    EXPECT_EQ(screen(0), std::make_pair(160, 100));
    EXPECT_EQ(points(1, point_scaled_x), -26);
    EXPECT_EQ(points(1, point_scaled_z), -26);
}

TEST(FireCube, AnglesTurnAndWrap) {
    FireRig rig;
    advance_angles(rig.scene);
    EXPECT_EQ(rig.scene.angle_a, 351);
    EXPECT_EQ(rig.scene.angle_b, 352);
    EXPECT_EQ(rig.scene.angle_c, 351);
    rig.scene.angle_a = 5;
    rig.scene.angle_b = 8;
    rig.scene.angle_c = 9;
    advance_angles(rig.scene);
    EXPECT_EQ(rig.scene.angle_a, 356);
    EXPECT_EQ(rig.scene.angle_b, 0);
    EXPECT_EQ(rig.scene.angle_c, 0);
}

TEST(FireCube, MatrixEntriesRoundOnceFromTheExactSums) {
    // Of all 360^3 angle triples, these two are where a sum of a product of two sines and a
    // product of three, taken in double precision only, rounds to the single below the one
    // its exact value (and the 80-bit format) rounds to. The scene never reaches them (its
    // first and third angles are always equal), but the matrix must not depend on how wide
    // the machine's long double is.
    struct Case {
        int a, b, c;
        int row, column;
        std::uint32_t bits;
    };
    const std::vector<Case> cases = {
        {247, 301, 250, 2, 3, 0x38cf195b},
        {250, 301, 247, 1, 2, 0x38cf195b},
    };
    for (const Case& test : cases) {
        FireRig rig;
        rig.scene.angle_a = static_cast<std::int16_t>(test.a);
        rig.scene.angle_b = static_cast<std::int16_t>(test.b);
        rig.scene.angle_c = static_cast<std::int16_t>(test.c);
        transform_object(rig.scene);
        const float entry = rig.scene.rotation_matrix(test.row, test.column);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &entry, sizeof bits);
        EXPECT_EQ(bits, test.bits) << "angles " << test.a << ", " << test.b << ", " << test.c
                                   << ": entry (" << test.row << ", " << test.column << ")";
    }
}

TEST(FireCube, TurnedCubeStaysNearTheCentre) {
    // Every frame's projection of the cube lands well inside the grid, whatever the angles.
    FireRig rig;
    for (int frame = 0; frame < 360; ++frame) {
        transform_object(rig.scene);
        for (int i = 0; i <= rig.scene.vertex_count; ++i) {
            const int x = rig.scene.screen_points(i, point_screen_x);
            const int y = rig.scene.screen_points(i, point_screen_y);
            ASSERT_TRUE(x >= 115 && x <= 205 && y >= 55 && y <= 145) << x << "," << y;
        }
        advance_angles(rig.scene);
    }
}

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> cells;
};

TEST(FireCube, BurntLines) {
    const std::vector<LineCase> cases = {
        // x-major with slope 0.5: fy runs 100, 100.5, 101, 101.5, 102, halves to even.
        {"x-major",
         150,
         100,
         154,
         102,
         {{150, 100}, {151, 100}, {152, 101}, {153, 102}, {154, 102}}},
        {"x-major backwards",
         154,
         102,
         150,
         100,
         {{150, 100}, {151, 100}, {152, 101}, {153, 102}, {154, 102}}},
        {"45 degrees, by rows", 150, 100, 153, 97, {{150, 100}, {151, 99}, {152, 98}, {153, 97}}},
        {"45 degrees down", 150, 100, 152, 102, {{150, 100}, {151, 101}, {152, 102}}},
        {"single point", 160, 100, 160, 100, {{160, 100}}},
        // y-major with slope 0.25: fx runs 150, 150.25, 150.5, 150.75, 151.
        {"y-major",
         150,
         100,
         151,
         104,
         {{150, 100}, {150, 101}, {150, 102}, {151, 103}, {151, 104}}},
        {"vertical up", 120, 60, 120, 57, {{120, 60}, {120, 59}, {120, 58}, {120, 57}}},
        {"horizontal", 200, 140, 197, 140, {{197, 140}, {198, 140}, {199, 140}, {200, 140}}},
        // A point outside the grid (never with the cube) is dropped, not written beside it.
        {"past the left edge", 105, 80, 111, 80, {{109, 80}, {110, 80}, {111, 80}}},
        {"past the bottom", 180, 149, 180, 153, {{180, 149}, {180, 150}, {180, 151}}},
    };
    for (const LineCase& c : cases) {
        FireRig rig;
        burn_line(rig.scene.heat_grid, c.x1, c.y1, c.x2, c.y2);
        Cells expected;
        for (const auto& cell : c.cells)
            expected[cell] = burnt_heat;
        EXPECT_EQ(rig.hot_cells(), expected) << c.name;
    }
}

TEST(FireCube, EdgesOfTheUnturnedCube) {
    // Unturned, the view runs along the faces the triangles lie in: every face is seen edge
    // on and the cube shows as the outline of the square (134..160, 74..100).
    FireRig rig;
    transform_object(rig.scene);
    burn_edges(rig.scene);
    Cells outline;
    for (int t = 134; t <= 160; ++t) {
        for (const auto& cell : {std::make_pair(t, 74), std::make_pair(t, 100),
                                 std::make_pair(134, t - 60), std::make_pair(160, t - 60)})
            outline[cell] = burnt_heat;
    }
    EXPECT_EQ(outline.size(), 104u);
    EXPECT_EQ(rig.hot_cells(), outline);
}

// One burnt cell in a cold grid on a black screen, passed once and twice.
TEST(FireCube, OneBurntCellLeansUpAndLeft) {
    FireRig rig;
    rig.hold_music();
    const int cx = 160, cy = 100;
    rig.scene.heat_grid(cx, cy) = burnt_heat;

    auto around = [&](const std::map<std::pair<int, int>, int>& offsets) {
        Cells cells;
        for (const auto& [offset, heat] : offsets)
            cells[{cx + offset.first, cy + offset.second}] = heat;
        return cells;
    };

    diffuse_heat(rig.demo, rig.scene);
    const Cells first = around({{{0, 0}, 15},
                                {{0, -1}, 15},
                                {{-1, 0}, 15},
                                {{1, 0}, 3},
                                {{0, 1}, 3},
                                {{1, -1}, 2},
                                {{-1, 1}, 2},
                                {{1, 1}, 1}});
    EXPECT_EQ(rig.hot_cells(), first);
    // Each hot cell is drawn in its colour, everything else in the square stays black.
    for (int y = fire_top; y <= fire_bottom; ++y) {
        for (int x = fire_left; x <= fire_right; ++x) {
            const auto hot = first.find({x, y});
            const int colour = hot == first.end() ? 0 : heat_colour(hot->second);
            ASSERT_EQ(rig.pixel(x, y), colour) << x << "," << y;
        }
    }
    EXPECT_EQ(rig.pixel(cx, cy), 15);
    EXPECT_EQ(rig.pixel(cx + 1, cy), 28);
    EXPECT_EQ(rig.pixel(cx + 1, cy + 1), 30);

    diffuse_heat(rig.demo, rig.scene);
    EXPECT_EQ(rig.hot_cells(), around({{{0, -2}, 2},
                                       {{-1, -1}, 5},
                                       {{0, -1}, 7},
                                       {{1, -1}, 2},
                                       {{-2, 0}, 2},
                                       {{-1, 0}, 7},
                                       {{0, 0}, 6},
                                       {{1, 0}, 2},
                                       {{-1, 1}, 2},
                                       {{0, 1}, 2}}));
    EXPECT_EQ(rig.pixel(cx + 1, cy + 1), 0) << "a cooled cell is drawn black";
}

TEST(FireCube, HeatColours) {
    EXPECT_EQ(heat_colour(15), 15);
    EXPECT_EQ(heat_colour(14), 17);
    EXPECT_EQ(heat_colour(1), 30);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(fire_pixel(c), c == 0 || (c >= 15 && c <= 30)) << c;
}

TEST(FireCube, ForeignPixelsHoldTheirCellsCold) {
    FireRig rig;
    rig.hold_music();
    // A face-coloured pixel, a star pixel and colour 16 (the fire's own, never drawn).
    rig.set_pixel(150, 100, 208);
    rig.set_pixel(151, 100, 131);
    rig.set_pixel(152, 100, 16);
    for (int x = 150; x <= 152; ++x)
        rig.scene.heat_grid(x, 100) = burnt_heat;
    // A border cell is read as a neighbour but never written or drawn.
    rig.scene.heat_grid(109, 120) = burnt_heat;
    diffuse_heat(rig.demo, rig.scene);
    EXPECT_EQ(rig.scene.heat_grid(150, 100), 0);
    EXPECT_EQ(rig.scene.heat_grid(151, 100), 0);
    EXPECT_EQ(rig.pixel(150, 100), 208);
    EXPECT_EQ(rig.pixel(151, 100), 131);
    EXPECT_EQ(rig.scene.heat_grid(152, 100), 15);
    EXPECT_EQ(rig.pixel(152, 100), 15);
    EXPECT_EQ(rig.scene.heat_grid(109, 120), burnt_heat);
    EXPECT_EQ(rig.pixel(109, 120), 0);
    EXPECT_EQ(rig.scene.heat_grid(110, 120), 15);
}

}  // namespace
}  // namespace intro
