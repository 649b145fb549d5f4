#include "tests/app/gui_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/resource_ids.h"

// Last: Xlib's macros (None, Status, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelvane::test {
namespace {

wxListCtrl& ResultList(const CCounterDlg& dlg) {
    return *wxDynamicCast(dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
}

// The system's walk, with the rig's hook called at each folder it opens.
class WatchedEnumerator final : public FolderEnumerator {
  public:
    WatchedEnumerator(std::unique_ptr<FolderEnumerator> folders,
                      const std::function<void()>& onFolder)
        : m_folders(std::move(folders)), m_onFolder(onFolder) {}
    bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) override {
        Watch();
        return m_folders->OpenRoot(path, items);
    }
    bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override {
        Watch();
        return m_folders->OpenChild(name, items);
    }
    bool OpenInnerRoot(const std::string& path, std::size_t listedFrom,
                       std::vector<FolderItem>& items) override {
        Watch();
        return m_folders->OpenInnerRoot(path, listedFrom, items);
    }
    void Close() override { m_folders->Close(); }
    char Separator() const override { return m_folders->Separator(); }
    bool InnermostReadable() const override { return m_folders->InnermostReadable(); }
    FolderFailure LastFailure() const override { return m_folders->LastFailure(); }

  private:
    // Runs before the real open, so a hook can change the folder just before it is read. The
    // function is looked up through the reference at each call, so a test may set it after the
    // dialog is built; an empty one is skipped.
    void Watch() const {
        if (m_onFolder) {
            m_onFolder();
        }
    }
    std::unique_ptr<FolderEnumerator> m_folders;
    const std::function<void()>& m_onFolder;  // the rig's, which outlives every walk
};

CounterDlgServices RigServices(DialogRig& rig, SettingsStore* settings, LinkOpener* opener) {
    CounterDlgServices services{rig.m_picker, settings ? *settings : rig.m_memorySettings,
                                rig.m_reporter, rig.m_pause, opener ? *opener : rig.m_linkOpener};
    services.m_makeEnumerator = [&rig] {
        return std::make_unique<WatchedEnumerator>(MakeFolderEnumerator(), rig.m_onFolder);
    };
    return services;
}

}  // namespace

// The request is recorded before m_onPick runs and the answer is read after it, so the callback
// can inspect the request and still change m_nextFiles.
std::optional<FilePick> StandInPicker::PickFiles(wxWindow*, const wxString& title,
                                                 const wxString& filter,
                                                 const wxString& startFolder) {
    m_filesRequests.push_back({title, filter, startFolder});
    if (m_onPick) {
        m_onPick();
    }
    return m_nextFiles;
}

std::optional<std::string> StandInPicker::PickFolder(wxWindow*, const wxString& message,
                                                     const wxString& startFolder) {
    m_folderMessages.push_back(message);
    m_folderStarts.push_back(startFolder);
    if (m_onPick) {
        m_onPick();
    }
    return m_nextFolder;
}

std::optional<std::string> StandInPicker::PickSaveFile(wxWindow*, const wxString& title,
                                                       const wxString& filter, const wxString&,
                                                       int& type) {
    m_saveTitles.push_back(title);
    m_saveFilters.push_back(filter);
    m_saveTypesOffered.push_back(type);
    // An unset m_nextSaveType leaves the offered type as it was; offered 0 with 1 set gives the
    // caller 1. This is settled before m_onPick, so a type set in that callback comes too late for
    // this call, whereas m_nextSaveFile does not.
    type = m_nextSaveType.value_or(type);
    if (m_onPick) {
        m_onPick();
    }
    return m_nextSaveFile;
}

DialogRig::DialogRig(SettingsStore* settings, LinkOpener* opener)
    : m_dlg(nullptr, RigServices(*this, settings, opener)) {
    ShowAndSettle(m_dlg);
}

DialogRig::~DialogRig() {
    m_dlg.Hide();
}

