#include <utf8proc.h>

#include "cli/char_width.h"

namespace kelvane {

// utf8proc's width table follows the Unicode data of its version (East Asian Width, the
// emoji presentation, the general categories of the zero-width characters).
int CharColumns(char32_t codePoint) {
    const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(codePoint));
    return width < 0 ? 0 : width;
}

}  // namespace kelvane
