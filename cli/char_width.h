#pragma once

namespace kelvane {

// The columns a terminal gives a printable Unicode character: 0 for combining marks and
// zero-width characters, 2 for wide and full-width ones (East Asian scripts, most emoji),
// else 1.
int CharColumns(char32_t codePoint);

}  // namespace kelvane
