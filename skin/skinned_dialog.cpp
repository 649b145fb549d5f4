#include "skin/skinned_dialog.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "skin/dialog_units.h"
#include "skin/label_background.h"
#include "skin/local_text.h"
#include "skin/notify_label.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"
#include "skin/utf8_text.h"

namespace kelvane {

wxBEGIN_EVENT_TABLE(CSkinnedDialog, wxDialog)
    EVT_ERASE_BACKGROUND(CSkinnedDialog::OnEraseBkgnd)
    EVT_CLOSE(CSkinnedDialog::OnClose)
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
    std::vector<std::pair<wxWindow*, wxRect>> made;  // each control with its template rectangle
    for (const TemplateControl& control : m_layout.m_controls) {
        if (wxWindow* window = CreateControl(control)) {
            made.emplace_back(window, DialogUnitsToPixels(*this, control.m_nX, control.m_nY,
                                                          control.m_nWidth, control.m_nHeight));
        }
    }
    MoveClearOfLabels(made);
    m_skin.SetUp();
    ShowGradientThroughLabels(*this, m_skin.StretchedTo(GetClientSize()));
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
            // A single line is widened to its text: a CJK font of the usual width overruns
            // some of the template's boxes.
            label->SetSize(FitLabelRect(*label, rect, control.m_kind != ControlKind::Paragraph));
            return label;
        }
        case ControlKind::Picture: {
            // At its own size, its bottom-right corner on that of its template rectangle.
            const wxBitmap picture = LoadPictureBitmap(control.m_nPicture);
            const wxPoint pos(rect.GetRight() + 1 - picture.GetWidth(),
                              rect.GetBottom() + 1 - picture.GetHeight());
            return new wxStaticBitmap(this, control.m_nId, picture, pos, picture.GetSize());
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
