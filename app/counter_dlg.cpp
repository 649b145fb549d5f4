#include "app/counter_dlg.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/filefn.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <chrono>
#include <limits>
#include <new>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/count_run_guard.h"
#include "app/file_drop_target.h"
#include "app/file_picker.h"
#include "app/main_dialog_layout.h"
#include "app/message_reporter.h"
#include "app/progress_dial.h"
#include "app/resource_ids.h"
#include "app/result_list.h"
#include "app/settings_store.h"
#include "app/toolkit_look.h"
#include "app/ui_text.h"
#include "core/csv_report.h"
#include "core/dial_geometry.h"
#include "core/folder_scan.h"
#include "core/language.h"
#include "core/report.h"
#include "platform/file_names.h"
#include "platform/file_replace.h"
#include "platform/folder_enumerator.h"
#include "platform/path_probe.h"
#include "platform/source_file.h"
#include "platform/system_encoding.h"
#include "platform/timer_resolution.h"
#include "res/pictures.h"
#include "res/string_table.h"
#include "skin/about_dlg.h"
#include "skin/dialog_units.h"
#include "skin/help_dlg.h"
#include "skin/pixel_scale.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"

namespace kelvane {
namespace {

constexpr const char kSettingsSection[] = "Settings";
constexpr const char kOpenPathKey[] = "OpenFilePath";
// The folder of the last confirmed folder pick, where the next one starts.
constexpr const char kFolderPathKey[] = "OpenFolderPath";
constexpr const char kReadErrorText[] = "Read file error";
constexpr const char kOutOfMemoryText[] = "Out of memory";
constexpr const char kWriteErrorText[] = "Write file error";
constexpr const char kExportName[] = "kelvane.csv";

// A file type the export's save dialog offers (`m_pFilter` in wx form, UTF-8): the counter's
// CSV, behind UTF-8's byte-order mark or not. Excel reads a CSV without the mark in the ANSI
// code page, so on Windows the marked one is offered first.
struct ExportType {
    const char* m_pFilter;
    bool m_bByteOrderMark;
};
constexpr ExportType kExportTypes[] = {
    {"CSV UTF-8 (逗号分隔) (*.csv)|*.csv", true},
    {"CSV (逗号分隔) (*.csv)|*.csv", false},
};
constexpr int kMarkedType = 0;
constexpr int kPlainType = 1;

wxString ExportFilter() {
    wxString filter;
    for (const ExportType& type : kExportTypes) {
        if (!filter.empty()) {
            filter += '|';
        }
        filter += wxString::FromUTF8(type.m_pFilter);
    }
    return filter;
}

constexpr int kDialStep = 6;
constexpr int kDialHubRadius = 3;  // pixels at 96 DPI

// The height, in dialog units, of the row the language prompt and the closed combo box share.
constexpr int kComboRowHeight = 14;

// Points the dialog's run guard at `guard` while it lives: a scan or a count holds the window.
class RunGuardScope {
  public:
    RunGuardScope(CountRunGuard*& slot, CountRunGuard& guard) : m_slot(slot) { m_slot = &guard; }
    ~RunGuardScope() { m_slot = nullptr; }
    RunGuardScope(const RunGuardScope&) = delete;
    RunGuardScope& operator=(const RunGuardScope&) = delete;

