// The windows' texts under an English locale: from the counter's catalogs, and laid out so
// that nothing is cut or covered.
#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/counter_dlg.h"
#include "app/resource_ids.h"
#include "app/result_list.h"
#include "app/translations.h"
#include "skin/about_dlg.h"
#include "skin/help_dlg.h"
#include "skin/skin_button.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;
using test::TempFolder;

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// Sets the environment and the process's locale for a while, then puts both back.
class ScopedLocale {
  public:
    explicit ScopedLocale(const std::vector<std::pair<const char*, const char*>>& env)
        : m_strLocale(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        for (const auto& [name, value] : env) {
            ::setenv(name, value, 1);
        }
        std::setlocale(LC_ALL, "");
    }
    ~ScopedLocale() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::setlocale(LC_ALL, m_strLocale.c_str());
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    std::string m_strLocale;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

struct LocaleCase {
    std::vector<std::pair<const char*, const char*>> m_env;
    const char* m_language;
};

// The same choice as the counter's: LANGUAGE counts in every locale, C and POSIX too.
TEST(Translations, TheCatalogFollowsTheLocaleAsTheCountersDoes) {
    const LocaleCase cases[] = {
        {{}, ""},
        {{{"LC_ALL", "C"}}, ""},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "en"}}, "en"},
        {{{"LC_ALL", "C"}, {"LANGUAGE", "de:en_GB.UTF-8"}}, "en"},
        {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "en"}}, "en"},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en_GB:zh_CN"}}, "en"},
        {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, ""},
        {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "fr"}}, ""},
    };
    for (const LocaleCase& row : cases) {
        const ScopedLocale locale(row.m_env);
        EXPECT_EQ(Utf8(CatalogLanguage()), row.m_language) << testing::PrintToString(row.m_env);
    }
}

// English texts for as long as it lives.
class EnglishTest : public ::testing::Test {
  protected:
    EnglishTest() { UseCatalog("en"); }
    ~EnglishTest() override { UseCatalog(wxString()); }
};

// How many lines `text` takes in `label`'s font when broken at spaces to `width` pixels; a
// word wider than the width counts as a cut.
int WrappedLines(const wxWindow& label, const wxString& text, int width) {
    int lines = 1;
    wxString line;
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString longer = line.empty() ? word : line + " " + word;
        if (label.GetTextExtent(longer).x <= width) {
            line = longer;
            continue;
        }
        if (line.empty() || label.GetTextExtent(word).x > width) {
            return std::numeric_limits<int>::max() / 64;
        }
        ++lines;
        line = word;
    }
    return lines;
}

// What of `window`'s children is cut or covered: a caption wider than its button, a label
// wider than its box, a wrapped paragraph taller than its box, or two controls overlapping.
std::vector<std::string> Clipped(const wxWindow& window) {
    std::vector<std::string> found;
    const wxWindowList& children = window.GetChildren();
    for (const wxWindow* child : children) {
        const wxRect rect = child->GetRect();
        const std::string name = Utf8(child->GetLabel());
        if (const auto* button = dynamic_cast<const CSkinButton*>(child)) {
            // The face's frame and its shadow take two pixels on each side.
            if (button->GetTextExtent(button->GetLabel()).x + 4 > rect.width) {
                found.push_back("button " + name);
            }
        } else if (const auto* label = dynamic_cast<const wxStaticText*>(child)) {
            const wxString text = label->GetLabel();
            if (label->GetTextExtent(text).x > rect.width) {
                // A paragraph wraps at spaces: its lines must fit its height.
                if (WrappedLines(*label, text, rect.width) * label->GetCharHeight() > rect.height) {
                    found.push_back("paragraph " + name);
                }
            }
        }
        if (!window.GetClientRect().Contains(rect)) {
            found.push_back("outside the window: " + name);
        }
        for (const wxWindow* other : children) {
            if (other != child && other->IsShown() && child->IsShown() &&
                rect.Intersects(other->GetRect()) && child < other) {
                found.push_back("overlap: " + name + " / " + Utf8(other->GetLabel()));
            }
        }
    }
    return found;
}

