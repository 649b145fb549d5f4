#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kelvane {

// Chooses the catalog for the user's languages (LANGUAGE in every locale, else the locale's)
// and loads it, with texts handed out as UTF-8 whatever the locale's codeset (the output
// converts them for the terminal). Call once, after setlocale of LC_MESSAGES (or LC_ALL); until
// then every text is its source text.
void InitMessages();

// The chosen language's text for a source text (a NUL-terminated literal, which it may return
// itself). The source texts are Chinese, help and messages included: they stand wherever no
// catalog serves, the C locale without LANGUAGE among them.
const char* Translate(const char* source);

// The locale's text for a count: `source` for one, `plural` for more, as the catalog's
// plural rule has it.
const char* TranslateCount(const char* source, const char* plural, unsigned long count);

// `text` with each "%s" replaced by the next of `values` and "%%" by '%'; a "%s" beyond the
// values is left out. Translations keep their "%s" in any order of words around them.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values);
std::string FillInList(std::string_view text, std::span<const std::string_view> values);

// The locale's form of a string-table text.
std::string_view LocalString(int id);

}  // namespace kelvane
