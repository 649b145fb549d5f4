// The result table beyond showing rows: sorting by a heading, copying rows, the context menu
// with its CSV export, drops on the window and opening a file by a double click.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/strconv.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/counter_dlg.h"
#include "app/resource_ids.h"
#include "app/result_list.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;
using test::TempFolder;
using Rows = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// Looks the table up by its id and casts it through wxWidgets' class information; the reference is
// good for as long as the rig lives.
CResultList& ResultList(DialogRig& rig) {
    return *wxDynamicCast(rig.m_dlg.FindWindow(IDC_RESULT_LIST), CResultList);
}

// Sends the event a press on a heading produces, without the pointer. HandleWindowEvent runs the
// handlers before it returns, so callers read the new row order at once. Columns count from 0:
// name, code, comment, blank, total.
void ClickHeading(DialogRig& rig, int column) {
    CResultList& list = ResultList(rig);
    wxListEvent click(wxEVT_LIST_COL_CLICK, IDC_RESULT_LIST);
    click.SetEventObject(&list);
    click.m_col = column;
    list.HandleWindowEvent(click);
}

// Takes the first cell of each row from the top down, so the result is the order on show and not
// the order of the file list.
std::vector<std::string> Names(const DialogRig& rig) {
    std::vector<std::string> names;
    for (const std::vector<std::string>& row : rig.Rows()) {
        names.push_back(row[0]);
    }
    return names;
}

// Four files whose counts tell the columns apart (code/comment/blank/total):
// a.c 3/0/1/4, b.c 1/2/1/4, c.c 2/1/4/7, d.c 1/0/1/2.
struct FourFiles {
    // Must stay declared before m_paths: members are initialised in declaration order, and the
    // paths come from writing into this folder. The files are written as c, a, d, b, so a table in
    // name order cannot come from the picking order. A final newline leaves one more, blank line:
    // "x;\n" counts as 1/0/1/2.
    TempFolder m_folder;
    std::vector<std::string> m_paths = {
        m_folder.Write("src/c.c", "x;\n// y\nx;\n\n\n\n"),
        m_folder.Write("src/a.c", "x;\nx;\nx;\n"),
        m_folder.Write("src/d.c", "x;\n"),
        m_folder.Write("src/b.c", "/* a\nb */\nx;\n"),
    };
};

void PickAndCount(DialogRig& rig, const FourFiles& files) {
    rig.m_picker.m_nextFiles =
        FilePick{files.m_paths, wxString::FromUTF8(files.m_folder.Path() + "/src")};
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_COUNT);
}

// The headings in m_clicks are clicked in turn, starting from name order; m_names is then expected
// from the top row down.
struct SortCase {
    const char* m_name;
    std::vector<int> m_clicks;
    std::vector<std::string> m_names;
};

// Equal counts stay in name order in both directions. By code the files have a 3, b 1, c 2, d 1:
// largest first gives a, c, b, d, and smallest first gives b, d, c, a, with b still before d
// rather than the first order read backwards.
TEST(ResultTable, AHeadingClickSortsTheRowsAndLeavesTheSummary) {
    const SortCase cases[] = {
        {"as listed", {}, {"a.c", "b.c", "c.c", "d.c"}},
        {"code, largest first", {1}, {"a.c", "c.c", "b.c", "d.c"}},
        {"code again, smallest first", {1, 1}, {"b.c", "d.c", "c.c", "a.c"}},
        {"comment", {2}, {"b.c", "c.c", "a.c", "d.c"}},
        {"blank", {3}, {"c.c", "a.c", "b.c", "d.c"}},
        {"total, ties in name order", {4}, {"c.c", "a.c", "b.c", "d.c"}},
        {"file name restores the name order", {4, 0}, {"a.c", "b.c", "c.c", "d.c"}},
    };
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    const wxString summary = rig.LabelText(IDC_SUM_TOTAL);
    // The four totals added up: 4 + 4 + 7 + 2 = 17.
    ASSERT_EQ(Utf8(summary), "总行数：17 (S)");
    for (const SortCase& row : cases) {
        // Back to name order before each case. Without it a sort would carry over: the second code
        // case would begin on a table already sorted by code, and its two clicks would end in the
        // wrong direction.
        ClickHeading(rig, 0);
        for (const int column : row.m_clicks) {
            ClickHeading(rig, column);
        }
        EXPECT_EQ(Names(rig), row.m_names) << row.m_name;
        EXPECT_EQ(rig.LabelText(IDC_SUM_TOTAL), summary) << row.m_name;
        // Sorting rearranges what the table shows, while the window's file list stays in name
        // order; after a sort by total the top row is c.c, yet entry 0 is still a.c.
        EXPECT_EQ(rig.m_dlg.GetFileList().GetAt(0).Name(), "a.c") << "the list keeps its order";
    }
}

// A recount has to sort again by the new numbers, not keep the old positions. d.c goes from one
// code line to four, so the code counts become d 4, a 3, c 2, b 1 and d.c moves from the last row
// to the first.
TEST(ResultTable, TheSortHoldsThroughACountAndShowsInTheHeading) {
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    ClickHeading(rig, 1);
    CResultList& list = ResultList(rig);
    EXPECT_EQ(list.GetSortIndicator(), 1);
    EXPECT_FALSE(list.IsAscendingSortIndicator());
    // The stream is a temporary that closes at the end of this statement, so the new bytes are in
    // the file before the count reads it.
    std::ofstream(files.m_paths[2], std::ios::binary) << "x;\nx;\nx;\nx;\n";  // d.c
    rig.Click(IDC_COUNT);
    EXPECT_EQ(Names(rig), (std::vector<std::string>{"d.c", "a.c", "c.c", "b.c"}));
    ClickHeading(rig, 0);
    // Name order is the unsorted state, and it carries no mark: -1 means no column has the
    // indicator.
    EXPECT_EQ(list.GetSortIndicator(), -1);
}

