#pragma once

#include <wx/colour.h>
#include <wx/custombgwin.h>
#include <wx/dialog.h>

#include <utility>
#include <vector>

#include "skin/dialog_template.h"
#include "skin/skin_background.h"

namespace kelvane {

// What every dialog of the program shares: built from its template in the dialog font, the
// gradient behind its controls from set-up to close, skin buttons, and labels written straight
// onto the gradient. A subclass makes the window in its constructor, then calls
// CreateControls; the close box ends the modal run with the subclass's close result.
//
// The toolkit's custom-background window lets labels show the gradient where the label has a
// window of its own and asks its parent for a brush (MSW); see label_background.h.
class CSkinnedDialog : public wxCustomBackgroundWindow<wxDialog> {
  public:
    bool IsSkinSetUp() const { return m_skin.IsSetUp(); }

    // Links are pure blue, their text and their underline alike.
    static wxColour LinkColour() { return {0, 0, 255}; }

  protected:
    // The window with the template's caption and client size; `style` adds to the caption bar
    // and close box every dialog has. `closeResult` is what the close box ends the run with.
    CSkinnedDialog(wxWindow* parent, const DialogTemplate& layout, long style, int closeResult);

    // Makes the template's controls in template order (wx's tab order is the order of
    // creation), then sets up the skin.
    void CreateControls();
    // Makes a control of a kind the base does not know; the base makes nothing.
    virtual wxWindow* CreateOwnControl(const TemplateControl& control, const wxRect& rect);
    // Places such a control on `rect`, its template rectangle in pixels; the base gives it
    // that rectangle.
    virtual void PlaceOwnControl(wxWindow& window, const TemplateControl& control,
                                 const wxRect& rect);

    // Ends the modal run with the close result, then drops the skin.
    void CloseDialog();

    // The control with `id` if it is a T, else null.
    template <typename T>
    T* FindControl(int id) const {
        return dynamic_cast<T*>(FindWindow(id));
    }

  private:
    wxWindow* CreateControl(const TemplateControl& control);
    // The window and every control at the template's rectangles in the dialog font's units,
    // the gradient stretched to the new size: at creation, and again when the window moves to
    // a monitor of another DPI and the toolkit has given it the font of that DPI.
    void PlaceControls();
    void PlaceControl(wxWindow& window, const TemplateControl& control, const wxRect& rect);
    void MoveClearOfLabels(const std::vector<std::pair<wxWindow*, wxRect>>& made);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnEraseBkgnd(wxEraseEvent& event);
    void OnClose(wxCloseEvent& event);

    const DialogTemplate& m_layout;  // static data, outlives every dialog
    // Each control made, with its row of the template; the windows are the dialog's children.
    std::vector<std::pair<wxWindow*, const TemplateControl*>> m_made;
    int m_nCloseResult;
    // Set up once every control exists, released at close; until then, and after, the window
    // shows the toolkit's own background.
    SkinBackground m_skin;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace kelvane
