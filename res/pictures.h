#pragma once

// windows.h, which the toolkit's MSW headers bring in, names a system cursor IDC_HAND; the
// program's own resource takes the name.
#undef IDC_HAND

#include <span>

namespace kelvane::res {

// Picture IDs: bitmaps, the cursor and the icon the program carries.
enum PictureId : int {
    IDR_MAINFRAME = 128,    // application icon, one image a size (kIconSizes)
    IDB_ABOUT = 137,        // About box picture, 32 x 22
    IDC_HAND = 210,         // pointing-hand cursor, 32 x 32, hot spot kHandHotSpot
    IDB_BACKGROUND = 220,   // dialog background gradient, 500 x 400
    IDB_FACE_NORMAL = 222,  // button faces, 60 x 20 each
    IDB_FACE_HOVER = 223,
    IDB_FACE_DISABLED = 224,
};

struct HotSpot {
    int m_nX = 0;
    int m_nY = 0;
};

// The finger tip of IDC_HAND.
inline constexpr HotSpot kHandHotSpot{12, 1};

// Widths of the images of IDR_MAINFRAME, largest first: the window and task bar pick theirs,
// and the desktop entry and the Windows icon file carry them all.
inline constexpr int kIconSizes[] = {256, 128, 64, 48, 32, 16};

// The PNG bytes of a picture, embedded in the program; for IDR_MAINFRAME `size` picks the image
// (0 is 32, the icon's size in the original template). Empty for an ID or size the program does not
// carry.
std::span<const unsigned char> LoadPicture(int id, int size = 0);

}  // namespace kelvane::res
