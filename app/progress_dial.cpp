/*
 * Paints the dial from back to front, each shape over the earlier ones, and on X11 pushes finished
 * drawing out to the server.
 */
#include "app/progress_dial.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/utils.h>

#if defined(__WXGTK__) && defined(__UNIX__)
#include <X11/Xlib.h>
#endif

namespace kelvane {

void PaintProgressDial(wxDC& dc, const DialBox& box, int angle, int hubRadius) {
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawEllipse(box.m_nLeft, box.m_nTop, box.m_nRight - box.m_nLeft, box.m_nBottom - box.m_nTop);

    dc.SetBrush(*wxBLACK_BRUSH);
    // The ellipse takes a corner and a size: radius 3 gives a 6 by 6 box starting 3 left of and
    // above the centre.
    dc.DrawEllipse(box.m_nCenterX - hubRadius, box.m_nCenterY - hubRadius, 2 * hubRadius,
                   2 * hubRadius);
    dc.SetBrush(*wxWHITE_BRUSH);

    for (const DialTick& tick : ComputeDialTicks(box)) {
        dc.DrawLine(tick.m_inner.m_nX, tick.m_inner.m_nY, tick.m_outer.m_nX, tick.m_outer.m_nY);
    }
    const DialPoint hand = ComputeDialHand(box, angle);
    dc.DrawLine(box.m_nCenterX, box.m_nCenterY, hand.m_nX, hand.m_nY);
}

void FlushDisplay() {
#if defined(__WXGTK__) && defined(__UNIX__)
    const wxDisplayInfo display = wxGetDisplayInfo();
    // GTK may also run on Wayland, where the handle is no Xlib Display, so the type is checked
    // before the cast.
    if (display.type == wxDisplayX11 && display.dpy != nullptr) {
        // Sends the buffered requests without waiting for the server to process them, as XSync
        // would.
        XFlush(static_cast<Display*>(display.dpy));
    }
#endif
    // Elsewhere (Windows GDI) a client DC's drawing reaches the screen without help.
}

}  // namespace kelvane
