/*
 * Keeps a source picture and one copy stretched to the last size asked for. SetUp loads the
 * source, Paint draws through StretchedTo, which remakes the copy only when it is missing or of
 * another size, and Release drops both.
 */
#include "skin/skin_background.h"

#include <wx/dc.h>

#include "res/pictures.h"
#include "skin/skin_pictures.h"
#include "skin/stretch_image.h"

namespace kelvane {

void SkinBackground::SetUp() {
    m_imgBack = LoadPictureImage(res::IDB_BACKGROUND);
    // StretchedTo compares sizes only, so a copy of an earlier picture would otherwise still be
    // drawn.
    m_bmpStretched = wxBitmap();
}

void SkinBackground::Release() {
    m_bmpStretched = wxBitmap();
    m_imgBack.Destroy();
}

bool SkinBackground::Paint(wxDC& dc, const wxSize& size) {
    if (!m_imgBack.IsOk()) {
        return false;
    }
    if (size.x <= 0 || size.y <= 0) {
        // An empty area counts as painted; false is kept for a missing picture.
        return true;
    }
    dc.DrawBitmap(StretchedTo(size), 0, 0);
    return true;
}

const wxBitmap& SkinBackground::StretchedTo(const wxSize& size) {
    // A dialog keeps its size, so the scaling runs once and every later erase only copies.
    if (m_imgBack.IsOk() && size.x > 0 && size.y > 0 &&
        (!m_bmpStretched.IsOk() || m_bmpStretched.GetSize() != size)) {
        m_bmpStretched = wxBitmap(StretchImage(m_imgBack, size));
    }
    return m_bmpStretched;
}

}  // namespace kelvane
