#include "app/counter_app.h"

#include <wx/config.h>
#include <wx/log.h>

#include <clocale>
#include <utility>

#include "app/counter_dlg.h"
#include "app/display_backend.h"
#include "app/file_picker.h"
#include "app/message_reporter.h"
#include "app/settings_store.h"
#include "app/translations.h"
#include "skin/link_opener.h"

namespace kelvane {
namespace {

const wxString kAppName = "Kelvane";

}  // namespace

CCounterApp::CCounterApp(std::vector<std::string> startPaths)
    : m_startPaths(std::move(startPaths)) {}
CCounterApp::~CCounterApp() = default;

bool CCounterApp::Initialize(int& argc, wxChar** argv) {
    PreferX11UnderWayland();
    return wxApp::Initialize(argc, argv);
}

bool CCounterApp::OnInit() {
    // File names come in the environment's encoding; the C library must know which it is.
    std::setlocale(LC_ALL, "");
    // The texts follow the locale as the counter's do, from the same catalogs.
    UseCatalog(CatalogLanguage());
    SetAppName(kAppName);
    SetVendorName(kAppName);
    SetAppDisplayName(kAppName);
    // The toolkit's own complaints (a settings file, a picture, a dialog of GTK's) are not the
    // user's to dismiss: they go to standard error. The program's messages have their reporter.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    m_config = CreateUserConfig(kAppName);
    return true;
}

int CCounterApp::OnRun() {
    DialogFilePicker picker;
    ConfigSettingsStore settings(*m_config);
    BoxMessageReporter reporter;
    SleepTickPause pause;
    // The opener may tell of a failure only once its helper has ended, after the click.
    CCounterDlg* window = nullptr;
    DesktopLinkOpener linkOpener([&window] {
        if (window != nullptr) {
            window->ReportNoOpener();
        }
    });
    CCounterDlg dialog(nullptr, {picker, settings, reporter, pause, linkOpener});
    window = &dialog;
    SetTopWindow(&dialog);
    dialog.ListAtStart(m_startPaths);
    dialog.ShowModal();
    return 0;
}

}  // namespace kelvane
