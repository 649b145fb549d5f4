// The installer's PATH editor: adds the program's bin folder to the user's PATH
// (HKCU\Environment), or takes it out again for the uninstaller, reading and writing the
// value whole (NSIS's own strings would cut a long PATH at 1024 characters), keeping its
// type (REG_EXPAND_SZ keeps %VARIABLES% working), and telling running programs.
//   user_path_edit add|remove FOLDER
// Exit status 0 when the PATH is as asked, 1 when it could not be read or written, 2 for
// a usage error.
#include <windows.h>

#include <cwchar>
#include <string>

#include "packaging/windows/path_entries.h"

namespace {

constexpr wchar_t kKey[] = L"Environment";
constexpr wchar_t kValue[] = L"Path";

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 || (std::wcscmp(argv[1], L"add") != 0 && std::wcscmp(argv[1], L"remove") != 0)) {
        return 2;
    }
    const bool add = std::wcscmp(argv[1], L"add") == 0;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return 1;
    }
    DWORD type = REG_EXPAND_SZ;
    DWORD bytes = 0;
    std::wstring path;
    const LSTATUS found = RegQueryValueExW(key, kValue, nullptr, &type, nullptr, &bytes);
    if (found == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        path.resize(bytes / sizeof(wchar_t) + 1);
        bytes = static_cast<DWORD>(path.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(path.data()),
                             &bytes) != ERROR_SUCCESS) {
            RegCloseKey(key);
            return 1;
        }
        path.resize(bytes / sizeof(wchar_t));
        while (!path.empty() && path.back() == L'\0') {
            path.pop_back();
        }
    } else if (found == ERROR_SUCCESS) {
        RegCloseKey(key);
        return 1;  // a PATH of some other type is not ours to rewrite
    } else {
        type = REG_EXPAND_SZ;
    }
    const std::wstring edited =
        add ? kelvane::PathWithFolder(path, argv[2]) : kelvane::PathWithoutFolder(path, argv[2]);
    LSTATUS written = ERROR_SUCCESS;
    // Only a remove empties it, and only when there was a value to empty.
    if (edited != path || (add && found != ERROR_SUCCESS)) {
        written = edited.empty()
                      ? RegDeleteValueW(key, kValue)
                      : RegSetValueExW(key, kValue, 0, type,
                                       reinterpret_cast<const BYTE*>(edited.c_str()),
                                       static_cast<DWORD>((edited.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    if (written != ERROR_SUCCESS) {
        return 1;
    }
    // New consoles started from Explorer see the new PATH; a hung window is not waited on.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kKey),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return 0;
}
