#pragma once

#include <array>
#include <string_view>

namespace kelvane::res {

// String IDs of the string table.
enum StringId : int {
    IDS_COL_NAME = 1,
    IDS_COL_CODE = 2,
    IDS_COL_COMMENT = 3,
    IDS_COL_BLANK = 4,
    IDS_COL_TOTAL = 5,
    IDS_OPEN_TITLE = 6,
    IDS_FOLDER_PROMPT = 7,
    IDS_FMT_CODE = 8,
    IDS_FMT_COMMENT = 9,
    IDS_FMT_BLANK = 10,
    IDS_FMT_TOTAL = 11,
    IDS_TIP_SELECT_FILES = 12,
    IDS_TIP_SELECT_FOLDER = 13,
    IDS_TIP_COUNT = 14,
    IDS_TIP_ABOUT = 15,
    IDS_TIP_HELP = 16,
    IDS_MAIL_SUBJECT = 25,
    // The result table's context menu and its export.
    IDS_MENU_COPY = 40,
    IDS_MENU_EXPORT_CSV = 41,
    IDS_EXPORT_TITLE = 42,
    // No application could be started for a file or a link.
    IDS_NO_OPENER = 43,
};

// The headings of the result table's columns, in column order: name, code, comment, blank,
// total. Every table of results, on screen or printed, heads its columns with these.
inline constexpr std::array<StringId, 5> kColumnHeadings = {
    IDS_COL_NAME, IDS_COL_CODE, IDS_COL_COMMENT, IDS_COL_BLANK, IDS_COL_TOTAL};

// The formats of the four summary labels, in the order FormatSummaryLabels takes them:
// code, comment, blank, total.
inline constexpr std::array<StringId, 4> kSummaryFormats = {IDS_FMT_CODE, IDS_FMT_COMMENT,
                                                            IDS_FMT_BLANK, IDS_FMT_TOTAL};

// The text of a string as UTF-8; empty for an ID the table does not hold.
std::string_view LoadString(int id);

}  // namespace kelvane::res
