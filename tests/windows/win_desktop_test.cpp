// The desktop program's main window under the MSW toolkit: its caption, the gradient at its
// edges and through its labels (in all three dialogs), and a count through the picker seam
// that gives the counter's rows.
// clang-format off
// The program's headers first: windows.h, which gtest and wx bring in, names two cursors
// IDC_HAND and IDC_HELP, as the program names two of its resources.
#include "app/counter_dlg.h"
#include "app/main_dialog_layout.h"
#include "app/file_picker.h"
#include "app/message_reporter.h"
#include "app/resource_ids.h"
#include "app/settings_store.h"
#include "app/translations.h"
#include "app/ui_text.h"
#include "platform/win_text.h"
#include "res/pictures.h"
#include "res/string_table.h"
#include "skin/about_dlg.h"
#include "skin/help_dlg.h"
#include "skin/link_opener.h"
#include "skin/skin_pictures.h"
#include "skin/stretch_image.h"
#include "win_test_folder.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>
// clang-format on

namespace kelvane {
namespace {

class FolderPicker final : public FilePicker {
  public:
    std::string m_strFolder;
    std::optional<FilePick> PickFiles(wxWindow*, const wxString&, const wxString&,
                                      const wxString&) override {
        return std::nullopt;
    }
    std::optional<std::string> PickFolder(wxWindow*, const wxString&, const wxString&) override {
        return m_strFolder;
    }
    std::optional<std::string> m_strSaveFile;  // nullopt: the user cancels
    std::optional<int> m_nSaveType;            // nullopt: the type offered
    int m_nTypeOffered = -1;
    std::optional<std::string> PickSaveFile(wxWindow*, const wxString&, const wxString&,
                                            const wxString&, int& type) override {
        m_nTypeOffered = type;
        type = m_nSaveType.value_or(type);
        return m_strSaveFile;
    }
};

class NoReporter final : public MessageReporter {
  public:
    std::vector<wxString> m_messages;
    void ShowMessage(wxWindow*, const wxString& text) override { m_messages.push_back(text); }
};

class NoPause final : public TickPause {
  public:
    void Pause() override {}
};

class NoLinks final : public LinkOpener {
  public:
    void Open(const wxString&) override {}
    void OpenFile(const wxString&) override {}
};

// Lets the toolkit show and paint `window`.
void ShowAndSettle(wxWindow& window) {
    window.Show();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!window.IsShownOnScreen() && std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        Sleep(5);
    }
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        Sleep(5);
    }
    window.Update();
}

// The client area of `window` as painted, read back through GDI: what the screen shows.
class ClientPixels {
  public:
    explicit ClientPixels(wxWindow& window) {
        HWND hwnd = static_cast<HWND>(window.GetHWND());
        RECT client;
        GetClientRect(hwnd, &client);
        m_nWidth = client.right;
        m_nHeight = client.bottom;
        HDC windowDc = GetDC(hwnd);
        HDC memoryDc = CreateCompatibleDC(windowDc);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_nWidth;
        info.bmiHeader.biHeight = -m_nHeight;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memoryDc, bitmap);
        BitBlt(memoryDc, 0, 0, m_nWidth, m_nHeight, windowDc, 0, 0, SRCCOPY);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        m_pixels.assign(pixels, pixels + static_cast<std::size_t>(m_nWidth) * m_nHeight);
        SelectObject(memoryDc, old);
        DeleteObject(bitmap);
        DeleteDC(memoryDc);
        ReleaseDC(hwnd, windowDc);
    }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // 0xRRGGBB
    unsigned At(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * m_nWidth + x] & 0xFFFFFF;
    }

  private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::uint32_t> m_pixels;
};

unsigned Rgb(const wxImage& image, int x, int y) {
    return (unsigned{image.GetRed(x, y)} << 16) | (unsigned{image.GetGreen(x, y)} << 8) |
           image.GetBlue(x, y);
}

std::string Hex(unsigned colour) {
    std::ostringstream out;
    out << std::hex << colour;
    return out.str();
}

