/*
 * Paints the program's icon with drawing calls on a square bitmap, once for each size in the
 * bundle, on a grid of sixteenths of the side.
 */
#include "app/app_icon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>

namespace kelvane {
namespace {

wxIcon DrawCalculator(int size) {
    wxBitmap bitmap(size, size, 24);
    {
        // The inner scope ends the DC before the icon is copied, since a bitmap should not be read
        // while still selected into one.
        wxMemoryDC dc(bitmap);
        // Whole pixels: 2 at size 32, 1 at 16; a size below 16 would give 0 and empty shapes.
        const int unit = size / 16;
        dc.SetPen(wxPen(wxColour(0, 255, 0), unit));
        dc.SetBrush(wxBrush(wxColour(0, 128, 0)));
        dc.DrawRectangle(0, 0, size, size);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(2 * unit, 2 * unit, 9 * unit, 3 * unit);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                dc.DrawRectangle((2 + 4 * column) * unit, (7 + 3 * row) * unit, 3 * unit, 2 * unit);
            }
        }
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

}  // namespace

wxIconBundle LoadAppIcons() {
    wxIconBundle icons;
    icons.AddIcon(DrawCalculator(32));
    icons.AddIcon(DrawCalculator(16));
    return icons;
}

}  // namespace kelvane