// Pixels in the heading's text colour in the room a heading keeps for its sort mark: the
// toolkit's own grey mark leaves some 16 there (the heading's text reaches in), the program's
// arrow some 37.
int ArrowInk(CResultList& list, int column) {
    // The heading is found as the child of the list that is not its row window. Without one the
    // result is -1, which misses any threshold a caller sets for visible ink.
    wxWindow* header = nullptr;
    for (wxWindow* child : list.GetChildren()) {
        if (child != list.RowWindow()) {
            header = child;
        }
    }
    if (header == nullptr) {
        return -1;
    }
    // A heading starts where the widths of the columns before it end: column 1 starts at the width
    // of column 0.
    int left = 0;
    for (int i = 0; i < column; ++i) {
        left += list.GetColumnWidth(i);
    }
    const wxImage shown = test::CaptureClient(*header);
    // The colour comes from the theme rather than being taken as black, so the count also works
    // where headings have light text.
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    int ink = 0;
    // The room a heading keeps for its mark, right of its text.
    for (int x = left + list.GetColumnWidth(column) - 13; x < left + list.GetColumnWidth(column);
         ++x) {
        for (int y = 0; y < shown.GetHeight(); ++y) {
            // Each channel may be off by up to 39, which lets in the softened edge pixels of the
            // arrow but keeps out colours far from the text's.
            if (std::abs(shown.GetRed(x, y) - text.Red()) < 40 &&
                std::abs(shown.GetGreen(x, y) - text.Green()) < 40 &&
                std::abs(shown.GetBlue(x, y) - text.Blue()) < 40) {
                ++ink;
            }
        }
    }
    return ink;
}

// The limit of 25 lies between the two figures measured for ArrowInk, about 16 for the toolkit's
// mark and about 37 for the arrow. Both directions are checked, since each has its own arrow.
// Settling first lets the heading repaint before it is captured.
TEST(ResultTable, TheSortedHeadingShowsAnArrowThatCanBeSeen) {
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    CResultList& list = ResultList(rig);
    ClickHeading(rig, 1);
    test::Settle();
    EXPECT_GE(ArrowInk(list, 1), 25) << "a mark of a few grey pixels is not seen";
    ClickHeading(rig, 1);
    test::Settle();
    EXPECT_GE(ArrowInk(list, 1), 25) << "ascending";
}

// m_selected holds row positions as shown after the clicks, not positions in the file list.
struct CopyCase {
    const char* m_name;
    std::vector<int> m_clicks;
    std::vector<long> m_selected;
    std::string m_text;
};

// A plain array, so whatever is appended to it needs the s suffix: adding two character arrays
// does not compile.
const char kHeadings[] = "文件名\t代码行数\t注释行数\t空行数\t总行数\n";

// Rows are copied from the top down, whatever order they were selected in. Sorted by total the
// table reads c, a, b, d, so selecting row 3 and then row 0 copies c.c before d.c. The case
// without a selection has to stay first, because nothing in the loop clears one. The row selected
// in the second case must not stay selected by position either: row 2 is b.c once sorted by total,
// and its line would turn up in the third case.
TEST(ResultTable, CopiedTextIsTheSelectedRowsOrAllUnderTheHeadings) {
    const CopyCase cases[] = {
        {"nothing selected: every row",
         {},
         {},
         kHeadings + "a.c\t3\t0\t1\t4\nb.c\t1\t2\t1\t4\nc.c\t2\t1\t4\t7\nd.c\t1\t0\t1\t2\n"s},
        {"one row", {}, {2}, kHeadings + "c.c\t2\t1\t4\t7\n"s},
        {"rows in the table's order",
         {4},
         {3, 0},
         kHeadings + "c.c\t2\t1\t4\t7\nd.c\t1\t0\t1\t2\n"s},
    };
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    CResultList& list = ResultList(rig);
    for (const CopyCase& row : cases) {
        ClickHeading(rig, 0);
        for (const int column : row.m_clicks) {
            ClickHeading(rig, column);
        }
        // Selected only after the sort clicks, so that the positions refer to the final order.
        for (const long selected : row.m_selected) {
            list.SetItemState(selected, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
        EXPECT_EQ(Utf8(list.CopyText()), row.m_text) << row.m_name;
    }
}

// With no rows the text is the heading line alone, not an empty string.
TEST(ResultTable, AnEmptyTableCopiesItsHeadings) {
    DialogRig rig;
    EXPECT_EQ(Utf8(ResultList(rig).CopyText()), kHeadings);
}

// Left raw, the tab would start a new cell and the newline a new row. Each is written as \x and
// two hexadecimal digits, so the name becomes a\x09b\x0Ac.c. The counts are 0 because the file is
// picked but not counted.
TEST(ResultTable, NamesThatWouldBreakALineOrACellAreCopiedEscaped) {
    DialogRig rig;
    TempFolder folder;
    const std::string path = folder.Write("a\tb\nc.c", "x;\n");
    rig.m_picker.m_nextFiles = FilePick{{path}, wxString::FromUTF8(folder.Path())};
    rig.Click(IDC_SELECT_FILES);
    EXPECT_EQ(Utf8(ResultList(rig).CopyText()), kHeadings + "a\\x09b\\x0Ac.c\t0\t0\t0\t0\n"s);
}

// Returns an empty string when the clipboard cannot be opened or holds no text. The tests compare
// with non-empty text, so that shows up as a mismatch. Each successful Open needs its Close, or
// later uses of the clipboard are blocked.
std::string ClipboardText() {
    std::string text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) {
            text = Utf8(data.GetText());
        }
        wxTheClipboard->Close();
    }
    return text;
}

