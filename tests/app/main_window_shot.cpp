#include "tests/app/main_window_shot.h"

#include <cstdio>

#include "app/resource_ids.h"
#include "tests/app/gui_test_support.h"

namespace kelvane::test {

int TakeMainWindowShot(const char* folder, const char* pngPath) {
    DialogRig rig;
    rig.m_picker.m_nextFolder = folder;
    rig.Click(IDC_SELECT_FOLDER);
    rig.Click(IDC_COUNT);
    Settle();
    rig.m_dlg.Update();
    const wxRect client(rig.m_dlg.ClientToScreen(wxPoint(0, 0)), rig.m_dlg.GetClientSize());
    const wxImage image = ScreenReader().Grab(client);
    if (!image.SaveFile(pngPath, wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "cannot write %s\n", pngPath);
        return 1;
    }
    std::printf("%s: %d x %d, %lld files listed\n", pngPath, client.GetWidth(), client.GetHeight(),
                static_cast<long long>(rig.m_dlg.GetFileList().GetSize()));
    return 0;
}

}  // namespace kelvane::test