// The gradient as the dialog should show it: the background picture at the client size.
wxImage ExpectedGradient(const wxSize& size) {
    return StretchImage(LoadPictureImage(res::IDB_BACKGROUND), size);
}

// Every label's corners (where no text is drawn) show the gradient, not a box of its own.
void ExpectLabelsShowTheGradient(wxDialog& dialog) {
    const ClientPixels shown(dialog);
    const wxImage gradient = ExpectedGradient(wxSize(shown.Width(), shown.Height()));
    int labels = 0;
    for (wxWindow* child : dialog.GetChildren()) {
        if (dynamic_cast<wxStaticText*>(child) == nullptr || !child->IsShown()) {
            continue;
        }
        ++labels;
        const wxRect rect = child->GetRect();
        for (const wxPoint& corner : {rect.GetTopLeft(), rect.GetBottomRight()}) {
            if (corner.x < 0 || corner.y < 0 || corner.x >= shown.Width() ||
                corner.y >= shown.Height()) {
                continue;
            }
            EXPECT_EQ(Hex(shown.At(corner.x, corner.y)), Hex(Rgb(gradient, corner.x, corner.y)))
                << dialog.GetTitle() << ": label \"" << child->GetLabel() << "\" at " << corner.x
                << ", " << corner.y;
        }
    }
    EXPECT_GT(labels, 0) << dialog.GetTitle();
}

struct CsvRow {
    std::string m_strName;
    std::string m_strCounts;  // "code,comment,blank,total"
    bool operator==(const CsvRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CsvRow& row) {
    return out << row.m_strName << ":" << row.m_strCounts;
}

std::string FileBytes(const std::string& path) {
    HANDLE file = CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
        bytes.append(buffer, got);
    }
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return bytes;
}

// The counter's --format csv for `folder`, as kelvane-cli.exe beside the tests prints it.
std::string CounterCsv(const std::string& folder) {
    wchar_t self[MAX_PATH];
    const std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    const std::wstring tests = path.substr(0, path.rfind(L'\\'));
    const std::wstring counter = tests.substr(0, tests.rfind(L'\\')) + L"\\bin\\kelvane-cli.exe";
    std::wstring command = L"\"" + counter + L"\" --format csv \"" + WideFromUtf8(folder) + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    CreatePipe(&read, &write, &inherit, 1 << 20);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(write);
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (started && ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        out.append(buffer, got);
    }
    CloseHandle(read);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return out;
}

// The counter's csv rows for `folder`.
std::vector<CsvRow> CounterRows(const std::string& folder) {
    std::vector<CsvRow> rows;
    std::istringstream lines(CounterCsv(folder));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        // path,name,code,comment,blank,total: no commas in these names
        std::size_t comma = line.find(',');
        const std::size_t second = line.find(',', comma + 1);
        rows.push_back({line.substr(comma + 1, second - comma - 1), line.substr(second + 1)});
    }
    return rows;
}

