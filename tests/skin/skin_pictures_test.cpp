/*
 * Loads skin pictures through LoadPictureImage or res::LoadPicture and holds them to fixed
 * expectations: sizes, single pixels, whole rows, or two bytes of the PNG header. Colours take one
 * path: PixelAt reads a pixel into an Rgb, Hex unpacks an expected constant, and ToHex turns
 * either into #RRGGBB text, so that a mismatch prints as a colour. Distance serves the two checks
 * where a rounding step is allowed. The tests load their own pictures and share no changing state,
 * so their order does not matter.
 */
#include "skin/skin_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "res/pictures.h"

namespace kelvane {
namespace {

struct Rgb {
    int m_nRed, m_nGreen, m_nBlue;
};

// Red sits in the highest of the three bytes: 0x2D8EF8 gives 45, 142, 248. Bits above the low 24
// are dropped.
Rgb Hex(unsigned value) {
    return {static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
            static_cast<int>(value & 0xFF)};
}

std::string ToHex(const Rgb& c) {
    // Room for '#', six digits and the terminating null, no more: a channel above 255 would need a
    // third digit and snprintf would cut the text.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.m_nRed, c.m_nGreen, c.m_nBlue);
    return text;
}

Rgb PixelAt(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// Largest difference of one channel.
int Distance(const Rgb& a, const Rgb& b) {
    // The worst channel decides, so a limit of 1 lets every channel be off by one but none by two.
    return std::max({std::abs(a.m_nRed - b.m_nRed), std::abs(a.m_nGreen - b.m_nGreen),
                     std::abs(a.m_nBlue - b.m_nBlue)});
}

// m_nVariant is the second argument of the load. For IDR_MAINFRAME it is the edge length in
// pixels, and 0 gives the same 32 x 32 as asking for 32.
struct Size {
    int m_nId;
    int m_nVariant;
    int m_nWidth, m_nHeight;
};

TEST(SkinPicturesTest, EveryPictureHasItsSize) {
    const Size kSizes[] = {
        {res::IDB_BACKGROUND, 0, 500, 400},  {res::IDB_FACE_NORMAL, 0, 60, 20},
        {res::IDB_FACE_HOVER, 0, 60, 20},    {res::IDB_FACE_DISABLED, 0, 60, 20},
        {res::IDB_ABOUT, 0, 32, 22},         {res::IDC_HAND, 0, 32, 32},
        {res::IDR_MAINFRAME, 0, 32, 32},     {res::IDR_MAINFRAME, 256, 256, 256},
        {res::IDR_MAINFRAME, 128, 128, 128}, {res::IDR_MAINFRAME, 64, 64, 64},
        {res::IDR_MAINFRAME, 48, 48, 48},    {res::IDR_MAINFRAME, 32, 32, 32},
        {res::IDR_MAINFRAME, 16, 16, 16},
    };
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.m_nId);
        const wxImage image = LoadPictureImage(size.m_nId, size.m_nVariant);
        // A picture that fails to load ends the test here, as its size would mean nothing; a wrong
        // size is recorded and the loop goes on.
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), size.m_nWidth);
        EXPECT_EQ(image.GetHeight(), size.m_nHeight);
    }
}

TEST(SkinPicturesTest, UnknownPictureIsEmpty) {
    EXPECT_TRUE(res::LoadPicture(221).empty());
    // A known id with a variant it does not have is empty too. For the icon, 24 lies between two
    // existing sizes and 512 above the largest: neither falls back to a neighbour.
    EXPECT_TRUE(res::LoadPicture(res::IDB_BACKGROUND, 16).empty());
    EXPECT_TRUE(res::LoadPicture(res::IDR_MAINFRAME, 24).empty());
    EXPECT_TRUE(res::LoadPicture(res::IDR_MAINFRAME, 512).empty());
    EXPECT_FALSE(LoadPictureImage(221).IsOk());
}

