#pragma once

namespace kelvane {

// Whether standard error is a terminal (a console window on Windows), where a progress line
// that redraws itself can be shown.
bool StderrIsTerminal();

}  // namespace kelvane
