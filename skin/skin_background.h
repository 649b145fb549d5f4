#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

class wxDC;

namespace kelvane {

// The gradient picture behind the help, About and main dialogs. A dialog sets it up once while
// it builds its controls, paints it from its erase handler, and releases it when it closes.
//
// The labels of a dialog are GTK labels without a window of their own, so they write their
// text straight over what the erase handler painted: they need no brush of their own to look
// transparent. Buttons, lists and combo boxes have windows of their own and keep their own
// backgrounds.
class SkinBackground {
  public:
    // Loads bitmap 220.
    void SetUp();
    // Drops the picture; Paint does nothing afterwards.
    void Release();
    bool IsSetUp() const { return m_imgBack.IsOk(); }

    // Paints the whole picture onto (0, 0, size): width and height scaled independently, rows
    // and columns dropped or repeated (no blending), never tiled nor kept in proportion.
    // Returns false when the picture is not set up.
    bool Paint(wxDC& dc, const wxSize& size);

    // The picture as Paint draws it at `size`; an invalid bitmap when not set up.
    const wxBitmap& StretchedTo(const wxSize& size);

  private:
    wxImage m_imgBack;        // bitmap 220 at its own size
    wxBitmap m_bmpStretched;  // m_imgBack scaled to the last size painted, made on demand
};

}  // namespace kelvane
