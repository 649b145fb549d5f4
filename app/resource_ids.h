#pragma once

// windows.h, which the toolkit's MSW headers bring in, names a system cursor IDC_HELP; the
// program's own resource takes the name.
#undef IDC_HELP

// Resource and control IDs of the main window. wx reserves the IDs from wxID_LOWEST (4999) up
// and hands out negative ones of its own, so these never collide with either.

namespace kelvane {

// Dialog template of the main window.
inline constexpr int IDD_COUNTER_DIALOG = 200;

// Controls of the main dialog.
inline constexpr int IDC_LANGUAGE = 310;
inline constexpr int IDC_SELECT_FILES = 311;
inline constexpr int IDC_SELECT_FOLDER = 312;
inline constexpr int IDC_COUNT = 313;
inline constexpr int IDC_ABOUT = 314;
inline constexpr int IDC_HELP = 315;
inline constexpr int IDC_RESULT_LIST = 316;
inline constexpr int IDC_SUM_CODE = 317;
inline constexpr int IDC_SUM_COMMENT = 318;
inline constexpr int IDC_SUM_BLANK = 319;
inline constexpr int IDC_SUM_TOTAL = 320;

// Commands of the result table's context menu.
inline constexpr int IDC_COPY_ROWS = 321;
inline constexpr int IDC_EXPORT_CSV = 322;

// A label that no code addresses.
inline constexpr int IDC_STATIC = -1;

}  // namespace kelvane
