#include <libintl.h>

#include <filesystem>
#include <system_error>

#include "platform/message_catalog.h"

namespace kelvane {

std::string MessageCatalogFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside =
            program.parent_path().parent_path() / "share" / "locale";
        if (std::filesystem::is_regular_file(beside / "en" / "LC_MESSAGES" / "kelvane.mo", error)) {
            return beside.string();
        }
    }
    return KELVANE_INSTALL_LOCALEDIR;
}

void BindMessageCatalogs() {
    const std::string folder = MessageCatalogFolder();
    bindtextdomain(kTextDomain, folder.c_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
}

const char* TranslateMessage(const char* source) {
    return dgettext(kTextDomain, source);
}

const char* TranslateMessagePlural(const char* source, const char* plural, unsigned long count) {
    return dngettext(kTextDomain, source, plural, count);
}

}  // namespace kelvane
