#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/message_catalog.h"

namespace kelvane::test {

// The texts of the catalogs chosen for LANGUAGE=`language` (the build tree's, beside the
// test), for as long as it lives; then the choice of before comes back.
class ScopedLanguage {
  public:
    explicit ScopedLanguage(const char* language) {
        if (const char* saved = std::getenv("LANGUAGE")) {
            m_saved = saved;
        }
        ::setenv("LANGUAGE", language, 1);
        BindMessageCatalogs();
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    ~ScopedLanguage() {
        if (m_saved) {
            ::setenv("LANGUAGE", m_saved->c_str(), 1);
        } else {
            ::unsetenv("LANGUAGE");
        }
        BindMessageCatalogs();
    }

  private:
    std::optional<std::string> m_saved;
};

}  // namespace kelvane::test
