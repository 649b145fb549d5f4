#pragma once

#include <wx/colour.h>
#include <wx/control.h>

#include "skin/key_hook_route.h"
#include "skin/skin_button_state.h"

namespace kelvane {

// The push button of every dialog: paints one of three faces stretched over its whole area
// with its caption centred on top, and lights up while the pointer is over it. A click, with
// the mouse or with Space while it has the focus, sends wxEVT_BUTTON with the button's ID to
// the parent, like a wxButton.
//
// While the pointer is over the button it holds the mouse capture, so the first move away from
// it is seen even when the pointer lands on another window.
// Captions and labels on the skin, whatever the desktop's theme.
inline wxColour SkinTextColour() {
    return *wxBLACK;
}

class CSkinButton : public wxControl {
  public:
    CSkinButton(wxWindow* parent, wxWindowID id, const wxString& label,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CSkinButton() override;

    bool Enable(bool enable = true) override;
    // Tab and Shift+Tab: the focus comes with its mark.
    void SetFocusFromKbd() override;

    // The face the button shows.
    SkinButtonState::Face GetFace() const { return m_state.GetState(); }
    bool HoldsHoverCapture() const { return m_state.IsCaptured(); }
    bool ShowsFocusMark() const { return m_bFocusMark; }

  protected:
    wxSize DoGetBestClientSize() const override;
    // The skin's own face, caption colour and font stand in for the theme's: a GTK control
    // asks the theme for its defaults at every paint, which costs more than the face.
    wxVisualAttributes GetDefaultAttributes() const override;

  private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnOtherButtonDown(wxMouseEvent& event);
    // Hands a press outside the button (of any mouse button), which came only because the
    // button held the mouse, to the window under the pointer, and lets the mouse go.
    void ForwardPress(const wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);

    bool IsInside(const wxPoint& clientPoint) const;
    bool IsPointerInside() const;
    void Apply(const SkinButtonState::Effects& effects);
    void Click();

    SkinButtonState m_state;
    KeyHookRoute m_keyHookRoute;   // the hover capture must not take Enter and Esc from the dialog
    bool m_bPressed = false;       // the left button went down here and is not yet released
    bool m_bSpacePressed = false;  // Space went down here and is not yet released
    // The keyboard moved the focus here: a dotted rectangle inside the face shows it, as on
    // classic dialog buttons, until the focus goes. A focus given by a click shows none.
    bool m_bFocusMark = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace kelvane
