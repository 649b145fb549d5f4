#include <fcntl.h>
#include <libintl.h>
#include <locale.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/message_catalog.h"
#include "platform/mo_catalog.h"

namespace kelvane {

namespace {

// The file at `path` mapped into memory, where the system maps it; nullopt when it cannot be
// opened or mapped. No descriptor stays open, and only the pages read are ever loaded.
std::optional<CatalogBytes> MapFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<CatalogBytes> mapped;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* const address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (address != MAP_FAILED) {
            mapped = CatalogBytes{
                std::shared_ptr<const void>(
                    address, [size](const void* at) { ::munmap(const_cast<void*>(at), size); }),
                std::string_view(static_cast<const char*>(address), size)};
        }
    }
    ::close(fd);
    return mapped;
}

// The C library's catalogs of one language's error texts, as gettext would look for them,
// mapped: those of its fallbacks that are there, the first one first.
std::vector<CatalogBytes> MapLibcCatalogs(const std::string& language) {
    std::vector<CatalogBytes> files;
    // The folder the C library's own texts are bound to (asking changes nothing).
    const char* folder = bindtextdomain("libc", nullptr);
    if (folder == nullptr) {
        return files;
    }
    for (const std::string& name : LanguageFallbacks(language)) {
        if (std::optional<CatalogBytes> file =
                MapFile(std::filesystem::path(folder) / name / "LC_MESSAGES" / "libc.mo")) {
            files.push_back(std::move(*file));
        }
    }
    return files;
}

// The first of `files` that is a catalog; nullopt when none is, or the first is not in UTF-8.
std::optional<MoCatalog> FirstLibcCatalog(std::vector<CatalogBytes>& files) {
    for (CatalogBytes& file : files) {
        std::optional<MoCatalog> catalog = MoCatalog::Parse(std::move(file));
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

// The C library's catalogs by the language of the texts: mapped when a language is first
// prepared or asked for, and read into a catalog when first asked for, which is seldom (an
// error's words) and needs no descriptor. A language's entry stays once made, so that what
// Find returns lives as long as the process.
class LibcCatalogs {
  public:
    void Prepare(const std::string& language) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Entry(language);
    }

    const MoCatalog* For(const std::string& language) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Language& entry = Entry(language);
        if (!entry.m_bRead) {
            entry.m_catalog = FirstLibcCatalog(entry.m_files);
            entry.m_files.clear();
            entry.m_bRead = true;
        }
        return entry.m_catalog ? &*entry.m_catalog : nullptr;
    }

  private:
    struct Language {
        std::vector<CatalogBytes> m_files;  // until read
        bool m_bRead = false;
        std::optional<MoCatalog> m_catalog;
    };

    // Under m_mutex.
    Language& Entry(const std::string& language) {
        // The source texts are the Chinese of China.
        const std::string name = language == kSourceLanguage ? "zh_CN" : language;
        auto found = m_catalogs.find(name);
        if (found == m_catalogs.end()) {
            Language entry;
            entry.m_files = MapLibcCatalogs(name);
            found = m_catalogs.emplace(name, std::move(entry)).first;
        }
        return found->second;
    }

    std::mutex m_mutex;
    std::map<std::string, Language, std::less<>> m_catalogs;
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
    Libc().Prepare(language);
}

std::string SystemErrorText(int error) {
    const std::string untranslated = UntranslatedErrorText(error);
    const MoCatalog* catalog = Libc().For(MessageLanguage());
    const char* translated = catalog != nullptr ? catalog->Find(untranslated) : nullptr;
    return translated != nullptr ? translated : untranslated;
}

}  // namespace kelvane
