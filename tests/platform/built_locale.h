#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelvane {

// Builds a locale (for example en_US with the charmap ISO-8859-1) into a private folder with
// localedef and makes it the process's own; systems rarely ship a single-byte locale ready
// made. The locale that was in force comes back, and the folder goes, at the end of the scope.
class BuiltLocale {
  public:
    BuiltLocale(const std::string& source, const std::string& charmap)
        : m_saved(std::setlocale(LC_ALL, nullptr)) {
        char pattern[] = "/tmp/kelvane-locale-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            return;
        }
        m_dir = pattern;
        const std::string name = source + "." + charmap;
        const std::string command = "localedef -i " + source + " -f " + charmap + " " +
                                    (m_dir / name).string() + " >/dev/null 2>&1";
        // localedef exits non-zero for mere warnings; the files it wrote tell.
        (void)std::system(command.c_str());
        if (!std::filesystem::exists(m_dir / name / "LC_CTYPE")) {
            return;
        }
        ::setenv("LOCPATH", m_dir.c_str(), 1);
        m_bActive = std::setlocale(LC_ALL, name.c_str()) != nullptr;
        ::unsetenv("LOCPATH");
    }
    BuiltLocale(const BuiltLocale&) = delete;
    BuiltLocale& operator=(const BuiltLocale&) = delete;
    ~BuiltLocale() {
        std::setlocale(LC_ALL, m_saved.c_str());
        if (!m_dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_dir, ignored);
        }
    }

    // False when localedef (Debian's locales package) could not build it.
    bool Active() const { return m_bActive; }

  private:
    std::string m_saved;
    std::filesystem::path m_dir;
    bool m_bActive = false;
};

}  // namespace kelvane