TEST_F(EnglishTest, TheMainWindowSpeaksEnglishAndNothingIsCut) {
    DialogRig rig;
    CCounterDlg& dlg = rig.m_dlg;
    EXPECT_EQ(Utf8(dlg.GetTitle()), "Kelvane (source line counter)");
    const std::pair<int, const char*> buttons[] = {
        {IDC_HELP, "Help"},   {IDC_SELECT_FILES, "Files"}, {IDC_SELECT_FOLDER, "Folder"},
        {IDC_COUNT, "Count"}, {IDC_ABOUT, "About"},
    };
    for (const auto& [id, caption] : buttons) {
        EXPECT_EQ(Utf8(dlg.FindWindow(id)->GetLabel()), caption);
    }
    EXPECT_EQ(Utf8(dlg.FindWindow(IDC_COUNT)->GetToolTipText()), "Count the lines. Unit: lines.");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_COMMENT)), "Comment lines:");
    auto* list = wxDynamicCast(dlg.FindWindow(IDC_RESULT_LIST), CResultList);
    const char* headings[] = {"File", "Code", "Comment", "Blank", "Total"};
    for (int column = 0; column < 5; ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(list->GetColumn(column, item));
        EXPECT_EQ(Utf8(item.GetText()), headings[column]);
        // The heading's own padding and a sort arrow beside it.
        EXPECT_LE(list->GetTextExtent(item.GetText()).x + 24, list->GetColumnWidth(column))
            << headings[column];
    }
    wxMenu menu;
    list->FillContextMenu(menu);
    EXPECT_EQ(Utf8(menu.FindItemByPosition(0)->GetItemLabelText()), "Copy");
    EXPECT_EQ(Utf8(menu.FindItemByPosition(1)->GetItemLabelText()), "Export CSV…");
    EXPECT_EQ(Clipped(dlg), std::vector<std::string>{});

    const TempFolder folder;
    rig.m_picker.m_nextFiles = FilePick{{folder.Write("a.c", "int a;\n// b\n")}, "/"};
    rig.Click(IDC_SELECT_FILES);
    EXPECT_EQ(Utf8(rig.m_picker.m_filesRequests.at(0).m_strTitle), "Select program files");
    rig.Click(IDC_COUNT);
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_CODE)), "Code lines:    1 (33%)");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "Total lines:   3");
    // The longest a summary can get: ten digits and a three-digit share.
    for (const auto& [id, widest] : {std::pair{IDC_SUM_CODE, "Code lines:    2147483647 (100%)"},
                                     {IDC_SUM_COMMENT, "Comment lines: 2147483647 (100%)"},
                                     {IDC_SUM_BLANK, "Blank lines:   2147483647 (100%)"},
                                     {IDC_SUM_TOTAL, "Total lines:   2147483647"}}) {
        const wxWindow* label = dlg.FindWindow(id);
        EXPECT_LE(label->GetTextExtent(widest).x, label->GetSize().x) << widest;
    }
    EXPECT_EQ(Clipped(dlg), std::vector<std::string>{});
}

TEST_F(EnglishTest, TheHelpAndAboutBoxesSpeakEnglishAndNothingIsCut) {
    const CHelpDlg help(nullptr);
    EXPECT_EQ(Utf8(help.GetTitle()), "Help");
    EXPECT_EQ(Clipped(help), std::vector<std::string>{});
    const CAboutDlg about(nullptr);
    EXPECT_EQ(Utf8(about.GetTitle()), "About Kelvane");
    EXPECT_EQ(Clipped(about), std::vector<std::string>{});
    std::vector<std::string> texts;
    for (const wxWindow* child : about.GetChildren()) {
        texts.push_back(Utf8(child->GetLabel()));
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "© 2026 Kelvane. All rights reserved."),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "OK"), texts.end());
}

TEST_F(EnglishTest, ChineseStaysTheDefault) {
    UseCatalog(wxString());
    DialogRig rig;
    EXPECT_EQ(Utf8(rig.m_dlg.FindWindow(IDC_COUNT)->GetLabel()), "统计行数");
}

}  // namespace
}  // namespace kelvane
