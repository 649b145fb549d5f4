#include "core/exclude_match.h"

#include "core/glob_match.h"

namespace kelvane {

namespace {

// A pattern with its .gitignore-style marks taken off. '/' is never part of a longer
// character in any name encoding, so the marks are found byte by byte.
struct ExcludeShape {
    std::string_view m_glob;
    bool m_bPath = false;         // matched against the relative path, not the name
    bool m_bFoldersOnly = false;  // it ended in '/'
};

ExcludeShape ShapeOf(std::string_view pattern) {
    ExcludeShape shape{pattern};
    if (pattern.find('/') == std::string_view::npos) {
        return shape;
    }
    std::string_view glob = pattern;
    for (;;) {
        if (glob.starts_with("./")) {
            glob.remove_prefix(2);
        } else if (glob.starts_with('/')) {
            glob.remove_prefix(1);
        } else {
            break;
        }
        shape.m_bPath = true;
    }
    while (glob.ends_with('/')) {
        glob.remove_suffix(1);
        shape.m_bFoldersOnly = true;
    }
    shape.m_bPath = shape.m_bPath || glob.find('/') != std::string_view::npos;
    shape.m_glob = glob;
    return shape;
}

}  // namespace

bool MatchExclude(std::string_view pattern, ExcludeOption option, std::string_view name,
                  std::string_view relative, bool isFolder, NameEncoding encoding) {
    const ExcludeShape shape = ShapeOf(pattern);
    if ((shape.m_bFoldersOnly || option == ExcludeOption::Folder) && !isFolder) {
        return false;
    }
    if (shape.m_bPath) {
        return MatchGlob(shape.m_glob, relative, encoding);
    }
    return MatchGlob(shape.m_glob, name, encoding) ||
           (option == ExcludeOption::Item && MatchGlob(shape.m_glob, relative, encoding));
}

}  // namespace kelvane
