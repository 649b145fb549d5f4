#include "app/main_dialog_layout.h"

#include <array>

#include "app/resource_ids.h"

namespace kelvane {
namespace {

using enum ControlKind;

// Order matters: it is the tab order, help first so that it takes the focus at start.
constexpr std::array kMainControls{
    TemplateControl{IDC_HELP, Button, "帮 助", 247, 27, 37, 14},
    TemplateControl{IDC_SELECT_FILES, Button, "选择文件", 7, 27, 37, 14},
    TemplateControl{IDC_SELECT_FOLDER, Button, "选择目录", 48, 27, 37, 14},
    TemplateControl{IDC_COUNT, Button, "统计行数", 89, 27, 37, 14},
    TemplateControl{IDC_RESULT_LIST, ListView, "", 7, 46, 277, 168},
    TemplateControl{IDC_SUM_CODE, Label, "代码行：", 8, 219, 128, 13},
    TemplateControl{IDC_SUM_COMMENT, Label, "注释行：", 142, 219, 136, 13},
    TemplateControl{IDC_SUM_BLANK, Label, "空  行：", 8, 234, 131, 13},
    TemplateControl{IDC_SUM_TOTAL, Label, "总行数：", 142, 234, 142, 13},
    TemplateControl{IDC_ABOUT, Button, "关 于", 206, 27, 37, 14},
    TemplateControl{IDC_STATIC, Label, "请先选择程序语言：", 7, 7, 64, 14},
    // 72 is the height with the list dropped down.
    TemplateControl{IDC_LANGUAGE, ComboBox, "", 72, 7, 87, 72},
};

constexpr DialogTemplate kMainTemplate{
    IDD_COUNTER_DIALOG, "Kelvane（代码行数统计工具）", 291, 254, kMainControls,
};

}  // namespace

const DialogTemplate& MainDialogTemplate() {
    return kMainTemplate;
}

}  // namespace kelvane
