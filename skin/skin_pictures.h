#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

namespace kelvane {

// The embedded pictures of res/pictures.h decoded for wx. An ID the program does not carry gives
// an invalid object (IsOk() false), never a message box.
wxImage LoadPictureImage(int id, int size = 0);
wxBitmap LoadPictureBitmap(int id);
// The cursor with its hot spot.
wxCursor LoadPictureCursor(int id);
// Every size of an icon.
wxIconBundle LoadPictureIcons(int id);

}  // namespace kelvane
