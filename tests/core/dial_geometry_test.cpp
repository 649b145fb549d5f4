/*
 * Checks the layout of a dial drawn beside a button: the box is computed first, then the twelve
 * ticks and the hand's end point from that box. Expected points are offsets from the box's centre.
 * Tick angles turn towards negative y first, hand angles towards positive y, so 90 degrees means
 * opposite sides for the two.
 */
#include "core/dial_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace kelvane {
namespace {

struct BoxCase {
    const char* name;
    int right, bottom, height;
    DialBox expected;
};

// The top edge is bottom - 40 + (40 - height) / 2; for 23 pixels, 60 - 40 + 8 = 28.
TEST(ComputeDialBoxTest, Boxes) {
    const BoxCase cases[] = {
        // 17 / 2 truncates to 8
        {"23 pixel button", 100, 60, 23, {110, 28, 150, 68, 130, 48}},
        {"24 pixel button", 100, 60, 24, {110, 28, 150, 68, 130, 48}},
        {"40 pixel button", 100, 60, 40, {110, 20, 150, 60, 130, 40}},
        // (40 - 45) / 2 truncates toward zero, to -2
        {"45 pixel button", 100, 60, 45, {110, 18, 150, 58, 130, 38}},
    };
    for (const BoxCase& c : cases) {
        EXPECT_EQ(ComputeDialBox(c.right, c.bottom, c.height), c.expected) << c.name;
    }
}

struct TickOffsets {
    int angle;
    int innerX, innerY, outerX, outerY;
};

// Offsets from the centre; the asymmetry comes from the factor 0.01745.
constexpr TickOffsets kTicks[12] = {
    {0, 15, 0, 19, 0},       {30, 13, -7, 16, -9},     {60, 8, -13, 10, -16}, {90, 0, -15, 0, -19},
    {120, -7, -13, -9, -16}, {150, -13, -8, -16, -10}, {180, -15, 0, -19, 0}, {210, -13, 7, -16, 9},
    {240, -8, 13, -10, 16},  {270, 0, 15, 0, 19},      {300, 7, 13, 9, 16},   {330, 13, 8, 16, 10},
};

TEST(ComputeDialTicksTest, OffsetsFromCentreInDrawingOrder) {
    const DialBox box = ComputeDialBox(120, 80, 23);
    const auto ticks = ComputeDialTicks(box);
    for (int i = 0; i < 12; ++i) {
        const TickOffsets& t = kTicks[i];
        EXPECT_EQ(ticks[i].m_inner,
                  (DialPoint{box.m_nCenterX + t.innerX, box.m_nCenterY + t.innerY}))
            << "angle " << t.angle;
        EXPECT_EQ(ticks[i].m_outer,
                  (DialPoint{box.m_nCenterX + t.outerX, box.m_nCenterY + t.outerY}))
            << "angle " << t.angle;
    }
}

struct HandCase {
    int angle;
    int dx, dy;
};

// The hand is 12 long. At 168 degrees 12 * sin(168 * 0.01745) is about 2.501 and rounds to 3,
// where an exact pi / 180 would give 2.495 and so 2.
TEST(ComputeDialHandTest, EndOffsetsFromCentre) {
    const HandCase cases[] = {
        {0, 12, 0},    {6, 12, 1},    {30, 10, 6},         {90, 0, 12},
        {168, -12, 3}, {180, -12, 0}, {192, -12, -2},      {270, 0, -12},
        {354, 12, -1}, {360, 12, 0},  {100 * 360, 12, -1},  // the factor falls behind pi / 180 by
                                                            // about 0.068 degrees a turn
    };
    const DialBox box = ComputeDialBox(120, 80, 23);
    for (const HandCase& c : cases) {
        EXPECT_EQ(ComputeDialHand(box, c.angle),
                  (DialPoint{box.m_nCenterX + c.dx, box.m_nCenterY + c.dy}))
            << "angle " << c.angle;
    }
}

TEST(ComputeDialHandTest, SameOffsetsElsewhereInTheWindow) {
    const DialBox box = ComputeDialBox(1000, 700, 24);
    EXPECT_EQ(ComputeDialHand(box, 6), (DialPoint{box.m_nCenterX + 12, box.m_nCenterY + 1}));
    EXPECT_EQ(ComputeDialTicks(box)[1].m_outer,
              (DialPoint{box.m_nCenterX + 16, box.m_nCenterY - 9}));
}

// Checks the reach alone, not the direction: neither coordinate may lie further from the centre
// than the hand's length.
TEST(ComputeDialHandTest, ExtremeAnglesStayDefined) {
    const DialBox box = ComputeDialBox(120, 80, 23);
    for (int angle : {INT_MIN, INT_MAX}) {
        const DialPoint end = ComputeDialHand(box, angle);
        EXPECT_LE(std::abs(end.m_nX - box.m_nCenterX), 12);
        EXPECT_LE(std::abs(end.m_nY - box.m_nCenterY), 12);
    }
}

}  // namespace
}  // namespace kelvane
