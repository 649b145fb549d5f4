#include <iostream>

#include "app/command_line.h"
#include "app/counter_app.h"
#include "app/start_paths.h"

wxIMPLEMENT_APP_NO_MAIN(kelvane::CCounterApp);

// The command line is answered before the toolkit starts: --help and --version need no
// display. Its paths are read here, as the system's bytes, before GTK takes its own options
// out of it.
int main(int argc, char** argv) {
    // As CreateUserConfig places the file under the XDG layout.
    constexpr std::string_view kSettingsPlace =
        "$XDG_CONFIG_HOME/Kelvane/Kelvane.conf (~/.config/Kelvane/Kelvane.conf)";
    if (const std::optional<int> answered =
            kelvane::AnswerCommandLine(argc, argv, kSettingsPlace, std::cout, std::cerr)) {
        return *answered;
    }
    wxApp::SetInstance(new kelvane::CCounterApp(kelvane::StartPaths(argc, argv, std::cerr)));
    return wxEntry(argc, argv);
}
