#include "skin/skinned_dialog.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "skin/dialog_units.h"
#include "skin/label_background.h"
#include "skin/local_text.h"
#include "skin/notify_label.h"
#include "skin/pixel_scale.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"
#include "skin/utf8_text.h"

namespace kelvane {

wxBEGIN_EVENT_TABLE(CSkinnedDialog, wxDialog)
    EVT_ERASE_BACKGROUND(CSkinnedDialog::OnEraseBkgnd)
    EVT_CLOSE(CSkinnedDialog::OnClose)
    EVT_DPI_CHANGED(CSkinnedDialog::OnDpiChanged)
wxEND_EVENT_TABLE()

CSkinnedDialog::CSkinnedDialog(wxWindow* parent, const DialogTemplate& layout, long style,
                               int closeResult)
    : m_layout(layout), m_nCloseResult(closeResult) {
    // Not resizable, no minimise or maximise box.
    Create(parent, wxID_ANY, LocalText(layout.m_strCaption), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | style);
    // Before any child exists, so that they all inherit it and the units follow it.
    SetFont(MakeDialogFont());
    SetClientSize(DialogUnitsToPixels(*this, 0, 0, layout.m_nWidth, layout.m_nHeight).GetSize());
}

void CSkinnedDialog::CreateControls() {
    for (const TemplateControl& control : m_layout.m_controls) {
        if (wxWindow* window = CreateControl(control)) {
            m_made.emplace_back(window, &control);
        }
    }
    m_skin.SetUp();
    PlaceControls();
}

void CSkinnedDialog::PlaceControls() {
    SetClientSize(
        DialogUnitsToPixels(*this, 0, 0, m_layout.m_nWidth, m_layout.m_nHeight).GetSize());
    std::vector<std::pair<wxWindow*, wxRect>> placed;  // each control with its template rectangle
    for (const auto& [window, control] : m_made) {
        const wxRect rect = DialogUnitsToPixels(*this, control->m_nX, control->m_nY,
                                                control->m_nWidth, control->m_nHeight);
        PlaceControl(*window, *control, rect);
        placed.emplace_back(window, rect);
    }
    MoveClearOfLabels(placed);
    ShowGradientThroughLabels(*this, m_skin.StretchedTo(GetClientSize()));
    Refresh();
}

void CSkinnedDialog::PlaceControl(wxWindow& window, const TemplateControl& control,
                                  const wxRect& rect) {
    switch (control.m_kind) {
        case ControlKind::Button:
            window.SetSize(rect);
            return;
        case ControlKind::Label:
        case ControlKind::Paragraph:
        case ControlKind::Link:
            // A single line is widened to its text: a CJK font of the usual width overruns
            // some of the template's boxes.
            window.SetSize(FitLabelRect(window, rect, control.m_kind != ControlKind::Paragraph));
            return;
        case ControlKind::Picture: {
            // At its own size, its bottom-right corner on that of its template rectangle.
            const wxSize picture = window.GetSize();
            window.Move(rect.GetRight() + 1 - picture.x, rect.GetBottom() + 1 - picture.y);
            return;
        }
        case ControlKind::ListView:
        case ControlKind::ComboBox:
            break;
    }
    PlaceOwnControl(window, control, rect);
}

void CSkinnedDialog::PlaceOwnControl(wxWindow& window, const TemplateControl&, const wxRect& rect) {
    window.SetSize(rect);
}

void CSkinnedDialog::OnDpiChanged(wxDPIChangedEvent& event) {
    event.Skip();
    // The units follow the dialog's own font, which the toolkit leaves at the old DPI.
    SetFont(FontAtDpi(GetFont(), event.GetNewDPI().y));
    PlaceControls();
}

// A label widened to its text would run under the control that follows it on its row (the
// main window's prompt under the combo box): that control moves right, keeping the gap the
// template gave the two.
void CSkinnedDialog::MoveClearOfLabels(const std::vector<std::pair<wxWindow*, wxRect>>& made) {
    for (const auto& [label, labelTemplate] : made) {
        const wxRect shown = label->GetRect();
        if (dynamic_cast<wxStaticText*>(label) == nullptr || shown.width <= labelTemplate.width) {
            continue;
        }
        for (const auto& [neighbour, neighbourTemplate] : made) {
            const wxRect at = neighbour->GetRect();
            const int gap = neighbourTemplate.x - labelTemplate.GetRight() - 1;
            const bool sameRow = at.y <= shown.GetBottom() && shown.y <= at.GetBottom();
            if (neighbour == label || !sameRow || gap < 0 || at.x > shown.GetRight() + gap) {
                continue;
            }
            neighbour->Move(shown.GetRight() + 1 + gap, at.y);
        }
    }
}

wxWindow* CSkinnedDialog::CreateOwnControl(const TemplateControl&, const wxRect&) {
    return nullptr;
}

wxWindow* CSkinnedDialog::CreateControl(const TemplateControl& control) {
    const wxRect rect =
        DialogUnitsToPixels(*this, control.m_nX, control.m_nY, control.m_nWidth, control.m_nHeight);
    const wxString text = LocalText(control.m_strText);
    switch (control.m_kind) {
        case ControlKind::Button:
            return new CSkinButton(this, control.m_nId, text, rect.GetPosition(), rect.GetSize());
        case ControlKind::Label:
        case ControlKind::Paragraph:
        case ControlKind::Link: {
            wxStaticText* label = nullptr;
            if (control.m_kind == ControlKind::Link) {
                label =
                    new CNotifyLabel(this, control.m_nId, text, rect.GetPosition(), rect.GetSize());
                label->SetForegroundColour(LinkColour());
            } else {
                label = new wxStaticText(this, control.m_nId, text, rect.GetPosition(),
                                         rect.GetSize(), wxALIGN_LEFT | wxST_NO_AUTORESIZE);
                // On the light gradient, whatever the theme's text colour.
                label->SetForegroundColour(SkinTextColour());
            }
            return label;
        }
        case ControlKind::Picture: {
            const wxBitmap picture = LoadPictureBitmap(control.m_nPicture);
            return new wxStaticBitmap(this, control.m_nId, picture, rect.GetPosition(),
                                      picture.GetSize());
        }
        case ControlKind::ListView:
        case ControlKind::ComboBox:
            break;
    }
    return CreateOwnControl(control, rect);
}

void CSkinnedDialog::CloseDialog() {
    EndDialog(m_nCloseResult);
    m_skin.Release();
}

void CSkinnedDialog::OnEraseBkgnd(wxEraseEvent& event) {
    if (!m_skin.Paint(*event.GetDC(), GetClientSize())) {
        event.Skip();
    }
}

void CSkinnedDialog::OnClose(wxCloseEvent&) {
    CloseDialog();
}

}  // namespace kelvane
