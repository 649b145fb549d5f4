#pragma once

#include <span>
#include <string_view>

namespace kelvane {

// What a template control becomes. A label is one line, vertically centred on its row; a
// paragraph wraps inside its rectangle; a link is a label that reports a press as a click;
// a picture shows a bitmap of the program's own at its own size. The list view and the combo
// box belong to the main window alone, which makes them itself.
enum class ControlKind { Button, Label, Paragraph, Link, Picture, ListView, ComboBox };

// One control of a dialog template; position and size in dialog units.
struct TemplateControl {
    int m_nId = 0;  // -1 for a control no code addresses
    ControlKind m_kind = ControlKind::Label;
    std::string_view m_strText;  // UTF-8
    int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    int m_nPicture = 0;  // a picture's ID in res/pictures.h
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

}  // namespace kelvane
