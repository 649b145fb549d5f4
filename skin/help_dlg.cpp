#include "skin/help_dlg.h"

#include <wx/stattext.h>

#include <string_view>

#include "skin/dialog_ids.h"
#include "skin/dialog_units.h"
#include "skin/skin_button.h"

namespace kelvane {
namespace {

struct LabelTemplate {
    std::string_view m_strText;  // UTF-8
    int m_nX, m_nY, m_nWidth, m_nHeight;
    bool m_bSingleLine;  // a heading: one line, centred vertically
};

constexpr int kDialogWidth = 193;
constexpr int kDialogHeight = 171;
constexpr std::string_view kCaption = "帮助";
constexpr std::string_view kOkCaption = "确 定";
constexpr int kOkX = 78, kOkY = 150, kOkWidth = 38, kOkHeight = 14;

// Template order, after the OK button.
constexpr LabelTemplate kLabels[] = {
    {"目前支持三种类型的工程，在后期版本中将增加对HTML/JSP、HTML/ASP类工程的支持。", 20, 22, 160,
     18, false},
    {"1：选择程序语言", 8, 8, 66, 11, true},
    {"2：选择程序文件", 8, 43, 66, 11, true},
    {"通过文件选择按扭，可以选择一个或多个文件；通过目录选择按扭，可以选择该目录及其子目录下的所"
     "有程序文件。",
     20, 57, 160, 26, false},
    {"3：行数统计", 8, 86, 66, 11, true},
    {"行数统计的结果以行（S）为单位。", 20, 100, 160, 11, false},
    {"4：用户反馈", 7, 114, 66, 11, true},
    {"您在使用的过程中，如果发现问题，欢迎与作者联系。", 20, 128, 160, 18, false},
};

wxString FromUtf8(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}

}  // namespace

wxBEGIN_EVENT_TABLE(CHelpDlg, wxDialog)
    EVT_ERASE_BACKGROUND(CHelpDlg::OnEraseBkgnd)
    EVT_BUTTON(IDC_OK, CHelpDlg::OnOkButton)
    EVT_CLOSE(CHelpDlg::OnClose)
    EVT_CHAR_HOOK(CHelpDlg::OnCharHook)
wxEND_EVENT_TABLE()

CHelpDlg::CHelpDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, FromUtf8(kCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    SetFont(MakeDialogFont());
    SetClientSize(DialogUnitsToPixels(*this, 0, 0, kDialogWidth, kDialogHeight).GetSize());

    const wxRect ok = DialogUnitsToPixels(*this, kOkX, kOkY, kOkWidth, kOkHeight);
    m_btnOK = new CSkinButton(this, IDC_OK, FromUtf8(kOkCaption), ok.GetPosition(), ok.GetSize());
    for (const LabelTemplate& label : kLabels) {
        const wxRect rect =
            DialogUnitsToPixels(*this, label.m_nX, label.m_nY, label.m_nWidth, label.m_nHeight);
        auto* text = new wxStaticText(this, wxID_ANY, FromUtf8(label.m_strText), rect.GetPosition(),
                                      rect.GetSize(), wxST_NO_AUTORESIZE);
        text->SetSize(FitLabelRect(*text, rect, label.m_bSingleLine));
    }

    m_skin.SetUp();
    CentreOnParent();
}

void CHelpDlg::OnEraseBkgnd(wxEraseEvent& event) {
    if (!m_skin.Paint(*event.GetDC(), GetClientSize())) {
        event.Skip();
    }
}

void CHelpDlg::OnOkButton(wxCommandEvent&) {
    CloseDialog();
}

void CHelpDlg::OnClose(wxCloseEvent&) {
    CloseDialog();
}

void CHelpDlg::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case WXK_SPACE:
            CloseDialog();
            return;
        default:
            event.Skip();
    }
}

void CHelpDlg::CloseDialog() {
    EndDialog(wxID_OK);
    m_skin.Release();
}

}  // namespace kelvane