void SetClipboardText(const wxString& text) {
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is created with new and not
        // deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

// Sends the key as a char hook event, the stage at which windows look for shortcuts before a
// control handles the key. The modifiers are set as flags on the event; the key code stays the
// capital letter with or without Shift.
void SendKey(wxWindow& window, int key, int modifiers) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetEventObject(&window);
    window.HandleWindowEvent(event);
}

// Command events climb from a window to its parents until one handles them, so a command sent to
// the table can be handled by the dialog around it.
void SendMenuCommand(wxWindow& window, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(&window);
    window.HandleWindowEvent(command);
}

TEST(ResultTable, CtrlCAndTheMenusCopyPutTheRowsOnTheClipboard) {
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    CResultList& list = ResultList(rig);
    // Row 1 in name order is b.c, the one row expected below the headings.
    list.SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const std::string expected = kHeadings + "b.c\t1\t2\t1\t4\n"s;

    SetClipboardText("before");
    SendKey(list, 'C', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(ClipboardText(), "before") << "Ctrl+Shift+C is not a copy";
    SendKey(list, 'C', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), expected);

    // The text is reset because the clipboard already holds the expected rows from Ctrl+C; a menu
    // command that did nothing would otherwise pass.
    SetClipboardText("before");
    // The menu's commands reach the window from the list, which pops the menu up.
    SendMenuCommand(list, IDC_COPY_ROWS);
    EXPECT_EQ(ClipboardText(), expected);
    EXPECT_TRUE(rig.m_dlg.IsShown());
}

TEST(ResultTable, TheContextMenuOffersCopyAndExport) {
    DialogRig rig;
    wxMenu menu;
    // The menu is filled without being popped up, so its items can be read without entering a menu
    // loop. The count is asserted first, as the lines below index two items.
    ResultList(rig).FillContextMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    const wxMenuItemList& items = menu.GetMenuItems();
    EXPECT_EQ(items[0]->GetId(), IDC_COPY_ROWS);
    EXPECT_EQ(Utf8(items[0]->GetItemLabelText()), "复制");
    EXPECT_EQ(items[1]->GetId(), IDC_EXPORT_CSV);
    EXPECT_EQ(Utf8(items[1]->GetItemLabelText()), "导出 CSV…");
}

// What kelvane-cli --format csv prints for a C tree.
std::string CounterCsv(const std::string& folder) {
    // Runs the command-line counter through the shell and returns its standard output. The folder
    // is put in single quotes, so its path must not contain one. If the command cannot be run the
    // result is empty, which callers have to rule out before comparing.
    const std::string command =
        std::string(KELVANE_CLI) + " --lang c --format csv --no-progress '" + folder + "'";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            // Appended by length, so the bytes are kept exactly, with no stop at a NUL and no
            // change to line ends.
            out.append(buffer, got);
        }
        ::pclose(pipe);
    }
    return out;
}

// Read in binary mode so that line ends and byte-order marks stay as written; a file that cannot
// be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct ExportCase {
    const char* m_name;
    // Contents are strings with a length because the UTF-16 samples contain NUL bytes. Their
    // literals need the s suffix, without which the text would end at the first NUL.
    std::vector<std::pair<std::string, std::string>> m_files;  // relative path, contents
    int m_nSortColumn;                                         // the table's, 0 for none
};

// The expected bytes come from running the counter on the same folder, so no counts are written
// down here. One case sorts the table by code before exporting: the file must still follow the
// counter's order, not the table's.
TEST(ResultTable, TheExportedCsvIsTheCountersByteForByte) {
    const ExportCase cases[] = {
        {"no files", {}, 0},
        {"names that need quoting, not UTF-8, sorted table",
         {{"a,b.c", "x;\n// c\n\n"},
          {"say \"hi\".c", "/* a\n*/\n"},
          {"two\nlines.c", "x;\r\n\r\n"},
          {"sub/\xFF\xFE.c", "x;\n"},
          {"sub/Z.h", ""},
          {"sub/skip.txt", "x;\n"}},
         1},
        // The desktop reads through the counter's decoder: a mark takes no line's first
        // bytes, and UTF-16 counts by its characters.
        {"byte-order marks",
         {{"utf8.c", "\xEF\xBB\xBF/* a\n b */\nx;\n"},
          {"le.c", "\xFF\xFE/\0*\0\n\0*\0/\0\n\0x\0;\0\n\0"s},
          {"be.c", "\xFE\xFF\0/\0*\0\n\0*\0/\0\n\0x\0;\0\n"s}},
         0},
    };
    for (const ExportCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        DialogRig rig;
        TempFolder tree;
        // The report goes into a folder of its own, outside the tree that both the window and the
        // counter read.
        TempFolder out;
        // Created explicitly because the case without files writes nothing that would make the
        // folder.
        std::filesystem::create_directories(tree.Path() + "/root");
        for (const auto& [path, bytes] : row.m_files) {
            tree.Write("root/" + path, bytes);
        }
        const std::string root = tree.Path() + "/root";
        rig.m_picker.m_nextFolder = root;
        rig.Click(IDC_SELECT_FOLDER);
        rig.Click(IDC_COUNT);
        if (row.m_nSortColumn != 0) {
            ClickHeading(rig, row.m_nSortColumn);
        }
        const std::string saved = out.Path() + "/report.csv";
        // An export that wrote over the start of the file without cutting the rest would leave the
        // tail of this text behind and fail the comparison.
        std::ofstream(saved) << "old contents, longer than any report of these files";
        rig.m_picker.m_nextSaveFile = saved;
        SendMenuCommand(ResultList(rig), IDC_EXPORT_CSV);
        ASSERT_EQ(rig.m_picker.m_saveTitles.size(), 1u);
        EXPECT_EQ(Utf8(rig.m_picker.m_saveTitles[0]), "导出 CSV");
        const std::string counter = CounterCsv(root);
        // Without this check, a counter that failed to run would agree with an export that wrote
        // nothing.
        ASSERT_FALSE(counter.empty());
        EXPECT_EQ(FileBytes(saved), counter);
        EXPECT_TRUE(rig.m_reporter.m_messages.empty());
    }
}

