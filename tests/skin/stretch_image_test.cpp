/*
 * Checks image scaling that picks source pixels instead of mixing them. The table tests the index
 * arithmetic of StretchSourceIndex for one axis; the image tests then check that StretchImage
 * applies such a choice to columns and rows separately, carries alpha along, and answers empty
 * input with an invalid image.
 */
#include "skin/stretch_image.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

struct IndexCase {
    const char* m_szName;
    int m_nTarget, m_nTargetCount, m_nSourceCount;
    int m_nExpected;
};

// The expected values fit target * (source - 1) / (target count - 1), rounded to nearest, which
// maps first to first and last to last. Row 1 of 150 from 400 is 399 / 149 = 2.68, so 3; row 1 of
// 800 is 0.499, so 0. A single target row would divide by zero there and is expected to give 0.
const IndexCase kIndexCases[] = {
    {"SameSizeIsIdentity", 17, 400, 400, 17},
    {"ShrunkFirstRowIsFirst", 0, 150, 400, 0},
    {"ShrunkLastRowIsLast", 149, 150, 400, 399},
    {"ShrunkFrameColumnKept", 49, 50, 60, 59},
    {"ShrunkDropsRows", 1, 150, 400, 3},
    {"GrownFirstRowIsFirst", 0, 800, 400, 0},
    {"GrownRepeatsRows", 1, 800, 400, 0},
    {"GrownNextRow", 2, 800, 400, 1},
    {"GrownLastRowIsLast", 799, 800, 400, 399},
    {"SingleTargetRow", 0, 1, 400, 0},
    {"SingleSourceRow", 5, 9, 1, 0},
    {"HugeTargetNoOverflow", 1999999, 2000000, 400, 399},
};

TEST(StretchImageTest, SourceIndexTable) {
    for (const IndexCase& c : kIndexCases) {
        EXPECT_EQ(StretchSourceIndex(c.m_nTarget, c.m_nTargetCount, c.m_nSourceCount),
                  c.m_nExpected)
            << c.m_szName;
    }
}

TEST(StretchImageTest, WidthAndHeightScaleIndependentlyWithoutBlending) {
    // 2 x 2: red, green over blue, white; alpha 10, 20, 30, 40.
    wxImage source(2, 2);
    source.SetRGB(0, 0, 255, 0, 0);
    source.SetRGB(1, 0, 0, 255, 0);
    source.SetRGB(0, 1, 0, 0, 255);
    source.SetRGB(1, 1, 255, 255, 255);
    // Creates the alpha channel; wxImage needs one before single alpha values can be set.
    source.SetAlpha();
    source.SetAlpha(0, 0, 10);
    source.SetAlpha(1, 0, 20);
    source.SetAlpha(0, 1, 30);
    source.SetAlpha(1, 1, 40);

    const wxImage target = StretchImage(source, wxSize(6, 3));
    ASSERT_EQ(target.GetWidth(), 6);
    ASSERT_EQ(target.GetHeight(), 3);
    // Columns 0-2 from source column 0, 3-5 from column 1; row 0 from row 0, rows 1 and 2 from
    // row 1 (halfway rounds up).
    const int expectedRed[3][6] = {
        {255, 255, 255, 0, 0, 0},
        {0, 0, 0, 255, 255, 255},
        {0, 0, 0, 255, 255, 255},
    };
    // Red is equal in diagonally opposite source pixels; the four different alphas tell which
    // pixel was really taken.
    const int expectedAlpha[3][6] = {
        {10, 10, 10, 20, 20, 20},
        {30, 30, 30, 40, 40, 40},
        {30, 30, 30, 40, 40, 40},
    };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(target.GetRed(x, y), expectedRed[y][x]) << x << ", " << y;
            EXPECT_EQ(target.GetAlpha(x, y), expectedAlpha[y][x]) << x << ", " << y;
        }
    }
}

TEST(StretchImageTest, EmptySizeOrSourceGivesInvalidImage) {
    // One zero side is enough to make the result invalid.
    EXPECT_FALSE(StretchImage(wxImage(), wxSize(5, 5)).IsOk());
    EXPECT_FALSE(StretchImage(wxImage(4, 4), wxSize(0, 5)).IsOk());
}

}  // namespace
}  // namespace kelvane
