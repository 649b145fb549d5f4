#include "app/translations.h"

#include <wx/translation.h>

#include <cstring>
#include <string_view>

#include "platform/message_catalog.h"
#include "res/string_table.h"

namespace kelvane {

wxString CatalogLanguage() {
    BindMessageCatalogs();
    // The Chinese catalog holds the source texts, with the English catalog's header; only a
    // text that comes back changed tells of a translation.
    const std::string_view probe = res::LoadString(res::IDS_COL_NAME);
    if (std::strcmp(TranslateMessage(probe.data()), probe.data()) == 0) {
        return wxString();
    }
    // The catalog's header, its translation of the empty text, names its language.
    const std::string_view header = TranslateMessage("");
    constexpr std::string_view kField = "Language: ";
    const std::size_t at = header.find(kField);
    if (at == std::string_view::npos) {
        return wxString();
    }
    const std::size_t start = at + kField.size();
    const std::size_t end = header.find('\n', start);
    return wxString::FromUTF8(std::string(header.substr(start, end - start)));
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
