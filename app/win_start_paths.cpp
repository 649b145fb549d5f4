#include <windows.h>

#include <utility>

#include "app/command_line.h"
#include "app/start_paths.h"
#include "platform/path_probe.h"
#include "platform/win_text.h"

namespace kelvane {

std::vector<std::string> StartPaths(int argc, const char* const* argv, std::ostream& err) {
    std::vector<std::string> paths;
    for (std::string& path : PathArguments(argc, argv)) {
        if (ProbePath(path).m_kind == PathKind::Missing) {
            err << MissingPathNote(path);
            continue;
        }
        // What the user gave is resolved as the system would (a relative path against the
        // current folder); the names a scan lists below it are joined on as they are.
        const std::wstring given = WideFromUtf8(path);
        const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
        std::wstring full(size, L'\0');
        const DWORD length =
            size == 0 ? 0 : GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
        if (length > 0 && length < size) {
            full.resize(length);
            path = Utf8FromWide(full);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace kelvane
