#include <windows.h>

#include <cerrno>

#include "platform/path_probe.h"
#include "platform/win_text.h"

namespace kelvane {
namespace {

// The C library's code for the failure, as the POSIX build reports the same failures, so
// that the callers (and SystemErrorText) handle one kind of code.
int ErrorOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

}  // namespace

PathProbe ProbePath(const std::string& path, std::size_t listedFrom) {
    PathProbe probe;
    const std::wstring wide = LongPathForm(path, listedFrom);
    if (wide.empty() || path.find('\0') != std::string::npos) {
        probe.m_nError = ErrorOf(ERROR_INVALID_NAME);
        return probe;
    }
    // Attributes follow links to folders as stat() does. A device ("NUL", "\\.\pipe\x")
    // has none to give, yet is there: it is listed and counts 0, 0, 0.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (wide.compare(0, 4, L"\\\\.\\") == 0 && error != ERROR_FILE_NOT_FOUND &&
            error != ERROR_PATH_NOT_FOUND) {
            probe.m_kind = PathKind::File;
            return probe;
        }
        probe.m_nError = ErrorOf(error);
        return probe;
    }
    probe.m_kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
    return probe;
}

std::size_t FindLastSeparator(std::string_view path, NameEncoding encoding) {
    const std::size_t backslash = FindLastChar(path, '\\', encoding);
    const std::size_t slash = FindLastChar(path, '/', encoding);
    if (backslash == std::string_view::npos) {
        return slash;
    }
    if (slash == std::string_view::npos) {
        return backslash;
    }
    return backslash > slash ? backslash : slash;
}

}  // namespace kelvane
