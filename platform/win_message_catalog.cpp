#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/message_catalog.h"
#include "platform/win_text.h"

namespace kelvane {

std::string MessageCatalogFolder() {
    wchar_t program[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) {
        const std::filesystem::path beside =
            std::filesystem::path(program).parent_path().parent_path() / "share" / "locale";
        std::error_code error;
        if (std::filesystem::is_regular_file(beside / "en" / "LC_MESSAGES" / "kelvane.mo", error)) {
            return Utf8FromWide(beside.wstring());
        }
    }
    return KELVANE_INSTALL_LOCALEDIR;
}

void BindMessageCatalogs() {}

const char* TranslateMessage(const char* source) {
    return source;
}

const char* TranslateMessagePlural(const char* source, const char* plural, unsigned long count) {
    return count == 1 ? source : plural;
}

}  // namespace kelvane
