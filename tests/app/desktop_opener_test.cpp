// A double click opens the row's file through the desktop's opener; when no application can be
// started the program says so in a box, and it never runs an opener from the current folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/resource_ids.h"
#include "app/ui_text.h"
#include "res/string_table.h"
#include "skin/link_opener.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;
using test::TempFolder;

// What the stand-in opener does once it has written down its arguments.
enum class Opener { Missing, Fails, Opens, InCurrentFolderOnly };

struct OpenerCase {
    const char* m_name;
    Opener m_opener;
    bool m_bBoxShown;
    bool m_bOpenerRuns;
};

// Keeps PATH and the current folder as they were.
class SavedPlace {
  public:
    SavedPlace() : m_strPath(std::getenv("PATH")), m_folder(std::filesystem::current_path()) {}
    ~SavedPlace() {
        ::setenv("PATH", m_strPath.c_str(), 1);
        std::filesystem::current_path(m_folder);
    }

  private:
    std::string m_strPath;
    std::filesystem::path m_folder;
};

// A script that writes its argument count and arguments, one a line, to `record`.
void WriteOpener(const TempFolder& folder, const std::string& record, int status) {
    std::ostringstream script;
    script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << record
           << "'\nexit " << status << "\n";
    const std::string path = folder.Write("bin/xdg-open", script.str());
    ::chmod(path.c_str(), 0755);
}

// Handles events until `condition` holds or five seconds have passed.
bool PumpUntil(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return true;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DesktopOpener, ADoubleClickOpensOrSaysWhyNot) {
    KELVANE_REQUIRE_DISPLAY();
    const OpenerCase cases[] = {
        {"no opener on PATH", Opener::Missing, true, false},
        {"the opener finds no application", Opener::Fails, true, true},
        {"the opener opens it", Opener::Opens, false, true},
        {"an opener only in the current folder", Opener::InCurrentFolderOnly, true, false},
    };
    for (const OpenerCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        const SavedPlace saved;
        TempFolder tools;
        TempFolder tree;
        const std::string record = tools.Path() + "/record";
        const std::string file = tree.Write("my notes.c", "x;\n");
        switch (row.m_opener) {
            case Opener::Missing:
                tools.Write("bin/.keep", "");
                ::setenv("PATH", (tools.Path() + "/bin").c_str(), 1);
                break;
            case Opener::Fails:
            case Opener::Opens:
                WriteOpener(tools, record, row.m_opener == Opener::Fails ? 3 : 0);
                ::setenv("PATH", (tools.Path() + "/bin").c_str(), 1);
                break;
            case Opener::InCurrentFolderOnly:
                WriteOpener(tools, record, 0);
                std::filesystem::current_path(tools.Path() + "/bin");
                ::setenv("PATH", ":.:bin", 1);
                break;
        }
        DialogRig* pRig = nullptr;
        DesktopLinkOpener reporting([&pRig] { pRig->m_dlg.ReportNoOpener(); });
        DialogRig rig(nullptr, &reporting);
        pRig = &rig;
        rig.m_picker.m_nextFiles = FilePick{{file}, wxString::FromUTF8(tree.Path())};
        rig.Click(IDC_SELECT_FILES);

        auto* list = wxDynamicCast(rig.m_dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(0, rect));
        test::MovePointer(*list, wxPoint(rect.x + 20, rect.y + rect.height / 2));
        wxUIActionSimulator().MouseDblClick();
        test::Settle();

        const auto boxShown = [&] { return !rig.m_reporter.m_messages.empty(); };
        const auto openerRan = [&] { return std::filesystem::exists(record); };
        if (row.m_bBoxShown) {
            EXPECT_TRUE(PumpUntil(boxShown));
        } else {
            EXPECT_TRUE(PumpUntil(openerRan));
            // Long enough for the opener to end and any word of it to come.
            PumpUntil([] { return false; });
            EXPECT_FALSE(boxShown());
        }
        if (boxShown()) {
            EXPECT_EQ(rig.m_reporter.m_messages.front().first, &rig.m_dlg);
            EXPECT_EQ(rig.m_reporter.m_messages.front().second, UiText(res::IDS_NO_OPENER));
            EXPECT_EQ(rig.m_reporter.m_messages.size(), 1u);
        }
        EXPECT_EQ(openerRan(), row.m_bOpenerRuns);
        if (row.m_bOpenerRuns) {
            EXPECT_EQ(ReadAll(record), "1\n" + file + "\n") << "the path is one argument";
        }
    }
}

}  // namespace
}  // namespace kelvane