// The save dialog offers the counter's CSV behind UTF-8's byte-order mark (which Excel needs
// on Windows) and without it; here, where spreadsheets take UTF-8 as it is, the plain one
// first.
TEST(ResultTable, TheExportOffersCsvWithAndWithoutTheMark) {
    struct Case {
        const char* m_name;
        // A position among the filter's pairs of label and pattern, counted from 0: 0 is the type
        // with the mark, 1 the one without.
        std::optional<int> m_type;  // the user's choice; nullopt: the one offered
        std::string m_strBefore;    // the bytes before the counter's
    };
    const Case cases[] = {
        {"the type offered", std::nullopt, ""},
        {"CSV UTF-8", 0, "\xEF\xBB\xBF"},
        {"CSV", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        DialogRig rig;
        TempFolder tree;
        TempFolder out;
        std::filesystem::create_directories(tree.Path() + "/root");
        tree.Write("root/\xE4\xB8\xAD\xE6\x96\x87.c", "x;\n// y\n");  // 中文
        const std::string root = tree.Path() + "/root";
        rig.m_picker.m_nextFolder = root;
        rig.Click(IDC_SELECT_FOLDER);
        rig.Click(IDC_COUNT);
        const std::string saved = out.Path() + "/report.csv";
        rig.m_picker.m_nextSaveFile = saved;
        rig.m_picker.m_nextSaveType = c.m_type;
        SendMenuCommand(ResultList(rig), IDC_EXPORT_CSV);
        ASSERT_EQ(rig.m_picker.m_saveFilters.size(), 1u);
        EXPECT_EQ(Utf8(rig.m_picker.m_saveFilters[0]),
                  "CSV UTF-8 (逗号分隔) (*.csv)|*.csv|CSV (逗号分隔) (*.csv)|*.csv");
        // The type offered is passed to the picker as position 1, the second entry of the filter,
        // so accepting it must write the same bytes as choosing CSV outright.
        EXPECT_EQ(rig.m_picker.m_saveTypesOffered[0], 1);
        const std::string counter = CounterCsv(root);
        // Makes sure the report really contains the Chinese file name as UTF-8; on plain ASCII
        // rows the encoding would go untested.
        ASSERT_NE(counter.find("\xE4\xB8\xAD"), std::string::npos) << counter;
        EXPECT_EQ(FileBytes(saved), c.m_strBefore + counter);
    }
}

// The folder of the chosen path does not exist, so the export fails and one message reports it.
// Cancelling the save dialog is not a failure and must stay silent.
TEST(ResultTable, AnExportThatCannotBeWrittenSaysSo) {
    DialogRig rig;
    TempFolder out;
    rig.m_picker.m_nextSaveFile = out.Path() + "/no-such-folder/report.csv";
    SendMenuCommand(ResultList(rig), IDC_EXPORT_CSV);
    ASSERT_EQ(rig.m_reporter.m_messages.size(), 1u);
    EXPECT_EQ(Utf8(rig.m_reporter.m_messages[0].second), "Write file error");

    rig.m_reporter.m_messages.clear();
    rig.m_picker.m_nextSaveFile.reset();  // cancelled
    SendMenuCommand(ResultList(rig), IDC_EXPORT_CSV);
    EXPECT_TRUE(rig.m_reporter.m_messages.empty());
}

// Files of this process may grow to `bytes` and no further while it lives: a write past it
// fails (EFBIG) as one on a full disk does, instead of ending the process.
class FileSizeLimit {
  public:
    // The signal is ignored first, in the initialiser, because its default action ends the process
    // on the first write past the limit. Both settings belong to the whole process, so keep the
    // object's life short: it affects whatever else is written meanwhile.
    explicit FileSizeLimit(rlim_t bytes) : m_previousSignal(std::signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_previous), 0);
        // Lowers just the soft limit. The hard one stays as it was, because an ordinary process
        // may raise its soft limit again only up to that.
        const rlimit limit{bytes, m_previous.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        // Restored after the limit is lifted, so at no moment is the low limit in force with the
        // old signal handling.
        std::signal(SIGXFSZ, m_previousSignal);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another object's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_previous{};
    void (*m_previousSignal)(int);
};

// Each file counts 1/1/2/4, so a row such as file0.c,1,1,2,4 takes 15 bytes even without its path.
// A hundred rows come to more than 1500 bytes, past the 1024 allowed, and the export must fail
// partway through.
TEST(ResultTable, AnExportThatRunsOutOfRoomKeepsTheOldFileWhole) {
    DialogRig rig;
    TempFolder tree;
    TempFolder out;
    for (int i = 0; i < 100; ++i) {
        tree.Write("root/file" + std::to_string(i) + ".c", "x;\n// c\n\n");
    }
    rig.m_picker.m_nextFolder = tree.Path() + "/root";
    rig.Click(IDC_SELECT_FOLDER);
    rig.Click(IDC_COUNT);
    const std::string old = "path,name,code,comment,blank,total\n/a/b.c,b.c,1,0,0,1\n";
    const std::string saved = out.Write("report.csv", old);
    rig.m_picker.m_nextSaveFile = saved;
    {
        // Confined to this block so that the limit is gone before the results are read and
        // reported.
        const FileSizeLimit limit(1024);
        SendMenuCommand(ResultList(rig), IDC_EXPORT_CSV);
    }
    ASSERT_EQ(rig.m_reporter.m_messages.size(), 1u);
    EXPECT_EQ(Utf8(rig.m_reporter.m_messages[0].second), "Write file error");
    // Opening the old file for writing would already have emptied it. It may be replaced only once
    // the new report is complete.
    EXPECT_EQ(FileBytes(saved), old);
    // The folder must hold the report and nothing else: a failed export leaves no partly written
    // file beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"report.csv"});
}

// m_nLanguage is a position in the language box. The expected counts are all 0, because a drop
// lists files without counting them.
struct DropCase {
    const char* m_name;
    int m_nLanguage;
    std::vector<std::string> m_dropped;  // relative to the tree; "" is the tree itself
    Rows m_rows;
};

void Drop(wxWindow& window, const std::vector<std::string>& paths) {
    wxArrayString names;
    for (const std::string& path : paths) {
        // Converted with the file name conversion and an explicit length, so that a name such as
        // \xFF.txt, which is not valid UTF-8, can be turned back into the same bytes.
        names.Add(wxString(path.data(), *wxConvFileName, path.size()));
    }
    auto* target = dynamic_cast<wxFileDropTarget*>(window.GetDropTarget());
    // A failed assertion leaves this helper, not the test that called it; the caller goes on to
    // compare its rows.
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->OnDropFiles(5, 5, names));
}

