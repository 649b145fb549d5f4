#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/message_catalog.h"

namespace kelvane::test {

// Sets LANGUAGE (empty: unsets it) in this process's environment, where getenv reads it.
inline void SetLanguageVariable(const std::string& value) {
#ifdef _WIN32
    _putenv_s("LANGUAGE", value.c_str());
#else
    if (value.empty()) {
        ::unsetenv("LANGUAGE");
    } else {
        ::setenv("LANGUAGE", value.c_str(), 1);
    }
#endif
}

// The texts of the catalogs chosen for LANGUAGE=`language` (the build tree's, beside the
// test), for as long as it lives; then the choice of before comes back.
class ScopedLanguage {
  public:
    explicit ScopedLanguage(const char* language) {
        if (const char* saved = std::getenv("LANGUAGE")) {
            m_saved = saved;
        }
        SetLanguageVariable(language);
        BindMessageCatalogs();
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    ~ScopedLanguage() {
        SetLanguageVariable(m_saved.value_or(""));
        BindMessageCatalogs();
    }

  private:
    std::optional<std::string> m_saved;
};

}  // namespace kelvane::test