TEST(SkinPicturesTest, BackgroundRowsAreUniformWithTheStatedColours) {
    const wxImage image = LoadPictureImage(res::IDB_BACKGROUND);
    ASSERT_TRUE(image.IsOk());
    struct Row {
        int m_nY;
        unsigned m_nColour;
    };
    const Row kRows[] = {
        {0, 0x2D8EF8},   {28, 0x88C5FC},  {56, 0xCDEEFF},  {128, 0xCDEEFF},
        {200, 0xCDEEFF}, {300, 0xA8D9FE}, {399, 0x78BBFB},
    };
    for (const Row& row : kRows) {
        // Both outer columns and one in the middle stand for the whole row.
        for (const int x : {0, 250, 499}) {
            EXPECT_EQ(ToHex(PixelAt(image, x, row.m_nY)), ToHex(Hex(row.m_nColour)))
                << "at " << x << ", " << row.m_nY;
        }
    }
    // Even in between: halfway between two samples is halfway between their colours.
    EXPECT_LE(Distance(PixelAt(image, 0, 14), Hex(0x5BAAFA)), 1);
    // Row 250 lies between the samples at 200 (0xCDEEFF) and 300 (0xA8D9FE). Red is (205 + 168) /
    // 2 = 186.5, written as 0xBB = 187; the limit of 1 accepts rounding either way.
    EXPECT_LE(Distance(PixelAt(image, 0, 250), Hex(0xBBE4FF)), 1);
}

// m_nMiddle is expected at the centre, m_nEdge just inside the black frame.
struct Face {
    int m_nId;
    unsigned m_nMiddle;
    unsigned m_nEdge;
};

TEST(SkinPicturesTest, FacesHaveBlackFrameAndRadialShading) {
    const Face kFaces[] = {
        {res::IDB_FACE_NORMAL, 0xFCFDFF, 0xA5C6FB},
        {res::IDB_FACE_HOVER, 0xF9FAFD, 0x859CF6},
        {res::IDB_FACE_DISABLED, 0xFAECE2, 0xF4CCAF},
    };
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.m_nId);
        const wxImage image = LoadPictureImage(face.m_nId);
        ASSERT_TRUE(image.IsOk());
        for (int x = 0; x < 60; ++x) {
            EXPECT_EQ(ToHex(PixelAt(image, x, 0)), "#000000") << x;
            EXPECT_EQ(ToHex(PixelAt(image, x, 19)), "#000000") << x;
        }
        for (int y = 0; y < 20; ++y) {
            EXPECT_EQ(ToHex(PixelAt(image, 0, y)), "#000000") << y;
            EXPECT_EQ(ToHex(PixelAt(image, 59, y)), "#000000") << y;
        }
        // With 60 x 20 pixels the centre falls between columns 29 and 30 and rows 9 and 10, so two
        // diagonal neighbours of it are checked.
        EXPECT_EQ(ToHex(PixelAt(image, 29, 9)), ToHex(Hex(face.m_nMiddle)));
        EXPECT_EQ(ToHex(PixelAt(image, 30, 10)), ToHex(Hex(face.m_nMiddle)));
        // Next to the frame, in the middle of each side.
        EXPECT_EQ(ToHex(PixelAt(image, 1, 9)), ToHex(Hex(face.m_nEdge)));
        // The mirror image of (1, 9) through the centre: 59 - 1 = 58 and 19 - 9 = 10. Likewise
        // (30, 1) pairs with (29, 18). All four sides share one colour although the face is three
        // times as wide as high.
        EXPECT_EQ(ToHex(PixelAt(image, 58, 10)), ToHex(Hex(face.m_nEdge)));
        EXPECT_EQ(ToHex(PixelAt(image, 30, 1)), ToHex(Hex(face.m_nEdge)));
        EXPECT_EQ(ToHex(PixelAt(image, 29, 18)), ToHex(Hex(face.m_nEdge)));
        // Lightest in the middle: every step outward along the middle row is no lighter.
        for (int x = 30; x < 58; ++x) {
            // x ends at 57, so x + 1 reaches column 58, the last inside the frame; column 59 is
            // black. The channel sum serves as lightness, and equal neighbours pass.
            const Rgb inner = PixelAt(image, x, 10);
            const Rgb outer = PixelAt(image, x + 1, 10);
            EXPECT_GE(inner.m_nRed + inner.m_nGreen + inner.m_nBlue,
                      outer.m_nRed + outer.m_nGreen + outer.m_nBlue)
                << x;
        }
    }
}

