#pragma once

#include <string>

namespace kelvane {

// The text domain of every message catalog of the system.
inline constexpr char kTextDomain[] = "kelvane";

// The folder that holds the message catalogs as <language>/LC_MESSAGES/kelvane.mo: the one
// beside the running program (share/locale next to its bin/), which is both the build
// tree's and an installed prefix's, when it holds the English catalog; else the folder the
// build was configured to install to.
std::string MessageCatalogFolder();

// Binds the text domain to MessageCatalogFolder(), with texts handed out as UTF-8 whatever
// the locale's codeset. Call once, after setlocale(LC_ALL, "").
void BindMessageCatalogs();

// The locale's text for a source text (a NUL-terminated literal, which it may return
// itself). The Windows build has no catalogs yet: there every text is its source text.
const char* TranslateMessage(const char* source);

// The locale's text for a count of `count`: `source` is the text for one, `plural` for more,
// and the catalog's plural rule picks among its forms. Without catalogs: `source` for one,
// else `plural`.
const char* TranslateMessagePlural(const char* source, const char* plural, unsigned long count);

}  // namespace kelvane