  private:
    CountRunGuard*& m_slot;
};

// The table row of the combo's choice; nullptr when none is chosen.
const LanguageRow* ChosenRow(int index) {
    return index < 0 ? nullptr : FindLanguageRow(static_cast<Language>(index));
}

}  // namespace

void SleepTickPause::Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CCounterDlg::CCounterDlg(wxWindow* parent, const CounterDlgServices& services)
    // Its own task-bar entry; the close box ends the program as Esc does.
    : CSkinnedDialog(parent, MainDialogTemplate(), wxDIALOG_NO_PARENT, wxID_CANCEL),
      m_fileList(SystemNameEncoding()),
      m_services(services) {
    SetIcons(LoadPictureIcons(res::IDR_MAINFRAME));
    CreateControls();
    m_btnSelectFiles = FindControl<CSkinButton>(IDC_SELECT_FILES);
    m_btnSelectFolder = FindControl<CSkinButton>(IDC_SELECT_FOLDER);
    m_btnCount = FindControl<CSkinButton>(IDC_COUNT);
    m_btnAbout = FindControl<CSkinButton>(IDC_ABOUT);
    m_btnHelp = FindControl<CSkinButton>(IDC_HELP);
    for (int id = IDC_SUM_CODE; id <= IDC_SUM_TOTAL; ++id) {
        m_labelSummary[static_cast<std::size_t>(id - IDC_SUM_CODE)] = FindControl<wxStaticText>(id);
    }

    const std::pair<CSkinButton*, int> tips[] = {
        {m_btnSelectFiles, res::IDS_TIP_SELECT_FILES},
        {m_btnSelectFolder, res::IDS_TIP_SELECT_FOLDER},
        {m_btnCount, res::IDS_TIP_COUNT},
        {m_btnAbout, res::IDS_TIP_ABOUT},
        {m_btnHelp, res::IDS_TIP_HELP},
    };
    for (const auto& [button, tip] : tips) {
        button->SetToolTip(UiText(tip));
    }
    // GTK delivers a drop to the widget under the pointer: the list is most of the window.
    const auto onDrop = [this](const std::vector<std::string>& paths) { return DropPaths(paths); };
    SetDropTarget(new FileDropTarget(onDrop));
    m_listResult->SetDropTarget(new FileDropTarget(onDrop));
    CentreOnScreen();
    m_btnHelp->SetFocus();
}

wxWindow* CCounterDlg::CreateOwnControl(const TemplateControl& control, const wxRect& rect) {
    switch (control.m_kind) {
        case ControlKind::ListView:
            m_listResult = new CResultList(this, control.m_nId, rect.GetPosition(), rect.GetSize(),
                                           m_fileList);
            return m_listResult;
        case ControlKind::ComboBox: {
            // A drop-down list, not editable: the template's height is the dropped-down one,
            // the closed box keeps the toolkit's own height.
            wxArrayString items;
            for (const LanguageRow& row : ComboLanguages()) {
                items.Add(Utf8Text(row.m_strComboText));
            }
            m_comboLanguage = new wxChoice(this, control.m_nId, rect.GetPosition(),
                                           wxSize(rect.GetWidth(), -1), items);
            m_comboLanguage->SetSelection(m_nLanguage);
            return m_comboLanguage;
        }
        default:
            return nullptr;
    }
}

void CCounterDlg::PlaceOwnControl(wxWindow& window, const TemplateControl& control,
                                  const wxRect& rect) {
    if (control.m_kind != ControlKind::ComboBox) {
        window.SetSize(rect);
        return;
    }
    // The closed box keeps the toolkit's own height for its font, centred on the row it shares
    // with its prompt, as a closed box of the template's own height would be.
    const wxRect row =
        DialogUnitsToPixels(*this, control.m_nX, control.m_nY, control.m_nWidth, kComboRowHeight);
    const int height = window.GetBestSize().y;
    window.SetSize(rect.x, row.y + (row.height - height) / 2, rect.width, height);
}

void CCounterDlg::RefreshList() {
    m_listResult->Rebuild();
}

void CCounterDlg::RefreshSummary() {
    std::array<std::string, res::kSummaryFormats.size()> formats;
    std::array<std::string_view, res::kSummaryFormats.size()> formatViews;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        formats[i] = UiText(res::kSummaryFormats[i]).utf8_string();
        formatViews[i] = formats[i];
    }
    const std::array<std::string, 4> texts =
        FormatSummaryLabels(ComputeSummary(m_fileList), formatViews);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        m_labelSummary[i]->SetLabelText(Utf8Text(texts[i]));
    }
    m_comboLanguage->SetSelection(m_nLanguage);
    Refresh(true);
}

void CCounterDlg::DrawProgressDial() {
    {
#ifdef __WXGTK3__
        // A client DC would look the window's colours up in the GTK theme first, which costs
        // more than the drawing; the dial sets every colour it uses. A window not on the
        // screen has nothing to draw on, and shows no dial.
        wxGraphicsContext* context = IsShownOnScreen() ? wxGraphicsContext::Create(this) : nullptr;
        if (context == nullptr) {
            return;
        }
        wxGCDC dc(context);
#else
        wxClientDC dc(this);
#endif
        const wxRect button = m_btnCount->GetRect();
        PaintProgressDial(
            dc, ComputeDialBox(button.GetRight() + 1, button.GetBottom() + 1, button.GetHeight()),
            m_nDialAngle, ScalePixels(*this, kDialHubRadius));
    }
    FlushDisplay();
}

