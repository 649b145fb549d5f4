#pragma once

#include <string_view>

#include "core/text_encoding.h"

namespace kelvane {

// Whether `text` matches the shell pattern `pattern` as fnmatch() with no flags matches it:
// '*' any run of characters ('/' and a leading '.' included), '?' one character, "[...]" one
// character of a set (ranges "a-z", classes "[:digit:]", negated by a leading '!' or '^'),
// '\' takes the next character literally. Characters are whole characters of `encoding`, so
// '?' never takes half of a double-byte character. A '[' without its ']' is an ordinary
// character.
bool MatchGlob(std::string_view pattern, std::string_view text, NameEncoding encoding);

}  // namespace kelvane
