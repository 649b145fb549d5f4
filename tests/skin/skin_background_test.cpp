/*
 * Checks that SkinBackground fills an area of arbitrary size with its whole gradient, and that it
 * paints between SetUp and Release but not outside them. The size tests draw into an off-screen
 * bitmap through PaintAt and compare single pixels near the top, in the flat middle and at the
 * bottom.
 */
#include "skin/skin_background.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <ostream>

#include "tests/skin/wx_test_env.h"

namespace kelvane {
namespace {

using test::PixelHex;

wxImage PaintAt(SkinBackground& background, const wxSize& size) {
    wxBitmap bitmap(size, 24);
    {
        // The inner block ends the DC's life and so deselects the bitmap before it is converted to
        // an image.
        wxMemoryDC dc(bitmap);
        // Red occurs in none of the expected colours, so a sampled pixel that Paint left uncovered
        // shows up as a mismatch.
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        EXPECT_TRUE(background.Paint(dc, size));
    }
    return bitmap.ConvertToImage();
}

struct Area {
    const char* m_szName;
    int m_nWidth, m_nHeight;
};

void PrintTo(const Area& value, std::ostream* os) {
    *os << value.m_szName;
}

class SkinBackgroundTest : public ::testing::TestWithParam<Area> {
  protected:
    void SetUp() override { KELVANE_REQUIRE_DISPLAY(); }
};

TEST_P(SkinBackgroundTest, WholeGradientStretchedToAnyArea) {
    const int width = GetParam().m_nWidth;
    const int height = GetParam().m_nHeight;
    SkinBackground background;
    background.SetUp();
    const wxImage shown = PaintAt(background, wxSize(width, height));
    // The middle sample scales row 128 of a picture 400 rows high. At height 150 it is row 48, and
    // at height 5 it is row 1, which stands for picture rows 80 to 160, still in the flat part.
    for (const int x : {0, width / 2, width - 1}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PixelHex(shown, x, 0), "#2D8EF8");
        // Rows 56 to 200 of the picture are flat.
        EXPECT_EQ(PixelHex(shown, x, height * 128 / 400), "#CDEEFF");
        EXPECT_EQ(PixelHex(shown, x, height - 1), "#78BBFB");
    }
}

const Area kAreas[] = {
    {"OwnSize", 500, 400},       {"Shrunk", 250, 200},     {"TallerThanWide", 300, 600},
    {"WiderThanTall", 900, 150}, {"MainWindow", 509, 540}, {"Tiny", 3, 5},
};

INSTANTIATE_TEST_SUITE_P(Areas, SkinBackgroundTest, ::testing::ValuesIn(kAreas),
                         [](const auto& info) { return std::string(info.param.m_szName); });

TEST(SkinBackgroundLifeTest, PaintsNothingBeforeSetUpAndAfterRelease) {
    // A plain TEST has no fixture to do this, so it comes before the first bitmap.
    KELVANE_REQUIRE_DISPLAY();
    SkinBackground background;
    wxBitmap bitmap(wxSize(10, 10), 24);
    wxMemoryDC dc(bitmap);
    EXPECT_FALSE(background.IsSetUp());
    EXPECT_FALSE(background.Paint(dc, wxSize(10, 10)));
    background.SetUp();
    EXPECT_TRUE(background.IsSetUp());
    EXPECT_TRUE(background.Paint(dc, wxSize(10, 10)));
    background.Release();
    EXPECT_FALSE(background.IsSetUp());
    EXPECT_FALSE(background.Paint(dc, wxSize(10, 10)));
}

}  // namespace
}  // namespace kelvane
