#pragma once

#include <wx/string.h>

namespace kelvane {

// The language of the catalog chosen for the user (LANGUAGE in any locale, else the locale
// or, on Windows, the UI language), so that the window's texts follow the user exactly as
// the counter's do ("en"); empty when the Chinese source texts stand. Binds the catalogs
// first; call after setlocale(LC_ALL, "").
wxString CatalogLanguage();

// From now on wx translates the program's texts (LocalText) from the catalog of `language`,
// found where the counter finds its own; an empty language or one without a catalog gives
// the source texts.
void UseCatalog(const wxString& language);

}  // namespace kelvane
