#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/counter_app.h"
#include "app/start_paths.h"
#include "platform/win_text.h"

wxIMPLEMENT_APP_NO_MAIN(kelvane::CCounterApp);

namespace {

// The command line as the system splits it, each argument in UTF-8 as every path inside the
// program. Explorer's context menu gives `kelvane.exe "<folder>"`.
std::vector<std::string> Utf8Arguments() {
    int argc = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; wide != nullptr && i < argc; ++i) {
        args.push_back(kelvane::Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return args;
}

}  // namespace

// A GUI-subsystem program has no console to print a help or version to: whatever options the
// command line holds, the window opens; its files and folders are listed as a drop of them.
extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    wxDISABLE_DEBUG_SUPPORT();
    const std::vector<std::string> args = Utf8Arguments();
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    wxApp::SetInstance(new kelvane::CCounterApp(
        kelvane::StartPaths(static_cast<int>(argv.size()), argv.data(), std::cerr)));
    return wxEntry(instance, previous, nullptr, show);
}
