// Starts the main window as the program does, under whatever display session it is given,
// counts a folder and says what it found. Run by wayland_session_test.sh under a headless
// Wayland compositor:
//   session_probe FOLDER   prints "backend: x11|wayland|other", "files: N", "ticks: N", "shown:
//   yes|no"
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdio>

#include "app/display_backend.h"
#include "app/resource_ids.h"
#include "tests/app/gui_test_support.h"

namespace {

const char* BackendName() {
    switch (wxGetDisplayInfo().type) {
        case wxDisplayX11:
            return "x11";
        case wxDisplayWayland:
            return "wayland";
        default:
            return "other";
    }
}

int Probe(const char* folder) {
    kelvane::test::DialogRig rig;
    long ticks = 0;
    rig.m_pause.m_onPause = [&] { ++ticks; };
    rig.m_picker.m_nextFolder = folder;
    rig.Click(kelvane::IDC_SELECT_FOLDER);
    rig.Click(kelvane::IDC_COUNT);
    std::printf("backend: %s\n", BackendName());
    std::printf("files: %lld\n", static_cast<long long>(rig.m_dlg.GetFileList().GetSize()));
    std::printf("ticks: %ld\n", ticks);
    std::printf("shown: %s\n", rig.m_dlg.IsShownOnScreen() ? "yes" : "no");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: session_probe FOLDER\n");
        return 2;
    }
    // As the program does before its toolkit starts.
    kelvane::PreferX11UnderWayland();
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "session_probe: no display\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int status = Probe(argv[1]);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
