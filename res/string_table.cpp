/*
 * Turns a string ID into a view of a literal, which lives as long as the program, so callers may
 * keep the view without copying it.
 */
#include "res/string_table.h"

namespace kelvane::res {

// The texts are UTF-8; the front ends convert them where their toolkit needs another form.
std::string_view LoadString(int id) {
    switch (id) {
        case IDS_COL_NAME:
            return "文件名";
        case IDS_COL_CODE:
            return "代码行数";
        case IDS_COL_COMMENT:
            return "注释行数";
        case IDS_COL_BLANK:
            return "空行数";
        case IDS_COL_TOTAL:
            return "总行数";
        case IDS_OPEN_TITLE:
            return "选择程序文件";
        case IDS_FOLDER_PROMPT:
            return "选择程序文件夹";
        case IDS_FMT_CODE:
            // A printf format taking two ints, the count and then the percentage; %% prints one
            // percent sign. With 12 and 34 it ends in "12 (S) 百分比：34%".
            return "代码行：%d (S) 百分比：%d%%";
        case IDS_FMT_COMMENT:
            return "注释行：%d (S) 百分比：%d%%";
        case IDS_FMT_BLANK:
            return "空  行：%d (S) 百分比：%d%%";
        case IDS_FMT_TOTAL:
            // Takes one int, unlike the three formats above.
            return "总行数：%d (S)";
        case IDS_TIP_SELECT_FILES:
            return "选择单个或者多个程序文件，计算代码行数。";
        case IDS_TIP_SELECT_FOLDER:
            return "选择某个目录，则该目录及其子目录下的所有程序文件将被选中，计算代码行数。";
        case IDS_TIP_COUNT:
            return "开始统计代码行。单位：行。";
        case IDS_TIP_ABOUT:
            return "关于本软件。";
        case IDS_TIP_HELP:
            return "使用说明。";
        case IDS_MAIL_SUBJECT:
            // Joined directly to a mailto address, hence the leading '?'.
            return "?subject=Kelvane 用户";
        case IDS_MENU_COPY:
            return "复制";
        case IDS_MENU_EXPORT_CSV:
            return "导出 CSV…";
        case IDS_EXPORT_TITLE:
            return "导出 CSV";
        case IDS_NO_OPENER:
            return "无法启动打开它的程序。";
    }
    // Gaps in the numbering, such as 17 to 24, end here.
    return {};
}

}  // namespace kelvane::res