TEST(ResultTable, DroppedFilesAreListedAndADroppedFolderIsScanned) {
    const DropCase cases[] = {
        {"one folder: the language's files of its tree",
         0,
         {""},
         {{"a.c", "0", "0", "0", "0"}, {"b.h", "0", "0", "0", "0"}}},
        {"one folder under Basic", 2, {""}, {{"f.frm", "0", "0", "0", "0"}}},
        {"files, whatever their extension",
         0,
         {"notes.txt", "sub/f.frm"},
         {{"f.frm", "0", "0", "0", "0"}, {"notes.txt", "0", "0", "0", "0"}}},
        {"a file and a folder",
         0,
         {"notes.txt", "sub"},
         {{"b.h", "0", "0", "0", "0"}, {"notes.txt", "0", "0", "0", "0"}}},
        {"a name that is not UTF-8", 0, {"\xFF.txt"}, {{"\\xFF.txt", "0", "0", "0", "0"}}},
        {"gone since the drag began", 0, {"missing.c", "a.c"}, {{"a.c", "0", "0", "0", "0"}}},
    };
    TempFolder tree;
    tree.Write("a.c", "x;\n");
    tree.Write("notes.txt", "x\n");
    tree.Write("\xFF.txt", "x\n");
    tree.Write("sub/b.h", "x;\n");
    tree.Write("sub/f.frm", "x\n");
    // The program started with the paths on its command line lists them as the drop does.
    enum class Way { OnTheWindow, OnTheList, AtStart };
    for (const Way way : {Way::OnTheWindow, Way::OnTheList, Way::AtStart}) {
        const char* const wayName = way == Way::OnTheWindow ? "on the window"
                                    : way == Way::OnTheList ? "on the list"
                                                            : "on the command line";
        for (const DropCase& row : cases) {
            SCOPED_TRACE(row.m_name);
            DialogRig rig;
            test::TempFolder other;
            // Something is listed beforehand, so that each way has to replace the old list rather
            // than add to it.
            rig.m_picker.m_nextFiles = FilePick{{other.Write("old.c", "")}, "/old"};
            rig.Click(IDC_SELECT_FILES);
            auto* combo = wxDynamicCast(rig.m_dlg.FindWindow(IDC_LANGUAGE), wxChoice);
            combo->SetSelection(row.m_nLanguage);
            // SetSelection changes the box without sending an event, so the event of a user's
            // choice is sent by hand; the window would otherwise keep the previous language.
            wxCommandEvent change(wxEVT_CHOICE, IDC_LANGUAGE);
            change.SetEventObject(combo);
            combo->HandleWindowEvent(change);

            std::vector<std::string> paths;
            for (const std::string& relative : row.m_dropped) {
                // An empty entry stands for the tree itself and gets no slash appended.
                paths.push_back(relative.empty() ? tree.Path() : tree.Path() + "/" + relative);
            }
            if (way == Way::AtStart) {
                // ListAtStart puts the work off: right after the call old.c is still on show, and
                // the new rows appear once Settle has let events run.
                rig.m_dlg.ListAtStart(paths);
                EXPECT_EQ(rig.Rows(), (Rows{{"old.c", "0", "0", "0", "0"}}))
                    << "listed only once the window's loop runs";
                test::Settle();
            } else {
                Drop(way == Way::OnTheList ? static_cast<wxWindow&>(ResultList(rig)) : rig.m_dlg,
                     paths);
            }
            EXPECT_EQ(rig.Rows(), row.m_rows) << wayName;
            EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "总行数：0 (S)");
        }
    }
}

TEST(ResultTable, ADropKeepsTheFileDialogsFolder) {
    DialogRig rig;
    TempFolder tree;
    Drop(rig.m_dlg, {tree.Write("a.c", "x;\n")});
    // The folder the file dialog starts in is stored under this key. A drop must not write it, so
    // the new settings store still has no value.
    EXPECT_EQ(rig.m_memorySettings.ReadString("Settings", "OpenFilePath"), std::nullopt);
}

struct OpenCase {
    const char* m_name;
    std::vector<int> m_clicks;
    long m_nRow;
    const char* m_file;  // under src/; nullptr: nothing opens
};

