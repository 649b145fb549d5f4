// Saves the main window after a count as a PNG, for the README; given two more paths, also the
// help and About boxes as its buttons open them. From the repository's root:
//   tests/with_display.sh build/tests/main_window_shot core docs/main-window.png
//   tests/with_display.sh build/tests/main_window_shot core docs/{main-window,help,about}.png
// The texts follow the locale as the program's do (LC_ALL=C.UTF-8 LANGUAGE=en for English), and
// the theme GTK's (GTK_THEME=Adwaita:dark).
// The folder is picked as C/C++ sources and counted; client areas are read off the screen.
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>

#include "app/resource_ids.h"
#include "app/translations.h"
#include "tests/app/gui_test_support.h"

namespace {

bool SaveClient(wxWindow& window, const char* pngPath) {
    kelvane::test::Settle();
    window.Update();
    const wxRect client(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize());
    const wxImage image = kelvane::test::ScreenReader().Grab(client);
    if (!image.SaveFile(pngPath, wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "main_window_shot: cannot write %s\n", pngPath);
        return false;
    }
    std::printf("%s: %d x %d\n", pngPath, client.GetWidth(), client.GetHeight());
    return true;
}

// Opens a box with its button and saves it before closing it; an empty path saves nothing.
bool SaveBox(kelvane::test::DialogRig& rig, int button, const char* pngPath) {
    if (pngPath == nullptr) {
        return true;
    }
    bool saved = false;
    const kelvane::test::RunNextModal run([&](wxDialog& box) {
        // Away from the buttons and links, so none of them lights up.
        kelvane::test::MovePointer(box, wxPoint(2, box.GetClientSize().y - 2));
        saved = SaveClient(box, pngPath);
        box.Close();
    });
    rig.Click(button);
    return saved;
}

int TakeShots(const char* folder, const char* mainPng, const char* helpPng, const char* aboutPng) {
    kelvane::test::DialogRig rig;
    rig.m_picker.m_nextFolder = folder;
    rig.Click(kelvane::IDC_SELECT_FOLDER);
    rig.Click(kelvane::IDC_COUNT);
    if (!SaveClient(rig.m_dlg, mainPng)) {
        return 1;
    }
    std::printf("%lld files listed\n", static_cast<long long>(rig.m_dlg.GetFileList().GetSize()));
    return SaveBox(rig, kelvane::IDC_HELP, helpPng) && SaveBox(rig, kelvane::IDC_ABOUT, aboutPng)
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: main_window_shot FOLDER MAIN_PNG [HELP_PNG ABOUT_PNG]\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "main_window_shot: no display\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    kelvane::UseCatalog(kelvane::CatalogLanguage());
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    const int status =
        TakeShots(argv[1], argv[2], argc == 5 ? argv[3] : nullptr, argc == 5 ? argv[4] : nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
