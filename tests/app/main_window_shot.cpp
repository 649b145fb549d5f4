// Saves the main window after a count as a PNG, for the README:
//   tests/with_display.sh build/tests/main_window_shot core docs/main-window.png
// The folder is picked as C/C++ sources and counted; the client area is read off the screen.
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>

#include "app/resource_ids.h"
#include "tests/app/gui_test_support.h"

namespace {

int TakeShot(const char* folder, const char* pngPath) {
    kelvane::test::DialogRig rig;
    rig.m_picker.m_nextFolder = folder;
    rig.Click(kelvane::IDC_SELECT_FOLDER);
    rig.Click(kelvane::IDC_COUNT);
    kelvane::test::Settle();
    rig.m_dlg.Update();
    const wxRect client(rig.m_dlg.ClientToScreen(wxPoint(0, 0)), rig.m_dlg.GetClientSize());
    const wxImage image = kelvane::test::ScreenReader().Grab(client);
    if (!image.SaveFile(pngPath, wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "main_window_shot: cannot write %s\n", pngPath);
        return 1;
    }
    std::printf("%s: %d x %d, %lld files listed\n", pngPath, client.GetWidth(), client.GetHeight(),
                static_cast<long long>(rig.m_dlg.GetFileList().GetSize()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: main_window_shot FOLDER PNG\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "main_window_shot: no display\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    const int status = TakeShot(argv[1], argv[2]);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
