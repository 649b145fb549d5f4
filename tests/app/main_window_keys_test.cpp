// Enter and Esc end the program in every state outside a count run, whatever modal dialog
// came and went before: through the real toolkit, keys and clicks sent to the X server.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/uiaction.h>

#include <functional>

#include "app/resource_ids.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;

// What opens before the key: a pick shows GTK's own chooser, which Esc cancels.
enum class Before { Nothing, PointerOnButton, FileDialog, FolderDialog, SaveDialog, HelpBox };

struct KeyCase {
    const char* m_name;
    Before m_before;
    int m_nKey;
};

// Cancels the modal dialog that opens next by Esc, as a user would: the window manager gives
// it the keyboard, and the pointer stays where it was.
void EscapeFromNextModal(const std::function<void()>& open) {
    const test::RunNextModal run([](wxDialog& dialog) {
        test::Settle();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        test::Settle();
        if (dialog.IsModal()) {
            ADD_FAILURE() << "Esc left the dialog open";
            dialog.EndModal(wxID_CANCEL);
        }
    });
    open();
    EXPECT_TRUE(run.HasRun());
}

void ClickButton(const wxWindow& button) {
    test::JumpAndClick(button.GetScreenRect().GetPosition() + button.GetSize() / 2);
}

TEST(MainWindowKeys, EnterAndEscEndItAfterAnyDialog) {
    KELVANE_REQUIRE_DISPLAY();
    const test::WindowManager manager;
    if (!manager.Running()) {
        GTEST_SKIP() << "no window manager";
    }
    const KeyCase cases[] = {
        {"fresh start, Esc", Before::Nothing, WXK_ESCAPE},
        {"fresh start, Enter", Before::Nothing, WXK_RETURN},
        {"the pointer on a button, Enter", Before::PointerOnButton, WXK_RETURN},
        {"the pointer on a button, Esc", Before::PointerOnButton, WXK_ESCAPE},
        {"after the file dialog, Enter", Before::FileDialog, WXK_RETURN},
        {"after the file dialog, Esc", Before::FileDialog, WXK_ESCAPE},
        {"after the folder dialog, Esc", Before::FolderDialog, WXK_ESCAPE},
        {"after the save dialog, Enter", Before::SaveDialog, WXK_RETURN},
        {"after the help box, Enter", Before::HelpBox, WXK_RETURN},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        DialogRig rig;
        wxDialog& main = rig.m_dlg;
        // The chooser is left by Esc, but the pick goes on as a confirmed one would.
        const test::TempFolder tree;
        const std::string file = tree.Write("a.c", "int a;\n");
        rig.m_picker.m_nextFiles = FilePick{{file}, wxString::FromUTF8(tree.Path())};
        rig.m_picker.m_nextFolder = tree.Path();
        rig.m_picker.m_onPick = [&] {
            if (row.m_before == Before::FolderDialog) {
                wxDirDialog chooser(&main, "pick");
                EscapeFromNextModal([&] { chooser.ShowModal(); });
            } else {
                wxFileDialog chooser(&main, "pick", "", "", "*.c",
                                     row.m_before == Before::SaveDialog ? wxFD_SAVE : 0);
                EscapeFromNextModal([&] { chooser.ShowModal(); });
            }
        };
        // Modal, as the program runs it: the boxes and choosers open over a modal window.
        main.Hide();
        const test::AllowModal allow(main);
        bool ended = false;
        test::RunModal(main, [&] {
            test::Settle();
            switch (row.m_before) {
                case Before::Nothing:
                    break;
                case Before::PointerOnButton:
                    test::MovePointer(*main.FindWindow(IDC_COUNT), wxPoint(10, 8));
                    break;
                case Before::FileDialog:
                    ClickButton(*main.FindWindow(IDC_SELECT_FILES));
                    break;
                case Before::FolderDialog:
                    ClickButton(*main.FindWindow(IDC_SELECT_FOLDER));
                    break;
                case Before::SaveDialog: {
                    // The context menu's command, as its item sends it.
                    wxCommandEvent command(wxEVT_MENU, IDC_EXPORT_CSV);
                    main.FindWindow(IDC_RESULT_LIST)->SetFocus();
                    test::Settle();
                    main.GetEventHandler()->ProcessEvent(command);
                    break;
                }
                case Before::HelpBox:
                    EscapeFromNextModal([&] { ClickButton(*main.FindWindow(IDC_HELP)); });
                    break;
            }
            test::Settle();
            wxUIActionSimulator keys;
            keys.KeyDown(row.m_nKey);
            keys.KeyUp(row.m_nKey);
            test::Settle();
            ended = !main.IsModal();
            if (!ended) {
                main.EndModal(wxID_ABORT);
            }
        });
        EXPECT_TRUE(ended) << "the key did not end the main window";
    }
}

}  // namespace
}  // namespace kelvane
