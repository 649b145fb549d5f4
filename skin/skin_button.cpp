#include "skin/skin_button.h"

#include <wx/dcclient.h>
#include <wx/utils.h>

#include "res/pictures.h"
#include "skin/keyboard_focus.h"
#include "skin/pixel_scale.h"
#include "skin/repeated_press.h"
#include "skin/skin_pictures.h"
#include "skin/stretch_image.h"

namespace kelvane {
namespace {

int FaceBitmapId(SkinButtonState::Face face) {
    switch (face) {
        case SkinButtonState::kDisabled:
            return res::IDB_FACE_DISABLED;
        case SkinButtonState::kHover:
            return res::IDB_FACE_HOVER;
        case SkinButtonState::kNormal:
            break;
    }
    return res::IDB_FACE_NORMAL;
}

// Every other pixel of a rectangle kFocusInset pixels (at 96 DPI) inside the frame, in the
// caption's colour, as classic dialog controls draw their focus. Filled one-pixel squares, not
// a dotted pen: their pixels are exact under any antialiasing.
constexpr int kFocusInset = 3;

void DrawFocusMark(wxDC& dc, const wxSize& size, int inset) {
    const int left = inset;
    const int top = inset;
    const int right = size.x - 1 - inset;
    const int bottom = size.y - 1 - inset;
    if (right <= left || bottom <= top) {
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SkinTextColour()));
    for (int x = left; x <= right; x += 2) {
        dc.DrawRectangle(x, top, 1, 1);
        dc.DrawRectangle(x, bottom, 1, 1);
    }
    for (int y = top; y <= bottom; y += 2) {
        dc.DrawRectangle(left, y, 1, 1);
        dc.DrawRectangle(right, y, 1, 1);
    }
}

}  // namespace

wxBEGIN_EVENT_TABLE(CSkinButton, wxControl)
    EVT_PAINT(CSkinButton::OnPaint)
    EVT_MOTION(CSkinButton::OnMouseMove)
    EVT_LEAVE_WINDOW(CSkinButton::OnLeaveWindow)
    EVT_LEFT_DOWN(CSkinButton::OnLButtonDown)
    EVT_LEFT_DCLICK(CSkinButton::OnLButtonDown)
    EVT_LEFT_UP(CSkinButton::OnLButtonUp)
    EVT_RIGHT_DOWN(CSkinButton::OnOtherButtonDown)
    EVT_MIDDLE_DOWN(CSkinButton::OnOtherButtonDown)
    EVT_MOUSE_CAPTURE_LOST(CSkinButton::OnCaptureLost)
    EVT_KEY_DOWN(CSkinButton::OnKeyDown)
    EVT_KEY_UP(CSkinButton::OnKeyUp)
    EVT_SET_FOCUS(CSkinButton::OnFocusChange)
    EVT_KILL_FOCUS(CSkinButton::OnFocusChange)
wxEND_EVENT_TABLE()

CSkinButton::CSkinButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                         const wxSize& size) {
    // The face covers the whole window, so the toolkit has nothing to erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_NONE);
    // The caption is written in the text colour of a fresh Windows drawing surface, black, as
    // the faces are the skin's own pictures: a theme's colour (white on a dark one) would not
    // read on them.
    SetForegroundColour(SkinTextColour());
    SetLabel(label);
    SetInitialSize(size);
}

CSkinButton::~CSkinButton() {
    if (HasCapture()) {
        ReleaseMouse();
    }
}

bool CSkinButton::Enable(bool enable) {
    if (!enable && HasCapture()) {
        ReleaseMouse();
    }
    m_bPressed = false;
    m_bSpacePressed = false;
    return wxControl::Enable(enable);
}

void CSkinButton::SetFocusFromKbd() {
    m_bFocusMark = true;
    wxControl::SetFocusFromKbd();
    Refresh();
}

wxSize CSkinButton::DoGetBestClientSize() const {
    return wxSize(ScalePixels(*this, 60), ScalePixels(*this, 20));
}

wxVisualAttributes CSkinButton::GetDefaultAttributes() const {
    return GetClassDefaultAttributes(GetWindowVariant());
}

void CSkinButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    unsigned itemState = 0;
    // The button's own flag: a parent disabled while a modal dialog runs does not grey it.
    if (!IsThisEnabled()) {
        itemState |= SkinButtonState::kItemDisabled;
    }
    if (HasFocus()) {
        itemState |= SkinButtonState::kItemFocus;
    }
    if (m_bPressed || m_bSpacePressed) {
        itemState |= SkinButtonState::kItemSelected;
    }
    const SkinButtonState::Face faceState = m_state.OnDraw(itemState);

    // Loaded for this one drawing, and stretched without blending, so the one-pixel frame
    // shows on every edge at any button size.
    const wxSize size = GetClientSize();
    const wxImage face = StretchImage(LoadPictureImage(FaceBitmapId(faceState)), size);
    if (face.IsOk()) {
        dc.DrawBitmap(wxBitmap(face), 0, 0);
    }

    const wxString caption = GetLabel();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize extent = dc.GetTextExtent(caption);
    // Signed division truncating toward zero: a caption wider than the button overflows
    // equally on both sides.
    dc.DrawText(caption, (size.x - extent.x) / 2, (size.y - extent.y) / 2);

    if (m_bFocusMark && HasFocus()) {
        DrawFocusMark(dc, size, ScalePixels(*this, kFocusInset));
    }
}

void CSkinButton::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    Apply(m_state.OnMouseMove(IsInside(event.GetPosition())));
}

void CSkinButton::OnLeaveWindow(wxMouseEvent& event) {
    event.Skip();
    // Without the capture (the toolkit took it away) no move outside arrives; the crossing is
    // the last news of the pointer.
    if (!HasCapture()) {
        Apply(m_state.OnMouseMove(IsPointerInside()));
    }
}

void CSkinButton::OnLButtonDown(wxMouseEvent& event) {
    // Only the hover capture brings a press from outside: the pointer jumped to another window
    // and pressed there before the move was handled. The press is that window's.
    if (!IsInside(event.GetPosition())) {
        ForwardPress(event);
        return;
    }
    event.Skip();
    m_bPressed = true;
    if (AcceptsFocusFromKeyboard()) {
        SetFocus();
    }
    if (!HasCapture()) {
        CaptureMouse();
    }
}

void CSkinButton::OnOtherButtonDown(wxMouseEvent& event) {
    // A right press outside, come through the hover capture, is the table's context menu.
    if (!IsInside(event.GetPosition())) {
        ForwardPress(event);
        return;
    }
    event.Skip();
}

void CSkinButton::ForwardPress(const wxMouseEvent& event) {
    const wxPoint screen = ClientToScreen(event.GetPosition());
    m_bPressed = false;
    Apply(m_state.OnMouseMove(false));
    if (HasCapture()) {
        ReleaseMouse();
    }
    wxWindow* target = wxFindWindowAtPoint(screen);
    if (target == nullptr || target == this || RepeatPressUnderPointer(event, screen)) {
        return;
    }
    wxMouseEvent press(event);
    press.SetPosition(target->ScreenToClient(screen));
    press.SetEventObject(target);
    press.SetId(target->GetId());
    target->GetEventHandler()->ProcessEvent(press);
}

void CSkinButton::OnLButtonUp(wxMouseEvent& event) {
    event.Skip();
    // The press ends as a push button's does: its capture goes, and a release over the button
    // is a click, whose handler runs to its end (a modal dialog included) before we go on.
    const bool clicked = m_bPressed && IsInside(event.GetPosition());
    m_bPressed = false;
    if (HasCapture()) {
        ReleaseMouse();
    }
    if (clicked) {
        Click();
    }
    // The click may have ended the dialog; a hidden window must not take the mouse.
    if (!IsShownOnScreen() || !IsEnabled()) {
        m_state.OnCaptureLost();
        return;
    }
    Apply(m_state.OnButtonUp(IsPointerInside()));
}

void CSkinButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_bPressed = false;
    m_state.OnCaptureLost();
}

void CSkinButton::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE) {
        m_bSpacePressed = true;
        return;
    }
    event.Skip();
}

void CSkinButton::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE && m_bSpacePressed) {
        m_bSpacePressed = false;
        Click();
        return;
    }
    event.Skip();
}

void CSkinButton::OnFocusChange(wxFocusEvent& event) {
    event.Skip();
    m_bSpacePressed = false;
    if (event.GetEventType() == wxEVT_KILL_FOCUS) {
        m_bFocusMark = false;
    } else if (HandlingKeyPress()) {
        m_bFocusMark = true;
    }
    Refresh();
}

bool CSkinButton::IsInside(const wxPoint& clientPoint) const {
    return wxRect(GetClientSize()).Contains(clientPoint);
}

bool CSkinButton::IsPointerInside() const {
    return IsInside(ScreenToClient(wxGetMousePosition()));
}

void CSkinButton::Apply(const SkinButtonState::Effects& effects) {
    if (effects.m_bCapture && !HasCapture()) {
        CaptureMouse();
    }
    if (effects.m_bRelease && HasCapture()) {
        ReleaseMouse();
    }
    if (effects.m_bRepaint) {
        Refresh();
        Update();
    }
}

void CSkinButton::Click() {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

}  // namespace kelvane
