// The GUI tests' entry point: wx is started once per process, behind guards that keep any
// modal box from waiting for a user who is not there.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>

#include "tests/app/gui_test_support.h"
#include "tests/app/main_window_shot.h"

namespace {

// A whole process that runs this long is hung on something no test can end.
constexpr unsigned kProcessLimitSeconds = 120;

class GuiTestApp : public wxApp {
  public:
    bool OnInit() override {
        std::setlocale(LC_ALL, "");
        SetAppName("Kelvane");
        SetAppDisplayName("Kelvane");
        return true;
    }
};

// wx's own handler would show a modal box.
void FailOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << function.utf8_string() << ": " << condition.utf8_string() << " "
        << message.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const bool shot = argc == 4 && std::strcmp(argv[1], "--main-window-shot") == 0;
    if (!shot && GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    ::alarm(kProcessLimitSeconds);

    wxApp::SetInstance(new GuiTestApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    std::unique_ptr<wxModalDialogHook> guard = kelvane::test::InstallModalGuard();

    const int status = shot ? kelvane::test::TakeMainWindowShot(argv[2], argv[3]) : RUN_ALL_TESTS();
    guard.reset();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
