// The main window at a Windows display scale (LogPixels 96, 120, 144 in the test's own Wine
// prefix): every pixel size the program sets grows with the DPI, so the table's columns fill
// its width and no heading or six-digit count is cut, and a move to a monitor of another DPI
// sets them again. Run once per DPI with KELVANE_EXPECTED_DPI naming it; with
// KELVANE_DPI_SHOT, the counted window is saved there as a PNG.
// clang-format off
// The program's headers first: windows.h names two cursors IDC_HAND and IDC_HELP, as the
// program names two of its resources.
#include "app/counter_dlg.h"
#include "app/file_picker.h"
#include "app/message_reporter.h"
#include "app/resource_ids.h"
#include "app/settings_store.h"
#include "skin/link_opener.h"
#include "skin/pixel_scale.h"
#include "win_test_folder.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listctrl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>
// clang-format on

namespace kelvane {
namespace {

class OnePick final : public FilePicker {
  public:
    std::string m_strFile;
    std::optional<FilePick> PickFiles(wxWindow*, const wxString&, const wxString&,
                                      const wxString&) override {
        return FilePick{{m_strFile}, "C:\\"};
    }
    std::optional<std::string> PickFolder(wxWindow*, const wxString&, const wxString&) override {
        return std::nullopt;
    }
    std::optional<std::string> PickSaveFile(wxWindow*, const wxString&, const wxString&,
                                            const wxString&, int&) override {
        return std::nullopt;
    }
};

class NoReporter final : public MessageReporter {
  public:
    void ShowMessage(wxWindow*, const wxString&) override {}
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

void Settle(wxWindow& window) {
    window.Show();
    for (int i = 0; i < 40; ++i) {
        wxTheApp->Yield(true);
        Sleep(5);
    }
    window.Update();
}

void Click(wxWindow& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->HandleWindowEvent(click);
}

// The room a cell or heading keeps around its text: the list view's margins.
constexpr int kTextMargin = 8;

// Every column's heading and its cell on the first row fit (from column `first` on), and the
// columns fill the table.
void ExpectColumnsFit(wxListCtrl& list, const char* when, int first = 0) {
    int widths = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        const int width = list.GetColumnWidth(column);
        widths += width;
        if (column < first) {
            continue;
        }
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(list.GetColumn(column, heading));
        EXPECT_LE(list.GetTextExtent(heading.GetText()).x + kTextMargin, width)
            << when << ": heading " << column << " is cut";
        EXPECT_LE(list.GetTextExtent(list.GetItemText(0, column)).x + kTextMargin, width)
            << when << ": the count in column " << column << " is cut";
    }
    EXPECT_EQ(widths, list.GetClientSize().x) << when << ": the columns do not fill the table";
}

// The client area as the screen shows it, read back through GDI.
wxImage ClientImage(wxWindow& window) {
    HWND hwnd = static_cast<HWND>(window.GetHWND());
    RECT client;
    GetClientRect(hwnd, &client);
    const int width = client.right;
    const int height = client.bottom;
    HDC windowDc = GetDC(hwnd);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    wxImage image(width, height);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    SelectObject(memoryDc, old);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(hwnd, windowDc);
    return image;
}

TEST(WinDpi, ColumnsFillTheTableAndFollowAMoveToAnotherMonitor) {
    const char* expected = std::getenv("KELVANE_EXPECTED_DPI");
    ASSERT_NE(expected, nullptr) << "run with KELVANE_EXPECTED_DPI";
    const int dpi = std::atoi(expected);
    const WinTestFolder folder;
    std::string lines;
    for (int i = 0; i < 123'456; ++i) {
        lines += "x;\n";
    }
    OnePick picker;
    picker.m_strFile = folder.Write("big.c", lines);
    MemorySettingsStore settings;
    NoReporter reporter;
    NoPause pause;
    NoLinks links;
    CCounterDlg dlg(nullptr, {picker, settings, reporter, pause, links});
    Settle(dlg);
    auto* list = wxDynamicCast(dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(WindowDpi(*list), dpi) << "the prefix's LogPixels did not reach the window";
    Click(dlg, IDC_SELECT_FILES);
    Click(dlg, IDC_COUNT);
    Settle(dlg);
    ASSERT_EQ(list->GetItemText(0, 1).utf8_string(), "123456");
    ExpectColumnsFit(*list, "as started");
    if (const char* shot = std::getenv("KELVANE_DPI_SHOT")) {
        wxInitAllImageHandlers();
        EXPECT_TRUE(ClientImage(dlg).SaveFile(shot, wxBITMAP_TYPE_PNG));
    }

    // Dragged onto a monitor of half again the DPI: what the toolkit does on WM_DPICHANGED
    // for a per-monitor aware window (Wine, with one monitor, sends none): every child's font
    // for the new DPI and each window's wxEVT_DPI_CHANGED, then the suggested rectangle,
    // grown by as much. The system goes on telling the window its old DPI, to which the
    // toolkit holds the dialog's own font, so the template's units stay as they were here and
    // the name column gets what the wider counts leave of the old width; the count columns
    // take their widths for the new DPI, and the columns still fill the table.
    const int moved = dpi * 3 / 2;
    const wxRect before = dlg.GetRect();
    dlg.MSWUpdateOnDPIChange(wxSize(dpi, dpi), wxSize(moved, moved));
    dlg.SetSize(wxRect(before.GetPosition(), before.GetSize() * 3 / 2));
    Settle(dlg);
    for (int column = 1; column < list->GetColumnCount(); ++column) {
        EXPECT_EQ(list->GetColumnWidth(column), ScalePixelsAt(moved, column < 3 ? 80 : 60))
            << "column " << column << " after the move";
    }
    ExpectColumnsFit(*list, "after the move", 1);
    dlg.Hide();
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
