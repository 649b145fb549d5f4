#include <libintl.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/message_catalog.h"
#include "platform/mo_catalog.h"

namespace kelvane {

namespace {

// The C library's catalog of `language`'s error texts, found as gettext would find it;
// nullopt when it has none, or none in UTF-8.
std::optional<MoCatalog> ReadLibcCatalog(const std::string& language) {
    // The folder the C library's own texts are bound to (asking changes nothing).
    const char* folder = bindtextdomain("libc", nullptr);
    if (folder == nullptr) {
        return std::nullopt;
    }
    for (const std::string& name : LanguageFallbacks(language)) {
        std::optional<MoCatalog> catalog =
            MoCatalog::Read(std::filesystem::path(folder) / name / "LC_MESSAGES" / "libc.mo");
        if (!catalog) {
            continue;
        }
        const std::string_view type = catalog->HeaderField("Content-Type");
        const std::size_t at = type.find("charset=");
        if (at == std::string_view::npos || strncasecmp(type.data() + at + 8, "UTF-8", 5) != 0) {
            return std::nullopt;
        }
        return catalog;
    }
    return std::nullopt;
}

// The C library's untranslated words for `error`, whatever the locale.
std::string UntranslatedErrorText(int error) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (cLocale == nullptr) {
        return std::strerror(error);
    }
    return strerror_l(error, cLocale);
}

// The C library's catalogs read so far, by the language of the texts; a language's entry
// stays once made, so that what Find returns lives as long as the process.
class LibcCatalogs {
  public:
    const MoCatalog* For(const std::string& language) {
        // The source texts are the Chinese of China.
        const std::string name = language == kSourceLanguage ? "zh_CN" : language;
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_catalogs.find(name);
        if (found == m_catalogs.end()) {
            found = m_catalogs.emplace(name, ReadLibcCatalog(name)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

  private:
    std::mutex m_mutex;
    std::map<std::string, std::optional<MoCatalog>, std::less<>> m_catalogs;
};

LibcCatalogs& Libc() {
    static LibcCatalogs catalogs;
    return catalogs;
}

}  // namespace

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

std::vector<std::string> PreferredLanguages() {
    const char* list = std::getenv("LANGUAGE");
    std::vector<std::string> languages = SplitLanguageList(list != nullptr ? list : "");
    if (!languages.empty()) {
        return languages;
    }
    // The locale setlocale found from LC_ALL, LC_MESSAGES and LANG. The C locale, in any
    // codeset, asks for no language.
    const char* locale = std::setlocale(LC_MESSAGES, nullptr);
    const std::string_view name = locale != nullptr ? locale : "C";
    if (name != "C" && name != "POSIX" && name.substr(0, 2) != "C.") {
        languages.emplace_back(name);
    }
    return languages;
}

void PrepareSystemErrorTexts(const std::string& language) {
    Libc().For(language);
}

std::string SystemErrorText(int error) {
    const std::string untranslated = UntranslatedErrorText(error);
    const MoCatalog* catalog = Libc().For(MessageLanguage());
    const char* translated = catalog != nullptr ? catalog->Find(untranslated) : nullptr;
    return translated != nullptr ? translated : untranslated;
}

}  // namespace kelvane
