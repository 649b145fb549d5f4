#pragma once

#include "skin/skin_button.h"

namespace kelvane {

// The command buttons of the main window, skinned like every button of the program. The
// dialog makes them here and nowhere else.
using CommandButton = CSkinButton;

inline CommandButton* MakeCommandButton(wxWindow* parent, int id, const wxString& caption,
                                        const wxPoint& pos, const wxSize& size) {
    return new CommandButton(parent, id, caption, pos, size);
}

}  // namespace kelvane
