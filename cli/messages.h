#pragma once

#include <string_view>

namespace kelvane {

// Binds the text domain to its catalogs, with texts handed out as UTF-8 whatever the
// locale's codeset (the output converts them for the terminal). Call once, after
// setlocale(LC_ALL, ""); until then every text is its source text.
void InitMessages();

// The locale's text for a source text (a NUL-terminated literal, which it may return itself).
const char* Translate(const char* source);

// The locale's form of a string-table text.
std::string_view LocalString(int id);

}  // namespace kelvane
