#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text_encoding.h"

namespace kelvane {

// How a backslash shows. Doubled, so that a name that holds the text `\xFF` never shows like
// one that holds the byte 0xFF. As it is where the system separates folders with it
// (Windows): no name can hold one there, so every backslash of a path is a separator, and
// doubling would only double every separator.
enum class Backslash { Doubled, Separator };

// Appends `text` for a terminal and returns the columns it takes. Characters of `encoding`
// pass as they are (a wide East Asian character takes two columns). Control characters, bidi
// controls, line separators and bytes that are no valid character of `encoding` become
// `\xNN`, one escape per byte (ShownFormOf), so a name always stays on its row, never moves
// the cursor and never turns round what follows; a backslash shows as `backslash` says.
// Messages show the paths they quote with it too (MessageForm).
std::size_t AppendDisplayText(std::string& out, std::string_view text, NameEncoding encoding,
                              Backslash backslash = Backslash::Doubled);

// Appends `text` for a JSON string, which must be valid UTF-8. Valid UTF-8 passes unchanged
// and the result is false. Otherwise the result is true and the text is rewritten without
// loss: every '\' is doubled first, then every byte that is not part of a well-formed UTF-8
// sequence becomes the four characters `\xNN` (upper-case hex). A reader that sees the
// `..._escaped` flag undoes it by turning `\\` back into '\' and `\xNN` into the byte.
bool AppendJsonSafeText(std::string& out, std::string_view text);

}  // namespace kelvane
