#pragma once

namespace kelvane::test {

// The tool mode of the GUI test program: picks `folder` as C/C++ sources, counts it and saves
// the main window's client area as a PNG at `pngPath`. Returns the process status.
int TakeMainWindowShot(const char* folder, const char* pngPath);

}  // namespace kelvane::test