void CCounterDlg::CountFile(FileEntry& entry, Language language) {
    // A picked or dropped file's name is the one the system's dialog listed.
    const std::size_t listedFrom =
        entry.RelativeStart() != 0 ? entry.RelativeStart() : entry.Folder().size();
    OpenedSource opened = OpenSourceFile(entry.Path(), false, listedFrom);
    FileCount result;
    if (opened.m_source == nullptr) {
        result = UnopenedCount(opened);
    } else if (m_pRunGuard != nullptr) {
        StoppableSource source(*opened.m_source, *m_pRunGuard);
        result = m_counter.Count(source, language, this);
        // Stopped partway: the file keeps the counts it had.
        if (m_pRunGuard->IsStopRequested()) {
            return;
        }
    } else {
        result = m_counter.Count(*opened.m_source, language, this);
    }
    entry.m_counts = result.m_counts;
    // A file the process had no descriptor or memory left to open is not the file's fault,
    // so it is not passed over in silence like one that cannot be opened.
    if (result.m_status == CountStatus::ReadError || result.m_status == CountStatus::NoResources) {
        // The box takes the user's input, which the run would drop.
        if (m_pRunGuard != nullptr) {
            m_pRunGuard->Suspend();
        }
        m_services.m_reporter.ShowMessage(this, kReadErrorText);
        if (m_pRunGuard != nullptr) {
            m_pRunGuard->Resume();
        }
    }
}

void CCounterDlg::OnTick() {
    // After an Esc the rest of the file is read through at once and its counts dropped.
    if (m_pRunGuard != nullptr && m_pRunGuard->IsStopRequested()) {
        return;
    }
    // The angle is never reduced modulo 360, but it must not run past int either: a run that
    // long starts the hand again from 0.
    if (m_nDialAngle > std::numeric_limits<int>::max() - kDialStep) {
        m_nDialAngle = 0;
    }
    m_nDialAngle += kDialStep;
    DrawProgressDial();
    m_services.m_pause.Pause();
    if (m_pRunGuard != nullptr) {
        m_pRunGuard->Let();
    }
}

void CCounterDlg::OnLanguageChange(wxCommandEvent&) {
    m_nLanguage = m_comboLanguage->GetSelection();
}

void CCounterDlg::ReportOutOfMemory() {
    m_services.m_reporter.ShowMessage(this, kOutOfMemoryText);
}

void CCounterDlg::OnSelectFiles(wxCommandEvent&) {
    // The new list is built beside the old one, which stays in place should memory run out.
    try {
        const wxString startFolder =
            m_services.m_settings.ReadString(kSettingsSection, kOpenPathKey).value_or(wxGetCwd());
        const LanguageRow* row = ChosenRow(m_nLanguage);
        const wxString filter = row != nullptr ? Utf8Text(row->m_strOpenFilter) : wxString();
        const std::optional<FilePick> pick =
            m_services.m_picker.PickFiles(this, UiText(res::IDS_OPEN_TITLE), filter, startFolder);
        if (!pick) {
            return;
        }
        // A picked file is listed whatever its extension.
        FoundFiles entries;
        for (const std::string& path : pick->m_paths) {
            entries.Add(path, FileNameOf(path, PathEncoding(m_fileList.GetEncoding())));
        }
        ToListNames(entries, m_fileList.GetEncoding());
        FileList picked(m_fileList.GetEncoding());
        picked.InsertAllSorted(std::move(entries));
        m_fileList.RemoveAll();
        m_services.m_settings.WriteString(kSettingsSection, kOpenPathKey, pick->m_strFolder);
        m_fileList = std::move(picked);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return;
    }
    RefreshList();
    RefreshSummary();
}

