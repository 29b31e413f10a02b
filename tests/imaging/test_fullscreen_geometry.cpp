// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen view's placements and zoom steps on a 1920 × 1080 screen.
#include "imaging/FullscreenGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lmk;

// GoogleTest prints placements as the tables write them.
inline std::ostream &operator<<(std::ostream &out, QRect r)
{
    return out << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}


namespace {

const QSize kScreen(1920, 1080);

TEST(FullscreenGeometry, StartPlacement)
{
    struct Row {
        QSize picture;
        QRect panel;
    };
    const Row table[] = {
        {{800, 600}, {560, 240, 800, 600}},        // smaller than the screen: its own size
        {{4000, 3000}, {240, 0, 1440, 1080}},      // larger: the screen's height
        {{6000, 1000}, {-2280, 0, 6480, 1080}},    // a panorama reaches beyond both sides
        {{1920, 1080}, {0, 0, 1920, 1080}},        // exactly the screen
        {{1921, 100}, {-9413, 0, 20746, 1080}},      // one pixel too wide is enough
        {{1000, 3000}, {780, 0, 360, 1080}},       // upright
        {{801, 601}, {560, 240, 801, 601}},        // odd sizes lean to the left and top
    };
    for (const Row &row : table)
        EXPECT_EQ(FullscreenStartRect(kScreen, row.picture), row.panel) << row.picture.width() << " x " << row.picture.height();
}

// Each step re-centres the panel in the window, wherever it was dragged.
TEST(FullscreenGeometry, ZoomSequences)
{
    struct Row {
        const char *name;
        QSize start;
        std::optional<QSize> (*step)(QSize);
        std::vector<QRect> placements;  // after each step; the step after the last is refused
    };
    const Row table[] = {
        {"in from 800 x 600", {800, 600}, FullscreenZoomIn,
         {{460, 165, 1000, 750}, {335, 71, 1250, 938}, {179, -46, 1562, 1172}, {-16, -192, 1952, 1465},
          {-260, -375, 2440, 1831}, {-565, -604, 3050, 2289}, {-946, -890, 3812, 2861}, {-1422, -1248, 4765, 3576},
          {-2018, -1695, 5956, 4470}, {-2762, -2254, 7445, 5588}, {-3693, -2952, 9306, 6985}, {-4856, -3825, 11632, 8731}}},
        {"out from 800 x 600", {800, 600}, FullscreenZoomOut,
         {{640, 300, 640, 480}, {704, 348, 512, 384}, {755, 387, 410, 307}, {796, 417, 328, 246}, {829, 442, 262, 197},
          {855, 461, 210, 158}, {876, 477, 168, 126}, {893, 490, 134, 101}}},
        {"in from a panorama", {6480, 1080}, FullscreenZoomIn, {{-3090, -135, 8100, 1350}, {-4102, -304, 10125, 1688}}},
        {"out from a tall strip", {130, 1080}, FullscreenZoomOut, {{908, 108, 104, 864}}},
    };
    for (const Row &row : table) {
        QSize panel = row.start;
        for (const QRect &expected : row.placements) {
            const std::optional<QSize> next = row.step(panel);
            ASSERT_TRUE(next.has_value()) << row.name << ", step to " << expected;
            EXPECT_EQ(FullscreenCentred(kScreen, *next), expected) << row.name;
            panel = *next;
        }
        EXPECT_EQ(row.step(panel), std::nullopt) << row.name << ": the step after " << panel.width() << " x " << panel.height();
    }
}

// The limits themselves: zooming in needs both sides below 10000, zooming out both new sides
// above 100.
TEST(FullscreenGeometry, RefusedSteps)
{
    struct Row {
        QSize panel;
        bool in, out;
    };
    const Row table[] = {
        {{9999, 9999}, true, true},  {{10000, 50}, false, false}, {{50, 10000}, false, false},
        {{126, 126}, true, true},    {{125, 125}, true, false},   {{125, 5000}, true, false},
        {{5000, 125}, true, false},  {{9999, 125}, true, false},
    };
    for (const Row &row : table) {
        EXPECT_EQ(FullscreenZoomIn(row.panel).has_value(), row.in) << row.panel.width() << " x " << row.panel.height();
        EXPECT_EQ(FullscreenZoomOut(row.panel).has_value(), row.out) << row.panel.width() << " x " << row.panel.height();
    }
}

}  // namespace
