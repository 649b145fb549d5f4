#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/line_counter.h"
#include "platform/folder_enumerator.h"
#include "skin/skinned_dialog.h"

class wxChoice;
class wxKeyEvent;
class wxListEvent;
class wxStaticText;

namespace kelvane {

class CResultList;
class CountRunGuard;
class CSkinButton;
class FilePicker;
class LinkOpener;
class MessageReporter;
class SettingsStore;

// The pause that follows every drawing of the dial during a count run.
class TickPause {
  public:
    virtual ~TickPause() = default;
    virtual void Pause() = 0;
};

// About a millisecond, as the dial's pace was designed for.
class SleepTickPause final : public TickPause {
  public:
    void Pause() override;
};

// What the main window needs from around it: the program's real dialogs, store and pause, or
// stand-ins in tests. The caller keeps them alive while the dialog lives.
struct CounterDlgServices {
    FilePicker& m_picker;
    SettingsStore& m_settings;
    MessageReporter& m_reporter;
    TickPause& m_pause;
    LinkOpener& m_linkOpener;  // for the About box's links
    // The folder walks of picks and drops: the system's, or a test's that watches them.
    std::function<std::unique_ptr<FolderEnumerator>()> m_makeEnumerator = MakeFolderEnumerator;
};

// The main window, run modally: pick files or a folder, count them, show the counts.
class CCounterDlg : public CSkinnedDialog, private ProgressSink {
  public:
    // `parent` is always none in the program; the window centres itself on the screen.
    CCounterDlg(wxWindow* parent, const CounterDlgServices& services);

    int GetLanguage() const { return m_nLanguage; }
    int GetDialAngle() const { return m_nDialAngle; }
    const FileList& GetFileList() const { return m_fileList; }

    // The table from m_fileList, row i showing entry i.
    void RefreshList();
    // The four summary labels from m_fileList, then a repaint of the whole window, which
    // also wipes out the dial.
    void RefreshSummary();
    // Draws the dial at once, straight onto the window, with the hand at m_nDialAngle.
    void DrawProgressDial();

    // What a drop of files and folders on the window does: the list becomes the dropped files,
    // whatever their extension, and the language's files of the dropped folders, as a pick
    // would make it. The setting of the file-open dialog stays as it was. False: refused, as
    // during a count run.
    bool DropPaths(const std::vector<std::string>& paths);
    // The files and folders the program was started with: once the window shows, listed as a
    // drop of them would list them (the search of a folder held as a count run holds the
    // window), and nothing counted yet. None: nothing happens.
    void ListAtStart(std::vector<std::string> paths);

    // No application could be started for a file or link: a box says so, over the About box
    // when that asked, else over the main window; within a count run the run's hold on input
    // is lifted while it shows.
    void ReportNoOpener();

  private:
    wxWindow* CreateOwnControl(const TemplateControl& control, const wxRect& rect) override;
    void PlaceOwnControl(wxWindow& window, const TemplateControl& control,
                         const wxRect& rect) override;
    // Counts one file in place by the rule its language's row names, as the engine picks it.
    void CountFile(FileEntry& entry, Language language);
    // Appends the language's files under `folder` to `found`, the window kept answering as in
    // a count run (m_pRunGuard's, which must be set): false when Esc stopped the walk, and
    // what it found is to be dropped.
    bool ScanWithinRun(const std::string& folder, Language language, FoundFiles& found,
                       ScanReport* report = nullptr);
    // Memory ran out in a handler: a box says so and the program goes on with what it has.
    void ReportOutOfMemory();
    void OnTick() override;

    void OnLanguageChange(wxCommandEvent& event);
    void OnSelectFiles(wxCommandEvent& event);
    void OnSelectFolder(wxCommandEvent& event);
    void OnCountLines(wxCommandEvent& event);
    void OnHelpButton(wxCommandEvent& event);
    void OnAboutButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCopyRows(wxCommandEvent& event);
    void OnExportCsv(wxCommandEvent& event);
    void OnOpenRow(wxListEvent& event);
    // The table's rows as CResultList::CopyText gives them, onto the clipboard.
    void CopyRows();

    FileList m_fileList;   // always in name order; the table's rows mirror it
    int m_nDialAngle = 0;  // 0 outside a count run, +6 at each tick within one

    // Child windows belong to the dialog; these only point at them.
    CSkinButton* m_btnSelectFiles = nullptr;
    CSkinButton* m_btnSelectFolder = nullptr;
    CSkinButton* m_btnCount = nullptr;
    CSkinButton* m_btnAbout = nullptr;
    CSkinButton* m_btnHelp = nullptr;
    CResultList* m_listResult = nullptr;
    wxChoice* m_comboLanguage = nullptr;
    std::array<wxStaticText*, 4> m_labelSummary{};  // code, comment, blank, total

    int m_nLanguage = 0;  // the combo's item index, a Language; -1 if none is chosen

    CounterDlgServices m_services;
    LineCounter m_counter;
    CountRunGuard* m_pRunGuard = nullptr;  // the running count's, null outside a run

    wxDECLARE_EVENT_TABLE();
};

}  // namespace kelvane