void CCounterDlg::OnSelectFolder(wxCommandEvent&) {
    bool shortage = false;
    try {
        // The last folder picked while it still exists, else the home folder.
        wxString startFolder =
            m_services.m_settings.ReadString(kSettingsSection, kFolderPathKey).value_or("");
        if (startFolder.empty() || !wxDirExists(startFolder)) {
            startFolder = wxGetHomeDir();
        }
        const std::optional<std::string> folder =
            m_services.m_picker.PickFolder(this, UiText(res::IDS_FOLDER_PROMPT), startFolder);
        if (!folder) {
            return;
        }
        if (const wxString picked = PathText(*folder); !picked.empty()) {
            m_services.m_settings.WriteString(kSettingsSection, kFolderPathKey, picked);
        }
        FileList found(m_fileList.GetEncoding());
        ScanReport report;
        if (const LanguageRow* row = ChosenRow(m_nLanguage)) {
            FoundFiles entries;
            CountRunGuard guard;
            const RunGuardScope scope(m_pRunGuard, guard);
            // Esc: the old list stays.
            if (!ScanWithinRun(*folder, row->m_language, entries, &report)) {
                return;
            }
            ToListNames(entries, found.GetEncoding());
            found.InsertAllSorted(std::move(entries));
        }
        m_fileList = std::move(found);
        // Unreadable folders are passed over quietly; folders left unsearched for want of
        // descriptors or memory would lose files without a word, so the one message says so.
        shortage = !report.m_shortages.empty() || report.m_rootFailure.m_bShortage;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return;
    }
    RefreshList();
    RefreshSummary();
    if (shortage) {
        m_services.m_reporter.ShowMessage(this, kReadErrorText);
    }
}

void CCounterDlg::OnCountLines(wxCommandEvent&) {
    m_nDialAngle = 0;
    if (m_fileList.GetSize() == 0) {
        return;
    }
    // An unknown language leaves the counts as they were.
    const LanguageRow* row = ChosenRow(m_nLanguage);
    CountRunGuard guard;
    const RunGuardScope scope(m_pRunGuard, guard);
    // The pauses between reads last the millisecond the run's pace was designed for.
    const FineTimerScope fineTimer;
    // A part of the table that a window uncovers mid-run is painted as whole rows, each from
    // the counts of one moment: before its file, or after it.
    WidenLookExposures(m_listResult->RowWindow(),
                       [this](const wxRect& exposed) { return m_listResult->WholeRows(exposed); });
    try {
        for (std::int64_t i = 0; row != nullptr && i < m_fileList.GetSize(); ++i) {
            // Esc: the files counted so far keep their new counts, the rest their old ones.
            if (guard.IsStopRequested()) {
                break;
            }
            FileEntry& entry = m_fileList.ElementAt(i);
            CountFile(entry, row->m_language);
            guard.Let();
        }
    } catch (const std::bad_alloc&) {
        // The files counted so far keep their new counts, the rest their old ones.
        guard.Suspend();
        ReportOutOfMemory();
    }
    WidenLookExposures(nullptr, {});
    RefreshList();
    RefreshSummary();
    m_nDialAngle = 0;
}

bool CCounterDlg::ScanWithinRun(const std::string& folder, Language language, FoundFiles& found,
                                ScanReport* report) {
    const std::unique_ptr<FolderEnumerator> folders = m_services.m_makeEnumerator();
    StoppableEnumerator enumerator(*folders, *m_pRunGuard);
    ScanReport scanned =
        ScanFolder(folder, language, PathEncoding(m_fileList.GetEncoding()), enumerator, found);
    if (report != nullptr) {
        *report = std::move(scanned);
    }
    return !m_pRunGuard->IsStopRequested();
}

bool CCounterDlg::DropPaths(const std::vector<std::string>& paths) {
    // Input during a count run or a scan is dropped, a drop too: the run walks the list in
    // place.
    if (m_pRunGuard != nullptr) {
        return false;
    }
    try {
        const LanguageRow* row = ChosenRow(m_nLanguage);
        FoundFiles entries;
        CountRunGuard guard;
        const RunGuardScope scope(m_pRunGuard, guard);
        for (const std::string& path : paths) {
            switch (ProbePath(path).m_kind) {
                case PathKind::Folder:
                    // Esc: the old list stays.
                    if (row != nullptr && !ScanWithinRun(path, row->m_language, entries)) {
                        return true;
                    }
                    break;
                case PathKind::File:
                    entries.Add(path, FileNameOf(path, PathEncoding(m_fileList.GetEncoding())));
                    break;
                case PathKind::Missing:
                    break;  // gone since the drag began
            }
        }
        ToListNames(entries, m_fileList.GetEncoding());
        FileList dropped(m_fileList.GetEncoding());
        dropped.InsertAllSorted(std::move(entries));
        m_fileList = std::move(dropped);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return true;
    }
    RefreshList();
    RefreshSummary();
    return true;
}