// Handles the event synchronously: the button's handler has finished when this returns. An unknown
// id records a fatal failure and leaves this function, but the calling test goes on.
void DialogRig::Click(int id) {
    wxWindow* button = m_dlg.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

wxString DialogRig::LabelText(int id) const {
    return m_dlg.FindWindow(id)->GetLabel();
}

std::vector<std::vector<std::string>> DialogRig::Rows() const {
    const wxListCtrl& list = ResultList(m_dlg);
    std::vector<std::vector<std::string>> rows;
    for (long row = 0; row < list.GetItemCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < list.GetColumnCount(); ++column) {
            cells.push_back(list.GetItemText(row, column).utf8_string());
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Pumps events until the window is on the screen, for at most five seconds, and then carries on
// without reporting a timeout. Yield(true) makes a nested call return quietly instead of raising
// an assertion. The final Update paints what is still pending.
void ShowAndSettle(wxTopLevelWindow& window) {
    window.Show();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!window.IsShownOnScreen() && std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    Settle();
    window.Update();
}

// Tests the condition before the clock, so it is evaluated at least once. The loop only sleeps and
// handles no events, so a condition that depends on them must pump them itself.
bool WaitFor(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        wxMilliSleep(2);
    }
    return true;
}

namespace {

// A process that runs this long is hung on something no test can end.
constexpr unsigned kProcessLimitSeconds = 300;

// The one dialog an AllowModal lets through; null outside one.
wxDialog* g_pAllowedModal = nullptr;

// In a wx modal hook, wxID_NONE means carry on, and another value becomes ShowModal's result
// without the dialog being shown. A refused dialog therefore fails the test and acts as cancelled,
// and the run continues.
class ModalGuard final : public wxModalDialogHook {
  protected:
    int Enter(wxDialog* dialog) override {
        if (dialog == g_pAllowedModal) {
            return wxID_NONE;
        }
        ADD_FAILURE() << "a modal dialog would have waited for a user: \""
                      << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// SetUp runs before the first test, which puts the guard in place ahead of the tests' own hooks;
// wx asks the latest registered hook first. The alarm's signal ends the process by default.
class GuardEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        ::alarm(kProcessLimitSeconds);
        m_guard.Register();
    }
    void TearDown() override { m_guard.Unregister(); }

  private:
    ModalGuard m_guard;
};

// Registered during static initialisation, before RUN_ALL_TESTS can start. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const ::testing::Environment* const kGuardEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuardEnvironment);

// Hands the dialog to the test's function and returns its answer. An answer of wxID_NONE passes
// the dialog on to the next hook, in the end the guard.
class ProbeHook final : public wxModalDialogHook {
  public:
    explicit ProbeHook(std::function<int(wxDialog&)> answer) : m_answer(std::move(answer)) {}

  protected:
    int Enter(wxDialog* dialog) override { return m_answer(*dialog); }
    void Exit(wxDialog*) override {}

  private:
    std::function<int(wxDialog&)> m_answer;
};

class RunNextHook final : public wxModalDialogHook {
  public:
    explicit RunNextHook(std::function<void(wxDialog&)> whileOpen)
        : m_whileOpen(std::move(whileOpen)) {}

    // Stays true after the dialog has closed, as the pointer is not reset. It says that a dialog
    // was entered, not that the callback finished.
    bool HasRun() const { return m_pDialog != nullptr; }

  protected:
    // Called before the guard, which then lets the dialog through.
    int Enter(wxDialog* dialog) override {
        // A second dialog, such as one opened by the callback, goes on to the guard, which refuses
        // it because the allowed one is still the first, or none after Exit.
        if (m_pDialog != nullptr) {
            return wxID_NONE;
        }
        m_pDialog = dialog;
        g_pAllowedModal = dialog;
        m_watchdog = std::make_unique<ModalWatchdog>();
        // Queued instead of called, because the dialog is not open yet: the callback runs once the
        // modal loop handles events.
        dialog->CallAfter([this, dialog] { m_whileOpen(*dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        // Other dialogs may end while the first is open; the comparison keeps its permission and
        // watchdog in place.
        if (dialog == m_pDialog) {
            g_pAllowedModal = nullptr;
            m_watchdog.reset();
        }
    }

  private:
    std::function<void(wxDialog&)> m_whileOpen;
    wxDialog* m_pDialog = nullptr;  // the one dialog let through; never dereferenced after Exit
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

}  // namespace

// There is a single slot, and the destructor sets it to null instead of restoring an earlier
// value, so two of these must not overlap.
AllowModal::AllowModal(wxDialog& dialog) {
    g_pAllowedModal = &dialog;
}

AllowModal::~AllowModal() {
    g_pAllowedModal = nullptr;
}

ModalProbe::ModalProbe(std::function<int(wxDialog&)> answer)
    : m_hook(std::make_unique<ProbeHook>(std::move(answer))) {
    m_hook->Register();
}

// Destroying a wx modal hook also unregisters it, so the defaulted destructor is enough to end the
// probe.
ModalProbe::~ModalProbe() = default;

RunNextModal::RunNextModal(std::function<void(wxDialog&)> whileOpen)
    : m_hook(std::make_unique<RunNextHook>(std::move(whileOpen))) {
    m_hook->Register();
}

RunNextModal::~RunNextModal() = default;

bool RunNextModal::HasRun() const {
    // The cast holds because the constructor makes m_hook a RunNextHook and nothing else.
    return static_cast<const RunNextHook&>(*m_hook).HasRun();
}

TempFolder::TempFolder() {
    // mkdtemp overwrites the six X's in place with a unique suffix, so it needs a writable buffer,
    // and the string holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-app-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder";
    }
    m_strPath = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
}

// Makes missing parent folders first, so "start/a.c" also creates "start". The stream is a
// temporary that closes at the end of its statement, so the file is complete when the path is
// returned.
std::string TempFolder::Write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path path = std::filesystem::path(m_strPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    return path.string();
}

namespace {

// Whether a manager has said on the root window that it runs (the EWMH check window).
bool ManagerAnnounced(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Success is not enough: a property that does not exist also gives Success, with a count of
    // zero.
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

}  // namespace

// Starts openbox and waits up to ten seconds for it to announce itself. If it cannot be started or
// stays silent, no process is kept and the object does nothing more.
WindowManager::WindowManager() {
    char name[] = "openbox";
    char noSession[] = "--sm-disable";
    char* const argv[] = {name, noSession, nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, name, nullptr, nullptr, argv, environ) != 0) {
        return;
    }
    m_nPid = pid;
    Display* display = XOpenDisplay(nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (display != nullptr && !ManagerAnnounced(display) &&
           std::chrono::steady_clock::now() < until) {
        wxMilliSleep(20);
    }
    // Asked once more because the loop can also end by the time limit or for want of a display.
    const bool announced = display != nullptr && ManagerAnnounced(display);
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    if (!announced) {
        ::kill(m_nPid, SIGKILL);
        ::waitpid(m_nPid, nullptr, 0);
        // The process is already reaped, so the destructor must not signal this id, which the
        // system may reuse.
        m_nPid = 0;
        return;
    }
    Settle();
}

WindowManager::~WindowManager() {
    // Zero must not reach kill, which would then signal the test's whole process group.
    if (m_nPid > 0) {
        ::kill(m_nPid, SIGTERM);
        ::waitpid(m_nPid, nullptr, 0);
        Settle();
    }
}

ScreenReader::ScreenReader() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) {
        ADD_FAILURE() << "no second connection to the display";
    }
}

ScreenReader::~ScreenReader() {
    if (m_display != nullptr) {
        XCloseDisplay(static_cast<Display*>(m_display));
    }
}

wxImage ScreenReader::Grab(const wxRect& rect) const {
    wxImage image(rect.GetWidth(), rect.GetHeight());
    // The image is already black and of the requested size, so callers such as Pixel can still
    // read from it.
    if (m_display == nullptr) {
        return image;
    }
    Display* display = static_cast<Display*>(m_display);
    // The root window is always viewable, so this cannot fail for a rectangle on the screen.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.GetX(), rect.GetY(),
                             rect.GetWidth(), rect.GetHeight(), AllPlanes, ZPixmap);
    if (shot == nullptr) {
        ADD_FAILURE() << "cannot read the screen";
        return image;
    }
    for (int y = 0; y < rect.GetHeight(); ++y) {
        for (int x = 0; x < rect.GetWidth(); ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            // Takes the pixel as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
            image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    XDestroyImage(shot);
    return image;
}

// Counts the root's direct children that are visible and marked override-redirect, the mark by
// which menus and tooltips bypass the window manager. A failed query counts as none.
int ScreenReader::CountPopups() const {
    if (m_display == nullptr) {
        return 0;
    }
    Display* display = static_cast<Display*>(m_display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    int popups = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // The result is tested first because the structure is uninitialised until the call
        // succeeds.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.override_redirect) {
            ++popups;
        }
    }
    XFree(children);
    return popups;
}

wxColour ScreenReader::Pixel(const wxPoint& point) const {
    // The grabbed image is one pixel in size, so the screen point lies at its own origin (0, 0).
    const wxImage image = Grab(wxRect(point, wxSize(1, 1)));
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

}  // namespace kelvane::test