// m_itemIndex is the row as shown. The event is made by hand, so it can also name a row the table
// does not have.
void Activate(CResultList& list, long row) {
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, IDC_RESULT_LIST);
    activate.SetEventObject(&list);
    activate.m_itemIndex = row;
    list.HandleWindowEvent(activate);
}

// The row shown has to be translated back to its file. By total the top row is c.c; by code,
// smallest first, the rows are b, d, c, a, so row 3 is a.c. Row 4 is one past the end of four rows
// and must open nothing.
TEST(ResultTable, ADoubleClickOpensTheRowsFile) {
    const OpenCase cases[] = {
        {"name order", {}, 1, "b.c"},
        {"sorted by total", {4}, 0, "c.c"},
        {"sorted by code, reversed", {1, 1}, 3, "a.c"},
        {"past the last row", {}, 4, nullptr},
    };
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    for (const OpenCase& row : cases) {
        rig.m_linkOpener.m_files.clear();
        ClickHeading(rig, 0);
        for (const int column : row.m_clicks) {
            ClickHeading(rig, column);
        }
        Activate(ResultList(rig), row.m_nRow);
        const std::vector<std::string> expected =
            row.m_file == nullptr
                ? std::vector<std::string>{}
                : std::vector<std::string>{files.m_folder.Path() + "/src/" + row.m_file};
        EXPECT_EQ(rig.m_linkOpener.m_files, expected) << row.m_name;
    }
    EXPECT_TRUE(rig.m_linkOpener.m_targets.empty()) << "a file is no web address";
}

// The same through the pointer: a real double click on the second row.
TEST(ResultTable, ADoubleClickWithTheMouseOpensTheFile) {
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    CResultList& list = ResultList(rig);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(1, rect));
    test::MovePointer(list, wxPoint(rect.x + 20, rect.y + rect.height / 2));
    wxUIActionSimulator mouse;
    mouse.MouseDblClick();
    // The click travels through the X server, so the program sees it only when events are handled,
    // unlike the events sent directly elsewhere in these tests.
    test::Settle();
    EXPECT_EQ(rig.m_linkOpener.m_files,
              (std::vector<std::string>{files.m_folder.Path() + "/src/b.c"}));
}

// A right click on a row opens the menu; Esc closes it without a command.
TEST(ResultTable, ARightClickOpensTheContextMenu) {
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    CResultList& list = ResultList(rig);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(0, rect));
    test::MovePointer(list, wxPoint(rect.x + 20, rect.y + rect.height / 2));
    std::vector<std::string> shown;
    bool closed = false;
    // The menu runs a loop of its own until it closes: it is read, then closed, from inside.
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    const auto onOpen = [&](wxMenuEvent& event) {
        // Skipping passes the event on to the other handlers, including the program's own.
        event.Skip();
        // The handler is bound to two windows and may run twice for one opening; the labels are
        // taken only while the list is empty, so they are not collected double.
        if (const wxMenu* menu = event.GetMenu(); menu != nullptr && shown.empty()) {
            for (const wxMenuItem* item : menu->GetMenuItems()) {
                shown.push_back(Utf8(item->GetItemLabelText()));
            }
        }
        escape.StartOnce(300);
    };
    const auto onClose = [&](wxMenuEvent& event) {
        event.Skip();
        closed = true;
    };
    for (wxWindow* window : {static_cast<wxWindow*>(&list), static_cast<wxWindow*>(&rig.m_dlg)}) {
        window->Bind(wxEVT_MENU_OPEN, onOpen);
        window->Bind(wxEVT_MENU_CLOSE, onClose);
    }
    // Should the opening go unseen, the menu is closed all the same and the test fails.
    wxTimer fallback;
    fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    fallback.StartOnce(3000);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    for (int i = 0; i < 20 && !closed; ++i) {
        test::Settle();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"复制", "导出 CSV…"}));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(rig.m_picker.m_saveTitles.empty()) << "Esc chose no command";
}

// The first click after the context menu acts: the menu leaves no window of the table holding
// the mouse, which would take the click for itself. Copy is picked by the keyboard from inside
// the menu's own loop, then a real click on the count button counts.
TEST(ResultTable, TheFirstClickAfterTheMenuActs) {
    // Declared before the rig, so it is destroyed after it: the manager is there for the window's
    // whole life.
    const test::WindowManager manager;
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    CResultList& list = ResultList(rig);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(0, rect));
    test::MovePointer(list, wxPoint(rect.x + 20, rect.y + rect.height / 2));
    bool closed = false;
    wxTimer pick;
    // Down moves onto the first item, which is Copy, and Return picks it.
    pick.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator keys;
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    const auto onOpen = [&](wxMenuEvent& event) {
        event.Skip();
        pick.StartOnce(300);
    };
    const auto onClose = [&](wxMenuEvent& event) {
        event.Skip();
        closed = true;
    };
    for (wxWindow* window : {static_cast<wxWindow*>(&list), static_cast<wxWindow*>(&rig.m_dlg)}) {
        window->Bind(wxEVT_MENU_OPEN, onOpen);
        window->Bind(wxEVT_MENU_CLOSE, onClose);
    }
    wxTimer fallback;
    fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    fallback.StartOnce(3000);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    for (int i = 0; i < 20 && !closed; ++i) {
        test::Settle();
    }
    ASSERT_TRUE(closed);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "a window still holds the mouse";
    // a.c shrinks from three code lines to one, so the recount is visible: its row changes from
    // 3/0/1/4 to 1/0/1/2. If the click is lost, the old numbers stay.
    files.m_folder.Write("src/a.c", "x;\n");
    const wxWindow* count = rig.m_dlg.FindWindow(IDC_COUNT);
    test::JumpAndClick(count->GetScreenRect().GetPosition() + count->GetSize() / 2);
    test::Settle();
    EXPECT_EQ(rig.Rows().at(0), (std::vector<std::string>{"a.c", "1", "0", "1", "2"}))
        << "the first click on the count button was lost";
}

