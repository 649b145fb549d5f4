#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "platform/message_catalog.h"
#include "platform/win_text.h"

namespace kelvane {

namespace {

// The system's error for the C library's code the platform's calls report (win_source_file,
// win_folder_enumerator and win_path_probe make them of the system's own); 0 for a code the
// system has no message of its own for.
DWORD SystemErrorOf(int error) {
    struct ErrorPair {
        int m_nErrno;
        DWORD m_nSystem;
    };
    static constexpr ErrorPair kPairs[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EBUSY, ERROR_SHARING_VIOLATION},
        {EIO, ERROR_READ_FAULT},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {ENOTDIR, ERROR_DIRECTORY},
        {ENOSPC, ERROR_DISK_FULL},
        {EPIPE, ERROR_BROKEN_PIPE},
    };
    for (const ErrorPair& pair : kPairs) {
        if (pair.m_nErrno == error) {
            return pair.m_nSystem;
        }
    }
    return 0;
}

// The system's message table entry for `error` in `language` (0: the system's own choice);
// empty when it has none.
std::wstring FormatSystemMessage(DWORD error, LANGID language) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message;
    if (length > 0 && text != nullptr) {
        message.assign(text, length);
    }
    LocalFree(text);
    // The table's texts end in a line break.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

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

std::vector<std::string> PreferredLanguages() {
    // The process's environment as the system keeps it, which SetEnvironmentVariableW
    // changes too (getenv reads the C library's copy, made at the start).
    wchar_t wide[512] = {};
    const DWORD length = GetEnvironmentVariableW(L"LANGUAGE", wide, std::size(wide));
    const std::string list = length > 0 && length < std::size(wide) ? Utf8FromWide(wide) : "";
    std::vector<std::string> languages = SplitLanguageList(list);
    if (!languages.empty()) {
        return languages;
    }
    // The language of the user's menus and dialogs, "zh-CN", spelt as gettext spells it.
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) > 0) {
        std::string language = Utf8FromWide(name);
        std::replace(language.begin(), language.end(), '-', '_');
        languages.push_back(std::move(language));
    }
    return languages;
}

// The message table is the system's, there to read at any time.
void PrepareSystemErrorTexts(const std::string& /*language*/) {}

std::string SystemErrorText(int error) {
    const DWORD system = SystemErrorOf(error);
    if (system != 0) {
        const bool english = MessageLanguage().rfind("en", 0) == 0;
        const LANGID language = english ? MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)
                                        : MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
        std::wstring message = FormatSystemMessage(system, language);
        if (message.empty()) {
            // The system lacks that language's table: its own language then.
            message = FormatSystemMessage(system, 0);
        }
        if (!message.empty()) {
            return Utf8FromWide(message);
        }
    }
    return std::strerror(error);
}

}  // namespace kelvane