void CCounterDlg::ListAtStart(std::vector<std::string> paths) {
    if (paths.empty()) {
        return;
    }
    // After the window's first paint, from the modal loop, so that it shows while a large
    // folder is searched.
    CallAfter([this, paths = std::move(paths)] { DropPaths(paths); });
}

void CCounterDlg::ReportNoOpener() {
    wxWindow* owner = this;
    for (wxWindow* window : wxTopLevelWindows) {
        const auto* box = dynamic_cast<const wxDialog*>(window);
        if (box != nullptr && box->GetParent() == this && box->IsModal()) {
            owner = window;
        }
    }
    if (m_pRunGuard != nullptr) {
        m_pRunGuard->Suspend();
    }
    m_services.m_reporter.ShowMessage(owner, UiText(res::IDS_NO_OPENER));
    if (m_pRunGuard != nullptr) {
        m_pRunGuard->Resume();
    }
}

void CCounterDlg::CopyRows() {
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(m_listResult->CopyText()));
        wxTheClipboard->Close();
    }
}

void CCounterDlg::OnCopyRows(wxCommandEvent&) {
    CopyRows();
}

void CCounterDlg::OnExportCsv(wxCommandEvent&) {
    int type = SpreadsheetsReadUnmarkedCsvAsAnsi() ? kMarkedType : kPlainType;
    const std::optional<std::string> path = m_services.m_picker.PickSaveFile(
        this, UiText(res::IDS_EXPORT_TITLE), ExportFilter(), kExportName, type);
    if (!path) {
        return;
    }
    // The counter's --format csv, byte for byte: the list in name order, whatever the table's,
    // with the names taken from the paths as the counter takes them (not the table's code
    // page names).
    std::ostringstream csv;
    if (type == kMarkedType) {
        csv << "\xEF\xBB\xBF";
    }
    FileList withPathNames;
    WriteCsvReport(csv, ListWithPathNames(m_fileList, withPathNames));
    const std::string bytes = std::move(csv).str();
    // A failure, a full disk say, leaves the file that was there as it was.
    if (ReplaceFileWhole(*path, bytes) != 0) {
        m_services.m_reporter.ShowMessage(this, kWriteErrorText);
    }
}

void CCounterDlg::OnOpenRow(wxListEvent& event) {
    const std::int64_t index = m_listResult->EntryOfRow(event.GetIndex());
    if (index >= 0) {
        m_services.m_linkOpener.OpenFile(PathText(m_fileList.GetAt(index).Path()));
    }
}

// Both boxes are owned by the main window, so they centre over it and stay above it.
void CCounterDlg::OnHelpButton(wxCommandEvent&) {
    CHelpDlg dlg(this);
    dlg.ShowModal();
}

void CCounterDlg::OnAboutButton(wxCommandEvent&) {
    CAboutDlg dlg(this, &m_services.m_linkOpener);
    dlg.ShowModal();
}

void CCounterDlg::OnCharHook(wxKeyEvent& event) {
    // The dialog's own Enter and Esc handling needs native buttons; these end the program
    // whatever has the focus.
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            EndDialog(wxID_OK);
            return;
        case WXK_ESCAPE:
            EndDialog(wxID_CANCEL);
            return;
        case 'C':
            if (event.GetModifiers() == wxMOD_CONTROL) {
                CopyRows();
                return;
            }
            event.Skip();
            return;
        default:
            event.Skip();
            return;
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(CCounterDlg, CSkinnedDialog)
    EVT_BUTTON(IDC_SELECT_FILES, CCounterDlg::OnSelectFiles)
    EVT_BUTTON(IDC_SELECT_FOLDER, CCounterDlg::OnSelectFolder)
    EVT_BUTTON(IDC_COUNT, CCounterDlg::OnCountLines)
    EVT_BUTTON(IDC_HELP, CCounterDlg::OnHelpButton)
    EVT_BUTTON(IDC_ABOUT, CCounterDlg::OnAboutButton)
    EVT_CHOICE(IDC_LANGUAGE, CCounterDlg::OnLanguageChange)
    EVT_CHAR_HOOK(CCounterDlg::OnCharHook)
    EVT_MENU(IDC_COPY_ROWS, CCounterDlg::OnCopyRows)
    EVT_MENU(IDC_EXPORT_CSV, CCounterDlg::OnExportCsv)
    EVT_LIST_ITEM_ACTIVATED(IDC_RESULT_LIST, CCounterDlg::OnOpenRow)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace kelvane
