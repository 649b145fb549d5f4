/*
 * Builds a fixed page of text from a constant table of controls and closes it on a button event or
 * a key. The constructor passes the template to the base, and CreateControls makes the windows
 * from it. Both handlers end in CloseDialog without choosing a result of their own.
 */
#include "skin/help_dlg.h"

#include <array>

#include "skin/dialog_ids.h"
#include "skin/skin_button.h"

namespace kelvane {
namespace {

using enum ControlKind;

// Template order: a heading is one line, centred vertically; a paragraph wraps.
constexpr std::array kHelpControls{
    TemplateControl{IDC_OK, Button, "确 定", 78, 150, 38, 14},
    TemplateControl{-1, Paragraph,
                    "目前支持三种类型的工程，在后期版本中将增加对HTML/JSP、HTML/ASP类工程的支持。",
                    20, 22, 160, 18},
    TemplateControl{-1, Label, "1：选择程序语言", 8, 8, 66, 11},
    TemplateControl{-1, Label, "2：选择程序文件", 8, 43, 66, 11},
    TemplateControl{-1, Paragraph,
                    "通过文件选择按扭，可以选择一个或多个文件；通过目录选择按扭，可以选择该目录及"
                    "其子目录下的所有程序文件。",
                    20, 57, 160, 26},
    TemplateControl{-1, Label, "3：行数统计", 8, 86, 66, 11},
    TemplateControl{-1, Paragraph, "行数统计的结果以行（S）为单位。", 20, 100, 160, 11},
    TemplateControl{-1, Label, "4：用户反馈", 7, 114, 66, 11},
    TemplateControl{-1, Paragraph, "您在使用的过程中，如果发现问题，欢迎与作者联系。", 20, 128, 160,
                    18},
};

constexpr DialogTemplate kHelpTemplate{IDD_HELP_DIALOG, "帮助", 193, 171, kHelpControls};

}  // namespace

wxBEGIN_EVENT_TABLE(CHelpDlg, CSkinnedDialog)
    EVT_BUTTON(IDC_OK, CHelpDlg::OnOkButton)
    EVT_CHAR_HOOK(CHelpDlg::OnCharHook)
wxEND_EVENT_TABLE()

CHelpDlg::CHelpDlg(wxWindow* parent) : CSkinnedDialog(parent, kHelpTemplate, 0, wxID_OK) {
    // Has to run before the lookup below, which can find the button only once it exists.
    CreateControls();
    m_btnOK = FindControl<CSkinButton>(IDC_OK);
    CentreOnParent();
}

void CHelpDlg::OnOkButton(wxCommandEvent&) {
    CloseDialog();
}

// A key handled here goes no further, so Space never reaches CSkinButton::OnKeyDown, which would
// wait for the release to click.
void CHelpDlg::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case WXK_SPACE:
            CloseDialog();
            return;
        default:
            // Without Skip the other keys would stop here, and Tab could not move the focus.
            event.Skip();
    }
}

}  // namespace kelvane