std::vector<CsvRow> WindowRows(const CCounterDlg& dlg) {
    const auto* list = wxDynamicCast(dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
    std::vector<CsvRow> rows;
    for (long row = 0; list != nullptr && row < list->GetItemCount(); ++row) {
        std::string counts;
        for (int column = 1; column < list->GetColumnCount(); ++column) {
            if (column > 1) {
                counts += ',';
            }
            counts += list->GetItemText(row, column).utf8_string();
        }
        rows.push_back({list->GetItemText(row, 0).utf8_string(), counts});
    }
    return rows;
}

void Click(wxWindow& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

struct Rig {
    FolderPicker m_picker;
    MemorySettingsStore m_settings;
    NoReporter m_reporter;
    NoPause m_pause;
    NoLinks m_links;
    CCounterDlg m_dlg{nullptr, {m_picker, m_settings, m_reporter, m_pause, m_links}};
};

TEST(WinDesktopTest, MainWindowShowsItsCaptionAndTheGradient) {
    Rig rig;
    ShowAndSettle(rig.m_dlg);
    wchar_t caption[256] = {};
    GetWindowTextW(static_cast<HWND>(rig.m_dlg.GetHWND()), caption, 256);
    EXPECT_EQ(Utf8FromWide(caption), std::string(MainDialogTemplate().m_strCaption));

    const ClientPixels shown(rig.m_dlg);
    ASSERT_GT(shown.Height(), 100);
    const wxImage gradient = ExpectedGradient(wxSize(shown.Width(), shown.Height()));
    for (const int y : {0, shown.Height() - 1}) {
        for (const int x : {1, shown.Width() - 2}) {
            EXPECT_EQ(Hex(shown.At(x, y)), Hex(Rgb(gradient, x, y))) << x << ", " << y;
        }
    }
    // The top edge is the deep blue, the bottom a lighter one: the picture is not upside down.
    EXPECT_EQ(Hex(Rgb(gradient, 1, 0)), "2d8ef8");
    ExpectLabelsShowTheGradient(rig.m_dlg);
    rig.m_dlg.Hide();
}

TEST(WinDesktopTest, HelpAndAboutLabelsShowTheGradient) {
    CHelpDlg help;
    ShowAndSettle(help);
    ExpectLabelsShowTheGradient(help);
    help.Hide();
    NoLinks links;
    CAboutDlg about(nullptr, &links);
    ShowAndSettle(about);
    ExpectLabelsShowTheGradient(about);
    about.Hide();
}

TEST(WinDesktopTest, FolderCountGivesTheCounterRows) {
    const WinTestFolder folder;
    folder.Write("a.c", "int a;\n// b\n");
    folder.Write("sub\\b.h", "/* x\n\ny */\nint b;\n");
    folder.Write("sub\\deeper\\C.cpp", "\n\n");
    folder.Write("notes.txt", "x\n");
    Rig rig;
    ShowAndSettle(rig.m_dlg);
    rig.m_picker.m_strFolder = folder.Path();
    Click(rig.m_dlg, IDC_SELECT_FOLDER);
    Click(rig.m_dlg, IDC_COUNT);
    const std::vector<CsvRow> counter = CounterRows(folder.Path());
    ASSERT_EQ(counter.size(), 3U);
    EXPECT_EQ(WindowRows(rig.m_dlg), counter);
    EXPECT_TRUE(rig.m_reporter.m_messages.empty());
    rig.m_dlg.Hide();
}

// With more rows than the table shows, the vertical scroll bar takes room of its own on MSW:
// the count columns still fit beside it, so that no digit hides under it.
TEST(WinDesktopTest, CountsStayClearOfTheScrollBar) {
    const WinTestFolder folder;
    for (int i = 0; i < 80; ++i) {
        std::string name = std::to_string(1000 + i);
        name += ".c";
        folder.Write(name, "int a;\n");
    }
    Rig rig;
    ShowAndSettle(rig.m_dlg);
    rig.m_picker.m_strFolder = folder.Path();
    Click(rig.m_dlg, IDC_SELECT_FOLDER);
    Click(rig.m_dlg, IDC_COUNT);
    ShowAndSettle(rig.m_dlg);
    auto* list = wxDynamicCast(rig.m_dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 80);
    // The scroll bar is there, and the client area is narrower by its width.
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(static_cast<HWND>(list->GetHWND()), OBJID_VSCROLL, &bar));
    EXPECT_EQ(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0U);
    int columns = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        columns += list->GetColumnWidth(column);
    }
    EXPECT_LE(columns, list->GetClientSize().x);
    rig.m_dlg.Hide();
}

// A name the code page can show appears as itself; one it cannot appears with '?' for what
// it lacks, and still counts, since its path is kept whole.
TEST(WinDesktopTest, NamesShowInTheCodePage) {
    const WinTestFolder folder;
    folder.Write("\xE4\xB8\xAD\xE6\x96\x87.c", "int a;\n");  // 中文
    folder.Write("\xE0\xB8\x81.c", "int a;\n");              // Thai ko kai
    Rig rig;
    ShowAndSettle(rig.m_dlg);
    rig.m_picker.m_strFolder = folder.Path();
    Click(rig.m_dlg, IDC_SELECT_FOLDER);
    Click(rig.m_dlg, IDC_COUNT);
    const std::string chinese = GetACP() == 936 ? "\xE4\xB8\xAD\xE6\x96\x87.c" : "??.c";
    const std::vector<CsvRow> shown = WindowRows(rig.m_dlg);
    ASSERT_EQ(shown.size(), 2U);
    for (const CsvRow& row : {CsvRow{"?.c", "1,0,1,2"}, CsvRow{chinese, "1,0,1,2"}}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end()) << row;
    }
    rig.m_dlg.Hide();
}

