#pragma once

#include <wx/app.h>

#include <string>
#include <vector>

#include "app/settings_store.h"

namespace kelvane {

// The program: one modal main window; the program ends, with status 0, when it closes.
class CCounterApp : public wxApp {
  public:
    // `startPaths`: the files and folders of the command line (PathArguments, made absolute),
    // which the window lists as a drop once it shows.
    explicit CCounterApp(std::vector<std::string> startPaths = {});
    ~CCounterApp() override;

    // Chooses the display backend before the toolkit starts (see display_backend.h).
    bool Initialize(int& argc, wxChar** argv) override;
    // The command line was answered before the toolkit started (command_line.h): whatever
    // GTK leaves over is ignored.
    bool OnInit() override;
    // Runs the main window modally in place of an event loop of the program's own.
    int OnRun() override;

  private:
    UserConfig m_config;  // the per-user settings named "Kelvane"
    std::vector<std::string> m_startPaths;
};

}  // namespace kelvane
