#pragma once

#include <wx/string.h>

namespace kelvane {

// The language of the catalog that gettext picks for the user's locale, so that the window's
// texts follow the locale exactly as the counter's do ("en"); empty when the Chinese source
// texts stand. Binds the text domain first; call after setlocale(LC_ALL, "").
wxString CatalogLanguage();

// From now on wx translates the program's texts (LocalText) from the catalog of `language`,
// found where the counter finds its own; an empty language or one without a catalog gives
// the source texts.
void UseCatalog(const wxString& language);

}  // namespace kelvane
