#include "app/translations.h"

#include <wx/translation.h>

#include <string>

#include "platform/message_catalog.h"

namespace kelvane {

wxString CatalogLanguage() {
    BindMessageCatalogs();
    const std::string language = MessageLanguage();
    return language == kSourceLanguage ? wxString() : wxString::FromUTF8(language);
}

void UseCatalog(const wxString& language) {
    wxTranslations* translations = nullptr;
    if (!language.empty()) {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
            wxString::FromUTF8(MessageCatalogFolder()));
        translations = new wxTranslations;
        translations->SetLanguage(language);
        // The source texts are Chinese: a Chinese language needs no catalog.
        translations->AddCatalog(kTextDomain, wxLANGUAGE_CHINESE_SIMPLIFIED);
    }
    wxTranslations::Set(translations);  // takes it, and drops the one before
}

}  // namespace kelvane
