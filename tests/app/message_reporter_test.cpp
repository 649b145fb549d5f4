/*
 * Shows one message through BoxMessageReporter while a ModalProbe answers in place of a user, then
 * compares the text, title, owner and style the probe recorded.
 */
#include "app/message_reporter.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>

#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

TEST(BoxMessageReporter, ShowsAnOkOnlyBoxWithoutIconTitledWithTheProgramsName) {
    // A hidden window could not own the box.
    wxDialog owner(nullptr, wxID_ANY, "owner");
    test::ShowAndSettle(owner);
    wxString text, caption;
    wxWindow* parent = nullptr;
    long style = 0;
    int shown = 0;
    const test::ModalProbe probe([&](wxDialog& dialog) {
        ++shown;
        // A dialog of another class leaves the recorded values empty, so the comparisons below
        // fail.
        if (auto* box = wxDynamicCast(&dialog, wxMessageDialog)) {
            text = box->GetMessage();
            caption = box->GetTitle();
            style = box->GetMessageDialogStyle();
            parent = box->GetParent();
        }
        return wxID_OK;
    });
    BoxMessageReporter().ShowMessage(&owner, "Read file error");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, "Read file error");
    EXPECT_EQ(caption, wxTheApp->GetAppDisplayName());
    EXPECT_EQ(parent, &owner);
    // Masked to the button flags, so a Cancel or Yes/No beside OK fails while other style bits
    // pass.
    EXPECT_EQ(style & (wxOK | wxCANCEL | wxYES_NO), wxOK);
    EXPECT_EQ(style & wxICON_MASK, wxICON_NONE);
}

}  // namespace
}  // namespace kelvane
