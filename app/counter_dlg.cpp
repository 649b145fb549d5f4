#include "app/counter_dlg.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/filefn.h>
#include <wx/stattext.h>

#include <chrono>
#include <limits>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/dialog_template.h"
#include "app/file_picker.h"
#include "app/message_reporter.h"
#include "app/progress_dial.h"
#include "app/resource_ids.h"
#include "app/result_list.h"
#include "app/settings_store.h"
#include "app/ui_text.h"
#include "core/dial_geometry.h"
#include "core/folder_scan.h"
#include "core/language.h"
#include "core/report.h"
#include "platform/posix_folder_enumerator.h"
#include "platform/source_file.h"
#include "platform/system_encoding.h"
#include "res/pictures.h"
#include "res/string_table.h"
#include "skin/about_dlg.h"
#include "skin/dialog_units.h"
#include "skin/help_dlg.h"
#include "skin/skin_pictures.h"

namespace kelvane {
namespace {

constexpr const char kSettingsSection[] = "Settings";
constexpr const char kOpenPathKey[] = "OpenFilePath";
constexpr const char kReadErrorText[] = "Read file error";

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The file-open dialog's filter per language, in wx form ("description|patterns").
constexpr std::string_view kOpenFilters[kLanguageCount] = {
    "C/C++ Filess (*.c; *.cpp; *.h)|*.c;*.cpp;*.h",
    "JAVA Filess (*.java)|*.java",
    "Basic Filess (*.frm; *.cls)|*.frm;*.cls",
};

constexpr int kDialStep = 6;

bool IsLanguage(int index) {
    return index >= 0 && index < kLanguageCount;
}

std::string FileNameOf(const std::string& path, NameEncoding encoding) {
    const std::size_t separator = FindLastChar(path, kPathSeparator, encoding);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

void SleepTickPause::Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CCounterDlg::CCounterDlg(wxWindow* parent, const CounterDlgServices& services)
    : m_fileList(SystemNameEncoding()), m_services(services) {
    const DialogTemplate& layout = MainDialogTemplate();
    // Not resizable, no minimise or maximise box; its own task-bar entry.
    Create(parent, wxID_ANY, Utf8Text(layout.m_strCaption), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxDIALOG_NO_PARENT);
    // Before any child exists, so that they all inherit it and the units follow it.
    SetFont(MakeDialogFont());
    SetIcons(LoadPictureIcons(res::IDR_MAINFRAME));
    CreateControls();
    m_skin.SetUp();
    CentreOnScreen();
    m_btnHelp->SetFocus();
}

void CCounterDlg::CreateControls() {
    const DialogTemplate& layout = MainDialogTemplate();
    SetClientSize(DialogUnitsToPixels(*this, 0, 0, layout.m_nWidth, layout.m_nHeight).GetSize());

    // Made in template order: wx's tab order is the order of creation.
    for (const TemplateControl& control : layout.m_controls) {
        const wxRect rect = DialogUnitsToPixels(*this, control.m_nX, control.m_nY, control.m_nWidth,
                                                control.m_nHeight);
        const wxString text = Utf8Text(control.m_strText);
        switch (control.m_kind) {
            case ControlKind::Button: {
                CommandButton* button = MakeCommandButton(this, control.m_nId, text,
                                                          rect.GetPosition(), rect.GetSize());
                switch (control.m_nId) {
                    case IDC_SELECT_FILES:
                        m_btnSelectFiles = button;
                        break;
                    case IDC_SELECT_FOLDER:
                        m_btnSelectFolder = button;
                        break;
                    case IDC_COUNT:
                        m_btnCount = button;
                        break;
                    case IDC_ABOUT:
                        m_btnAbout = button;
                        break;
                    case IDC_HELP:
                        m_btnHelp = button;
                        break;
                    default:
                        break;
                }
                break;
            }
            case ControlKind::ListView:
                m_listResult = new CResultList(this, control.m_nId, rect.GetPosition(),
                                               rect.GetSize(), m_fileList);
                break;
            case ControlKind::Label: {
                // One line, vertically centred, widened to its text as the other dialogs'
                // labels are: a CJK font of the usual width overruns the prompt's box.
                auto* label = new wxStaticText(this, control.m_nId, text, rect.GetPosition(),
                                               rect.GetSize(), wxALIGN_LEFT | wxST_NO_AUTORESIZE);
                label->SetSize(FitLabelRect(*label, rect, true));
                if (control.m_nId >= IDC_SUM_CODE && control.m_nId <= IDC_SUM_TOTAL) {
                    m_labelSummary[static_cast<std::size_t>(control.m_nId - IDC_SUM_CODE)] = label;
                }
                break;
            }
            case ControlKind::ComboBox: {
                // A drop-down list, not editable: the template's height is the dropped-down
                // one, the closed box keeps the toolkit's own height.
                wxArrayString items;
                for (std::string_view name : kLanguageNames) {
                    items.Add(Utf8Text(name));
                }
                m_comboLanguage = new wxChoice(this, control.m_nId, rect.GetPosition(),
                                               wxSize(rect.GetWidth(), -1), items);
                m_comboLanguage->SetSelection(m_nLanguage);
                break;
            }
        }
    }

    const std::pair<CommandButton*, int> tips[] = {
        {m_btnSelectFiles, res::IDS_TIP_SELECT_FILES},
        {m_btnSelectFolder, res::IDS_TIP_SELECT_FOLDER},
        {m_btnCount, res::IDS_TIP_COUNT},
        {m_btnAbout, res::IDS_TIP_ABOUT},
        {m_btnHelp, res::IDS_TIP_HELP},
    };
    for (const auto& [button, tip] : tips) {
        button->SetToolTip(UiText(tip));
    }
}

void CCounterDlg::RefreshList() {
    m_listResult->Rebuild();
}

void CCounterDlg::RefreshSummary() {
    const std::array<std::string_view, 4> formats = {
        res::LoadString(res::IDS_FMT_CODE), res::LoadString(res::IDS_FMT_COMMENT),
        res::LoadString(res::IDS_FMT_BLANK), res::LoadString(res::IDS_FMT_TOTAL)};
    const std::array<std::string, 4> texts =
        FormatSummaryLabels(ComputeSummary(m_fileList), formats);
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
            m_nDialAngle);
    }
    FlushDisplay();
}

void CCounterDlg::CountCFamilyFile(FileEntry& entry) {
    CountFile(entry, Language::Cpp);
}

void CCounterDlg::CountBasicFile(FileEntry& entry) {
    CountFile(entry, Language::Basic);
}

void CCounterDlg::CountFile(FileEntry& entry, Language language) {
    const FileCount result = CountSourceFile(m_counter, entry.m_strPath, language, this);
    entry.m_nCode = result.m_counts.m_nCode;
    entry.m_nComment = result.m_counts.m_nComment;
    entry.m_nBlank = result.m_counts.m_nBlank;
    // A file the process had no descriptor or memory left to open is not the file's fault,
    // so it is not passed over in silence like one that cannot be opened.
    if (result.m_status == CountStatus::ReadError || result.m_status == CountStatus::NoResources) {
        m_services.m_reporter.ShowMessage(this, kReadErrorText);
    }
}

void CCounterDlg::OnTick() {
    // The angle is never reduced modulo 360, but it must not run past int either: a run that
    // long starts the hand again from 0.
    if (m_nDialAngle > std::numeric_limits<int>::max() - kDialStep) {
        m_nDialAngle = 0;
    }
    m_nDialAngle += kDialStep;
    DrawProgressDial();
    m_services.m_pause.Pause();
}

void CCounterDlg::OnLanguageChange(wxCommandEvent&) {
    m_nLanguage = m_comboLanguage->GetSelection();
}

void CCounterDlg::OnSelectFiles(wxCommandEvent&) {
    const wxString startFolder =
        m_services.m_settings.ReadString(kSettingsSection, kOpenPathKey).value_or(wxGetCwd());
    const wxString filter =
        IsLanguage(m_nLanguage) ? Utf8Text(kOpenFilters[m_nLanguage]) : wxString();
    const std::optional<FilePick> pick =
        m_services.m_picker.PickFiles(this, UiText(res::IDS_OPEN_TITLE), filter, startFolder);
    if (!pick) {
        return;
    }
    m_fileList.RemoveAll();
    m_services.m_settings.WriteString(kSettingsSection, kOpenPathKey, pick->m_strFolder);
    // A picked file is listed whatever its extension.
    std::vector<FileEntry> entries;
    entries.reserve(pick->m_paths.size());
    for (const std::string& path : pick->m_paths) {
        FileEntry entry;
        entry.m_strName = FileNameOf(path, m_fileList.GetEncoding());
        entry.m_strPath = path;
        entries.push_back(std::move(entry));
    }
    m_fileList.InsertAllSorted(std::move(entries));
    RefreshList();
    RefreshSummary();
}

void CCounterDlg::OnSelectFolder(wxCommandEvent&) {
    const std::optional<std::string> folder =
        m_services.m_picker.PickFolder(this, UiText(res::IDS_FOLDER_PROMPT));
    if (!folder) {
        return;
    }
    m_fileList.RemoveAll();
    if (IsLanguage(m_nLanguage)) {
        PosixFolderEnumerator enumerator;
        const ScanReport report =
            ScanFolder(*folder, static_cast<Language>(m_nLanguage), enumerator, m_fileList);
        // Unreadable folders are passed over quietly; folders left unsearched for want of
        // descriptors or memory would lose files without a word, so the one message says so.
        if (!report.m_shortages.empty() || report.m_rootFailure.m_bShortage) {
            RefreshList();
            RefreshSummary();
            m_services.m_reporter.ShowMessage(this, kReadErrorText);
        }
    }
    RefreshList();
    RefreshSummary();
}

void CCounterDlg::OnCountLines(wxCommandEvent&) {
    m_nDialAngle = 0;
    if (m_fileList.GetSize() == 0) {
        return;
    }
    for (std::int64_t i = 0; i < m_fileList.GetSize(); ++i) {
        FileEntry& entry = m_fileList.ElementAt(i);
        switch (m_nLanguage) {
            case static_cast<int>(Language::Cpp):
            case static_cast<int>(Language::Java):
                CountCFamilyFile(entry);
                break;
            case static_cast<int>(Language::Basic):
                CountBasicFile(entry);
                break;
            default:
                break;  // an unknown language leaves the counts as they were
        }
    }
    RefreshList();
    RefreshSummary();
    m_nDialAngle = 0;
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

void CCounterDlg::OnEraseBkgnd(wxEraseEvent& event) {
    if (!m_skin.Paint(*event.GetDC(), GetClientSize())) {
        event.Skip();
    }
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
        default:
            event.Skip();
            return;
    }
}

void CCounterDlg::OnClose(wxCloseEvent&) {
    m_skin.Release();
    EndDialog(wxID_CANCEL);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CCounterDlg, wxDialog)
    EVT_ERASE_BACKGROUND(CCounterDlg::OnEraseBkgnd)
    EVT_BUTTON(IDC_SELECT_FILES, CCounterDlg::OnSelectFiles)
    EVT_BUTTON(IDC_SELECT_FOLDER, CCounterDlg::OnSelectFolder)
    EVT_BUTTON(IDC_COUNT, CCounterDlg::OnCountLines)
    EVT_BUTTON(IDC_HELP, CCounterDlg::OnHelpButton)
    EVT_BUTTON(IDC_ABOUT, CCounterDlg::OnAboutButton)
    EVT_CHOICE(IDC_LANGUAGE, CCounterDlg::OnLanguageChange)
    EVT_CHAR_HOOK(CCounterDlg::OnCharHook)
    EVT_CLOSE(CCounterDlg::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace kelvane
