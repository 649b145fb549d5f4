#pragma once

#include <span>
#include <string_view>

namespace kelvane {

enum class ControlKind { Button, ListView, Label, ComboBox };

// One control of a dialog template; position and size in dialog units.
struct TemplateControl {
    int m_nId = 0;
    ControlKind m_kind = ControlKind::Label;
    std::string_view m_strText;  // UTF-8
    int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
};

// A dialog as data: the controls stand in template order, which is also the tab order. The
// units follow the dialog font that all the program's dialogs share (SimSun, 10 points, or
// the closest installed CJK face).
struct DialogTemplate {
    int m_nId = 0;
    std::string_view m_strCaption;    // UTF-8
    int m_nWidth = 0, m_nHeight = 0;  // client area, dialog units
    std::span<const TemplateControl> m_controls;
};

// Template 200, the main window.
const DialogTemplate& MainDialogTemplate();

}  // namespace kelvane
