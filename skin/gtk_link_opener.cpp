#include <sys/stat.h>
#include <unistd.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "skin/link_opener.h"

namespace kelvane {
namespace {

// xdg-utils' opener, which hands a target to whatever the running desktop takes it with.
constexpr std::string_view kOpenerName = "xdg-open";

// The opener in the first absolute folder of PATH that holds one; empty when none does. An
// empty or relative element would look in the current folder, which may be a counted tree.
std::string FindOpener() {
    const char* const variable = std::getenv("PATH");
    std::string_view rest = variable != nullptr ? variable : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty() || folder.front() != '/') {
            continue;
        }
        std::string candidate(folder);
        candidate += '/';
        candidate += kOpenerName;
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Waits, in the toolkit's loop, for the opener to end: a status other than 0 means it found
// nothing to open the target with (xdg-open: 3, no tool; 4, the action failed). Deletes itself.
class OpenerProcess final : public wxProcess {
  public:
    explicit OpenerProcess(const std::function<void()>& onFailure) : m_onFailure(onFailure) {}

    void OnTerminate(int, int status) override {
        const std::function<void()> onFailure = std::move(m_onFailure);
        delete this;
        if (status != 0 && onFailure) {
            onFailure();
        }
    }

  private:
    std::function<void()> m_onFailure;
};

// `target` as bytes: the opener's one argument.
void StartOpener(const std::string& target, const std::function<void()>& onFailure) {
    const std::string opener = FindOpener();
    if (opener.empty()) {
        if (onFailure) {
            onFailure();
        }
        return;
    }
    const char* const argv[] = {opener.c_str(), target.c_str(), nullptr};
    auto* process = new OpenerProcess(onFailure);
    if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
        // Not started: no end will be told.
        delete process;
        if (onFailure) {
            onFailure();
        }
    }
}

}  // namespace

DesktopLinkOpener::DesktopLinkOpener(std::function<void()> onFailure)
    : m_onFailure(std::move(onFailure)) {}

void DesktopLinkOpener::Open(const wxString& target) {
    StartOpener(target.utf8_string(), m_onFailure);
}

void DesktopLinkOpener::OpenFile(const wxString& path) {
    // The file system's bytes, as the file was found; the opener takes a leading '-' for an
    // option of its own.
    const wxScopedCharBuffer bytes = path.mb_str(*wxConvFileName);
    std::string target(bytes.data(), bytes.length());
    if (target.starts_with('-')) {
        target.insert(0, "./");
    }
    StartOpener(target, m_onFailure);
}

}  // namespace kelvane
