#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// An error text the option parser (CLI11) words by itself ("The following argument was not
// expected: --x"), in the catalogs' words for the same message, the values it quotes kept;
// `text` as it is when it is none of the parser's known texts (the program's own checks
// word theirs from the catalogs already).
std::string ParserErrorText(std::string_view text);

}  // namespace kelvane