// The export is the counter's CSV byte for byte, its names taken from the paths whatever the
// code page (the table's names are the code page's); Excel needs UTF-8's byte-order mark,
// so the marked type is the one offered.
TEST(WinDesktopTest, ExportIsTheCountersCsv) {
    const WinTestFolder folder;
    folder.Write("\xE4\xB8\xAD\xE6\x96\x87.c", "int a;\n");            // 中文
    folder.Write("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4.c", "// k\n");  // 한국어
    folder.Write("sub\\\xF0\x9F\x98\x80.h", "/* a\n*/\nx;\n");         // 😀
    folder.Write("caf\xC3\xA9.cpp", "\n");                             // café
    const std::string counter = CounterCsv(folder.Path());
    ASSERT_NE(counter.find("\xF0\x9F\x98\x80.h,1,2,1,4\n"), std::string::npos) << counter;
    struct Case {
        std::optional<int> m_type;  // the user's choice; nullopt: the one offered
        std::string m_strBefore;    // the bytes before the counter's
    };
    for (const Case& c :
         {Case{std::nullopt, "\xEF\xBB\xBF"}, Case{0, "\xEF\xBB\xBF"}, Case{1, ""}}) {
        Rig rig;
        ShowAndSettle(rig.m_dlg);
        rig.m_picker.m_strFolder = folder.Path();
        Click(rig.m_dlg, IDC_SELECT_FOLDER);
        Click(rig.m_dlg, IDC_COUNT);
        const std::string saved =
            folder.Path() + "\\report-" + std::to_string(c.m_type.value_or(-1)) + ".txt";
        rig.m_picker.m_strSaveFile = saved;
        rig.m_picker.m_nSaveType = c.m_type;
        wxWindow* list = rig.m_dlg.FindWindow(IDC_RESULT_LIST);
        ASSERT_NE(list, nullptr);
        wxCommandEvent command(wxEVT_MENU, IDC_EXPORT_CSV);
        command.SetEventObject(list);
        list->HandleWindowEvent(command);
        EXPECT_EQ(rig.m_picker.m_nTypeOffered, 0);
        EXPECT_EQ(FileBytes(saved), c.m_strBefore + counter) << c.m_type.value_or(-1);
        EXPECT_TRUE(rig.m_reporter.m_messages.empty());
        rig.m_dlg.Hide();
    }
}

// The window's texts come from the counter's catalogs as on Linux: LANGUAGE chooses, else
// the user's UI language; Chinese when neither asks for a language with a catalog.
TEST(WinDesktopTest, TextsInTheLanguageAskedFor) {
    const bool chineseInterface = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
    const struct {
        const wchar_t* m_language;  // nullptr: LANGUAGE unset
        bool m_bEnglish;
    } rows[] = {
        {L"en", true},
        {L"zh_CN:en", false},
        {L"fr", false},
        {nullptr, !chineseInterface},
    };
    for (const auto& row : rows) {
        SetEnvironmentVariableW(L"LANGUAGE", row.m_language);
        UseCatalog(CatalogLanguage());
        EXPECT_EQ(Utf8FromWide(UiText(res::IDS_COL_NAME).ToStdWstring()),
                  row.m_bEnglish ? "File" : "文件名")
            << (row.m_language != nullptr ? Utf8FromWide(row.m_language) : "unset");
    }
    SetEnvironmentVariableW(L"LANGUAGE", nullptr);
    UseCatalog(wxString());
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        return 1;
    }
    wxInitAllImageHandlers();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