// The centre on the screen of a menu's item, as GTK has placed it.
wxPoint MenuItemCentre(wxMenu& menu, int id) {
    // The failure is recorded here and a point is still returned, so the caller can go on to close
    // the menu and tidy up.
    const wxMenuItem* item = menu.FindItem(id);
    if (item == nullptr || item->GetMenuItem() == nullptr) {
        ADD_FAILURE() << "the menu has no item " << id;
        return wxPoint();
    }
    GtkWidget* widget = item->GetMenuItem();
    GtkAllocation box;
    // The allocation is relative to the GDK window the item is drawn in, so that window's origin
    // on the screen is added. With an origin of (100, 200) and an item at (0, 30) measuring 120 by
    // 24, the centre is (160, 242).
    gtk_widget_get_allocation(widget, &box);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    return wxPoint(x + box.x + box.width / 2, y + box.y + box.height / 2);
}

struct MenuPickCase {
    const char* m_name;
    int m_nItem;    // picked with the mouse from the menu of a right click on a row
    int m_nButton;  // then clicked once
};

// As a user does it: the pointer on a row, a right click, the item clicked with the mouse,
// then one click on a button. The press opens one menu, and that button's first click acts,
// whatever the menu's command did (the export shows its save dialog first).
TEST(ResultTable, OneRightClickOneMenuAndTheNextClickActs) {
    const MenuPickCase cases[] = {
        {"copy, then count", IDC_COPY_ROWS, IDC_COUNT},
        {"copy, then help", IDC_COPY_ROWS, IDC_HELP},
        {"export, then count", IDC_EXPORT_CSV, IDC_COUNT},
        {"export, then help", IDC_EXPORT_CSV, IDC_HELP},
    };
    const test::WindowManager manager;
    for (const MenuPickCase& row : cases) {
        DialogRig rig;
        const FourFiles files;
        PickAndCount(rig, files);
        CResultList& list = ResultList(rig);
        wxRect rect;
        ASSERT_TRUE(list.GetItemRect(1, rect));
        test::MovePointer(list, wxPoint(rect.x + 20, rect.y + rect.height / 2));

        bool helpShown = false;
        // The help button opens a modal box. The probe answers in its place and records that the
        // click arrived.
        const test::ModalProbe probe([&](wxDialog&) {
            helpShown = true;
            return wxID_OK;
        });
        const wxWindow* button = rig.m_dlg.FindWindow(row.m_nButton);
        const wxPoint onButton = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
        files.m_folder.Write("src/a.c", "x;\n");
        // Both windows hear of each opening and closing; each counts once.
        bool open = false;
        // One opening is reported to both windows. The open flag lets the first report count and
        // drops the second, and onClose clears it, so a real second menu would still be counted.
        int opened = 0;
        int closed = 0;
        bool clicked = false;
        // The pick: the pointer onto the item, and a click there a moment later. A second
        // menu would take the button's click as the press that closes it.
        int step = 0;
        wxPoint onItem;
        wxTimer pick;
        pick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxUIActionSimulator mouse;
            // The first firing moves the pointer onto the item and starts the timer again; the
            // second, 200 ms later, clicks. The pause gives the menu time to notice the pointer
            // before the press.
            if (step++ == 0) {
                mouse.MouseMove(onItem);
                pick.StartOnce(200);
            } else {
                mouse.MouseClick();
            }
        });
        wxTimer late;
        // Used when a second menu opens: the button is clicked while that menu is up, as an
        // unsuspecting user would. The clicked flag keeps the test from clicking again later and
        // hiding the loss.
        late.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            clicked = true;
            test::JumpAndClick(onButton);
        });
        const auto onOpen = [&](wxMenuEvent& event) {
            event.Skip();
            if (open) {
                return;
            }
            open = true;
            // The first menu gets the pick. A further one, or one reported without its menu, gets
            // the click on the button instead.
            if (++opened == 1 && event.GetMenu() != nullptr) {
                onItem = MenuItemCentre(*event.GetMenu(), row.m_nItem);
                pick.StartOnce(300);
            } else {
                late.StartOnce(300);
            }
        };
        const auto onClose = [&](wxMenuEvent& event) {
            event.Skip();
            if (open) {
                open = false;
                ++closed;
            }
        };
        for (wxWindow* window :
             {static_cast<wxWindow*>(&list), static_cast<wxWindow*>(&rig.m_dlg)}) {
            window->Bind(wxEVT_MENU_OPEN, onOpen);
            window->Bind(wxEVT_MENU_CLOSE, onClose);
        }
        // Should a menu stay open however it goes, it is closed and the test fails.
        wxTimer fallback;
        fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
        fallback.StartOnce(4000);
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        // Waits while no menu has opened yet, and then until each opened one has closed. Before
        // the opening this compares 0 with 0 + 1 and goes on; with one menu opened and closed it
        // compares 1 with 1 and stops. Twenty rounds are the limit.
        for (int i = 0; i < 20 && closed < opened + (opened == 0 ? 1 : 0); ++i) {
            test::Settle();
        }
        EXPECT_EQ(opened, 1) << row.m_name << ": menus opened by one right click";
        ASSERT_EQ(closed, opened) << row.m_name;
        EXPECT_EQ(wxWindow::GetCapture(), nullptr) << row.m_name << ": a window holds the mouse";
        if (!clicked) {
            test::JumpAndClick(onButton);
        }
        // The click went to the X server; the button acts on it while events are handled here.
        test::Settle();
        if (row.m_nButton == IDC_HELP) {
            EXPECT_TRUE(helpShown) << row.m_name << ": the first click on help was lost";
        } else {
            EXPECT_EQ(rig.Rows().at(0), (std::vector<std::string>{"a.c", "1", "0", "1", "2"}))
                << row.m_name << ": the first click on the count button was lost";
        }
        if (row.m_nItem == IDC_EXPORT_CSV) {
            // Shows that the menu command arrived, and once only. No save file is set, so the
            // picker answers as if cancelled and nothing is written.
            EXPECT_EQ(rig.m_picker.m_saveTitles.size(), 1U) << row.m_name;
        }
        for (wxWindow* window :
             {static_cast<wxWindow*>(&list), static_cast<wxWindow*>(&rig.m_dlg)}) {
            // The handlers refer to variables of this round that are destroyed before the rig, so
            // they are taken off while those still exist. Unbind recognises a lambda by its
            // address, which is why the same named objects are passed.
            window->Unbind(wxEVT_MENU_OPEN, onOpen);
            window->Unbind(wxEVT_MENU_CLOSE, onClose);
        }
    }
}

