#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/counter_dlg.h"
#include "app/file_picker.h"
#include "app/message_reporter.h"
#include "app/settings_store.h"
#include "skin/link_opener.h"
#include "tests/skin/wx_test_env.h"

class wxDialog;
class wxModalDialogHook;
class wxTopLevelWindow;

namespace kelvane::test {

// Hands out whatever the test has set up next and remembers what it was asked.
class StandInPicker final : public FilePicker {
  public:
    struct FilesRequest {
        wxString m_strTitle;
        wxString m_strFilter;
        wxString m_strStartFolder;
    };

    std::optional<FilePick> m_nextFiles;      // nullopt: the user cancels
    std::optional<std::string> m_nextFolder;  // nullopt: the user cancels
    std::vector<FilesRequest> m_filesRequests;
    std::vector<wxString> m_folderMessages;
    std::vector<wxString> m_folderStarts;
    std::function<void()> m_onPick;  // runs inside each pick, before it answers

    std::optional<FilePick> PickFiles(wxWindow* parent, const wxString& title,
                                      const wxString& filter, const wxString& startFolder) override;
    std::optional<std::string> PickFolder(wxWindow* parent, const wxString& message,
                                          const wxString& startFolder) override;

    std::optional<std::string> m_nextSaveFile;  // nullopt: the user cancels
    std::optional<int> m_nextSaveType;          // nullopt: the type offered first
    std::vector<wxString> m_saveTitles;
    std::vector<wxString> m_saveFilters;
    std::vector<int> m_saveTypesOffered;
    std::optional<std::string> PickSaveFile(wxWindow* parent, const wxString& title,
                                            const wxString& filter, const wxString& defaultName,
                                            int& type) override;
};

class StandInReporter final : public MessageReporter {
  public:
    std::vector<std::pair<wxWindow*, wxString>> m_messages;
    void ShowMessage(wxWindow* owner, const wxString& text) override {
        m_messages.emplace_back(owner, text);
    }
};

// No sleep; calls the test's hook instead.
class StandInPause final : public TickPause {
  public:
    std::function<void()> m_onPause;
    void Pause() override {
        if (m_onPause) {
            m_onPause();
        }
    }
};

// Remembers every target instead of handing it to the desktop.
class StandInLinkOpener final : public LinkOpener {
  public:
    std::vector<std::string> m_targets;  // UTF-8
    std::vector<std::string> m_files;    // bytes
    void Open(const wxString& target) override { m_targets.push_back(target.utf8_string()); }
    void OpenFile(const wxString& path) override { m_files.push_back(PathBytes(path)); }
};

// A main window over stand-ins, shown on screen and painted.
struct DialogRig {
    StandInPicker m_picker;
    MemorySettingsStore m_memorySettings;
    StandInReporter m_reporter;
    StandInPause m_pause;
    StandInLinkOpener m_linkOpener;
    // Called at each folder a pick or a drop opens, before it is listed; none by default.
    std::function<void()> m_onFolder;
    CCounterDlg m_dlg;

    // Over `settings` and `opener` instead of the memory store and the stand-in when given.
    explicit DialogRig(SettingsStore* settings = nullptr, LinkOpener* opener = nullptr);
    ~DialogRig();

    // Sends the button's click as a press of it would.
    void Click(int id);
    wxString LabelText(int id) const;
    // Every row's cells as the table shows them.
    std::vector<std::vector<std::string>> Rows() const;
};

// Shows the window and lets the toolkit map and paint it.
void ShowAndSettle(wxTopLevelWindow& window);

// Asks `condition` again and again, without handling events, until it holds or two seconds
// have passed; whether it held in the end.
bool WaitFor(const std::function<bool()>& condition);

// Every modal dialog of the test program is kept from showing unless a probe answers for it or
// an AllowModal lets it through: an unexpected one fails the test and is cancelled on the spot,
// so none can wait for a user who is not there.

// Lets `dialog` show modally while it lives (through RunModal, whose watchdog ends it).
class AllowModal {
  public:
    explicit AllowModal(wxDialog& dialog);
    ~AllowModal();
    AllowModal(const AllowModal&) = delete;
    AllowModal& operator=(const AllowModal&) = delete;
};

// While it lives, each modal dialog that would show is handed to `answer` instead, which
// looks at it and returns the button that ends it; the dialog never appears.
class ModalProbe {
  public:
    explicit ModalProbe(std::function<int(wxDialog&)> answer);
    ~ModalProbe();
    ModalProbe(const ModalProbe&) = delete;
    ModalProbe& operator=(const ModalProbe&) = delete;

  private:
    std::unique_ptr<wxModalDialogHook> m_hook;
};

// While it lives, the first modal dialog that would show does show, under a ModalWatchdog, and
// `whileOpen` runs once inside its modal loop; later ones meet the guard as usual.
class RunNextModal {
  public:
    explicit RunNextModal(std::function<void(wxDialog&)> whileOpen);
    ~RunNextModal();
    RunNextModal(const RunNextModal&) = delete;
    RunNextModal& operator=(const RunNextModal&) = delete;

    // Whether a dialog has shown.
    bool HasRun() const;

  private:
    std::unique_ptr<wxModalDialogHook> m_hook;
};

// A folder of its own under the system's temporary folder, removed with its contents.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_strPath; }
    // Writes a file below the folder, making the folders it needs.
    std::string Write(const std::string& relative, std::string_view bytes) const;

  private:
    std::string m_strPath;
};

// A window manager (openbox) on the test's display while it lives, so that focus and stacking
// go as on a desktop: a window closing hands the focus to the one the manager picks. Running()
// is false when none could be started; the tests then skip.
class WindowManager {
  public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Running() const { return m_nPid > 0; }

  private:
    int m_nPid = 0;
};

// Reads the screen through a display connection of its own: what it sees has reached the
// X server, not just the program's output buffer.
class ScreenReader {
  public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    wxImage Grab(const wxRect& screenRect) const;
    wxColour Pixel(const wxPoint& screenPoint) const;
    // The pop-up windows on the screen (tooltips, menus): viewable, and placed by the program
    // itself rather than a window manager.
    int CountPopups() const;

  private:
    void* m_display = nullptr;
};

}  // namespace kelvane::test
