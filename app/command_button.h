#pragma once

#include <wx/button.h>

namespace kelvane {

// The command buttons of the main window. A plain button stands in until the skinned button
// takes its place; the dialog makes them here and nowhere else, so the swap touches this
// header alone.
using CommandButton = wxButton;

inline CommandButton* MakeCommandButton(wxWindow* parent, int id, const wxString& caption,
                                        const wxPoint& pos, const wxSize& size) {
    return new CommandButton(parent, id, caption, pos, size);
}

}  // namespace kelvane