// Right after a count the pointer rests on the count button, which holds the mouse; it jumps
// onto a row and right-clicks there before the program has seen the jump: the press reaches
// the button, which hands it on, and the table's menu opens.
TEST(ResultTable, ARightClickRightAfterLeavingAButtonOpensTheMenu) {
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    const wxWindow* count = rig.m_dlg.FindWindow(IDC_COUNT);
    test::JumpAndClick(count->GetScreenRect().GetPosition() + count->GetSize() / 2);
    // The case depends on this: if the button did not hold the mouse, the right press would go
    // straight to the table and prove nothing.
    ASSERT_NE(wxWindow::GetCapture(), nullptr) << "the count button holds no hover capture";
    CResultList& list = ResultList(rig);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(2, rect));
    bool opened = false;
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    const auto onOpen = [&](wxMenuEvent& event) {
        event.Skip();
        opened = true;
        escape.StartOnce(300);
    };
    for (wxWindow* window : {static_cast<wxWindow*>(&list), static_cast<wxWindow*>(&rig.m_dlg)}) {
        window->Bind(wxEVT_MENU_OPEN, onOpen);
    }
    // Button 3 is the right one in X's numbering. No events are handled between the jump and the
    // press, so the button still holds the mouse when the press comes in.
    test::JumpAndClick(list.ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2)), 3);
    for (int i = 0; i < 10 && !opened; ++i) {
        test::Settle();
    }
    EXPECT_TRUE(opened) << "the right press went to the button";
}

// Whether GTK shows a tip window of this program.
bool TipShown() {
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        // GTK can keep a tip window around while it is hidden, so the type alone is not enough; it
        // must also be mapped.
        shown = shown || (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP &&
                          gtk_widget_get_mapped(GTK_WIDGET(window)));
    }
    // Frees the list's links only; the windows in it still belong to GTK.
    g_list_free(windows);
    return shown;
}

// The row's path tip, showing when the menu opens, would cover the menu's items: the menu
// opens without it, and once the menu has closed the pointer's next move brings it back.
TEST(ResultTable, TheContextMenuOpensWithoutTheRowsTip) {
    DialogRig rig;
    const FourFiles files;
    PickAndCount(rig, files);
    CResultList& list = ResultList(rig);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(0, rect));
    const wxPoint onRow(rect.x + 20, rect.y + rect.height / 2);
    test::MovePointer(list, onRow);
    // The tip belongs to the child window that draws the rows, not to the list itself, so its text
    // is read from there.
    wxWindow* rows = wxFindWindowAtPoint(list.ClientToScreen(onRow));
    ASSERT_NE(rows, nullptr);
    bool tip = false;
    // A tip appears only after the pointer has rested for a while, hence the repeated settling, up
    // to 40 rounds.
    for (int i = 0; i < 40 && !tip; ++i) {
        test::Settle();
        tip = TipShown();
    }
    // Without a tip on show beforehand, finding none over the menu would mean nothing.
    ASSERT_TRUE(tip) << "the row's tip never showed";

    // Stays empty if the timer never looks, and the comparison with false then fails instead of
    // passing by default.
    std::optional<bool> tipOverMenu;
    std::string tipTextOverMenu;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tipOverMenu = TipShown();
        // The text is checked as well as the window: a tip that is hidden but keeps its text could
        // come up again over the open menu.
        tipTextOverMenu = rows->GetToolTipText().utf8_string();
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    bool closed = false;
    const auto onOpen = [&](wxMenuEvent& event) {
        event.Skip();
        look.StartOnce(300);
    };
    const auto onClose = [&](wxMenuEvent& event) {
        event.Skip();
        closed = true;
    };
    list.Bind(wxEVT_MENU_OPEN, onOpen);
    list.Bind(wxEVT_MENU_CLOSE, onClose);
    // Should the opening go unseen, the menu is closed all the same and the test fails.
    wxTimer fallback;
    fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    fallback.StartOnce(3000);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    for (int i = 0; i < 20 && !closed; ++i) {
        test::Settle();
    }
    ASSERT_TRUE(closed);
    EXPECT_EQ(tipOverMenu, std::optional<bool>(false));
    EXPECT_EQ(tipTextOverMenu, "");

    // One pixel is enough to count as a move, which sets the tip again. Row 0 in name order is
    // a.c, the second path written, so m_paths[1] is expected.
    test::MovePointer(list, onRow + wxPoint(1, 0));
    EXPECT_EQ(rows->GetToolTipText().utf8_string(), files.m_paths[1]);
}

}  // namespace
}  // namespace kelvane