// The keypad drawn with characters: F frame #00FF00, b body #008000, W marks #FFFFFF.
constexpr const char* kKeypad[22] = {
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",  //
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbWWWWWWWWWWWWWWbbbbbbbbbbbbbFF",  //
    "FFbWWWWWWWWWWWWWWbbbbbbbbbbbbbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbWWbbWWbbWWbbWWbbWWbbWWbbWWbFF",  //
    "FFbWWbbWWbbWWbbWWbbWWbbWWbbWWbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbWWbbWWbbWWbbWWbbWWbbWWbbWWbFF",  //
    "FFbWWbbWWbbWWbbWWbbWWbbWWbbWWbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbWWbbWWbbWWbbWWbbWWbbWWWWWWbFF",  //
    "FFbWWbbWWbbWWbbWWbbWWbbWWWWWWbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFbbbbbbbbbbbbbbbbbbbbbbbbbbbbFF",  //
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",  //
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",  //
};

// Any character other than 'F' and 'b' counts as white, so a mistyped letter in kKeypad would
// expect a white pixel.
std::string ExpectedColour(char c) {
    switch (c) {
        case 'F':
            return "#00FF00";
        case 'b':
            return "#008000";
        default:
            return "#FFFFFF";
    }
}

TEST(SkinPicturesTest, AboutPictureIsTheKeypadPixelForPixel) {
    const wxImage image = LoadPictureImage(res::IDB_ABOUT);
    ASSERT_TRUE(image.IsOk());
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The map is indexed row first, the image column first.
            EXPECT_EQ(ToHex(PixelAt(image, x, y)), ExpectedColour(kKeypad[y][x]))
                << "at " << x << ", " << y;
        }
    }
}

TEST(SkinPicturesTest, AboutPictureIsEightBitsWithPalette) {
    // PNG header: bit depth at byte 24, colour type at byte 25 (3: palette).
    const auto bytes = res::LoadPicture(res::IDB_ABOUT);
    // Guards the two reads below: an empty or cut picture ends the test before an index runs past
    // the data.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 3);
}

TEST(SkinPicturesTest, HandCursorTipIsWhiteUnderBlackOutline) {
    const wxImage image = LoadPictureImage(res::IDC_HAND);
    ASSERT_TRUE(image.IsOk());
    ASSERT_TRUE(image.HasAlpha());
    // The hot spot is pinned to the same pixel whose colour is checked next, so moving the tip in
    // the drawing means changing both.
    EXPECT_EQ(res::kHandHotSpot.m_nX, 12);
    EXPECT_EQ(res::kHandHotSpot.m_nY, 1);
    EXPECT_EQ(ToHex(PixelAt(image, 12, 1)), "#FFFFFF");
    EXPECT_EQ(image.GetAlpha(12, 1), 255);
    EXPECT_EQ(ToHex(PixelAt(image, 12, 0)), "#000000");
    EXPECT_EQ(image.GetAlpha(12, 0), 255);
    // The corners are clear.
    EXPECT_EQ(image.GetAlpha(0, 0), 0);
    EXPECT_EQ(image.GetAlpha(31, 31), 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Only pixels that show at all must be black or white; the colour stored under alpha 0
            // is free.
            if (image.GetAlpha(x, y) != 0) {
                const std::string colour = ToHex(PixelAt(image, x, y));
                EXPECT_TRUE(colour == "#000000" || colour == "#FFFFFF") << x << ", " << y;
            }
        }
    }
}

TEST(SkinPicturesTest, IconIsAGreenCalculatorInSixteenColours) {
    for (const int size : res::kIconSizes) {
        SCOPED_TRACE(size);
        const auto bytes = res::LoadPicture(res::IDR_MAINFRAME, size);
        ASSERT_GT(bytes.size(), 26u);
        // Four bits index at most sixteen palette entries.
        EXPECT_EQ(bytes[24], 4);  // four bits a pixel
        EXPECT_EQ(bytes[25], 3);  // palette
        const wxImage image = LoadPictureImage(res::IDR_MAINFRAME, size);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(ToHex(PixelAt(image, 0, 0)), "#00FF00");                            // rim
        EXPECT_EQ(ToHex(PixelAt(image, size - 1, size - 1)), "#00FF00");              // rim
        // Positions are given on a 32-pixel grid and scaled; multiplying first matters, as 12 / 32
        // alone is 0 in integers. Size 16 gives (6, 2), size 256 gives (96, 40).
        EXPECT_EQ(ToHex(PixelAt(image, size * 12 / 32, size * 5 / 32)), "#FFFFFF");   // display bar
        // Steps in from the right edge by a part that grows with the size, to land past the rim:
        // column 13 at size 16, column 238 at size 256.
        EXPECT_EQ(ToHex(PixelAt(image, size - 2 - size / 16, size / 2)), "#008000");  // body
    }
}

}  // namespace
}  // namespace kelvane
