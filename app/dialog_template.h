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

// A dialog as data: the controls stand in template order, which is also the tab order.
struct DialogTemplate {
    int m_nId = 0;
    std::string_view m_strCaption;    // UTF-8
    int m_nWidth = 0, m_nHeight = 0;  // client area, dialog units
    std::string_view m_strFontFace;   // UTF-8
    int m_nFontPoints = 0;
    std::span<const TemplateControl> m_controls;
};

// Template 200, the main window.
const DialogTemplate& MainDialogTemplate();

// The font's average character width and its height in pixels: one horizontal dialog unit is
// a quarter of the width, one vertical unit an eighth of the height.
struct DialogUnitBase {
    int m_nCharWidth = 0;
    int m_nCharHeight = 0;
};

struct PixelRect {
    int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The width of the 52 ASCII letters in the dialog's font gives the average character width,
// rounded to the nearest pixel as dialog managers do.
DialogUnitBase DialogUnitBaseFromLetters(int lettersWidth, int charHeight);

// Dialog units to pixels, each value scaled and rounded to the nearest pixel on its own.
PixelRect DialogUnitsToPixels(const DialogUnitBase& base, int x, int y, int width, int height);

}  // namespace kelvane
