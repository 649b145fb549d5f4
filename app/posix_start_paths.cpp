/*
 * Makes the command line's paths absolute by prefixing bytes, so dot segments and links stay
 * unresolved.
 */
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/command_line.h"
#include "app/start_paths.h"
#include "platform/path_probe.h"

namespace kelvane {

std::vector<std::string> StartPaths(int argc, const char* const* argv, std::ostream& err) {
    std::error_code error;
    // With the error argument a failure gives an empty folder instead of an exception.
    const std::string folder = std::filesystem::current_path(error).native();
    std::vector<std::string> paths;
    for (std::string& path : PathArguments(argc, argv)) {
        if (ProbePath(path).m_kind == PathKind::Missing) {
            err << MissingPathNote(path);
            continue;
        }
        // A folder that cannot be named (deleted under the program) leaves the path relative.
        if (!path.empty() && path.front() != '/' && !folder.empty()) {
            // In /home/u, a.c becomes /home/u/a.c; the root already ends in a slash, giving /a.c.
            path.insert(0, folder.back() == '/' ? folder : folder + '/');
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace kelvane
