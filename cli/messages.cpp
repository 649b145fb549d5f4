#include "cli/messages.h"

#include <libintl.h>

#include <string>

#include "platform/catalog_location.h"
#include "res/string_table.h"

namespace kelvane {

void InitMessages() {
    const std::string folder = MessageCatalogFolder();
    bindtextdomain(kTextDomain, folder.c_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
}

const char* Translate(const char* source) {
    return dgettext(kTextDomain, source);
}

std::string_view LocalString(int id) {
    // The string table's texts are literals, so data() ends in NUL.
    const std::string_view source = res::LoadString(id);
    return source.empty() ? source : std::string_view(Translate(source.data()));
}

}  // namespace kelvane
