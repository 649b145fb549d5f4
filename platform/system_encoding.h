#pragma once

#include "core/text_encoding.h"

namespace kelvane {

// The encoding of file names on this system: the ANSI code page on Windows, the locale's
// codeset elsewhere (the plain C locale counts as UTF-8). Call after setlocale(LC_ALL, "").
NameEncoding SystemNameEncoding();

}  // namespace kelvane
