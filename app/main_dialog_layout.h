#pragma once

#include "skin/dialog_template.h"

namespace kelvane {

// Template 200, the main window.
const DialogTemplate& MainDialogTemplate();

}  // namespace kelvane
