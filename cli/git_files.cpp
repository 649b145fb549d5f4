#include "cli/git_files.h"

#include <iterator>
#include <optional>
#include <string_view>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "platform/child_process.h"
#include "platform/path_probe.h"

namespace kelvane {

namespace {

// What git gets of this environment: enough to find the user's own settings and
// safe.directory (HOME, XDG_CONFIG_HOME; on Windows USERPROFILE, HOMEDRIVE and HOMEPATH,
// from which git takes its home, and PROGRAMDATA, for its system settings), PATH for a git
// that is a wrapper, and the locale, so that its messages on standard error are in the
// user's language. Every other GIT_* variable is dropped: an outer hook's GIT_DIR,
// GIT_WORK_TREE or GIT_INDEX_FILE, or GIT_CONFIG_*, would point the listing at another
// repository, index or settings. The two kept can only make git read less.
constexpr const char* kGitKeptVariables[] = {
    "HOME",
    "XDG_CONFIG_HOME",
    "USERPROFILE",
    "HOMEDRIVE",
    "HOMEPATH",
    "PROGRAMDATA",
    "PATH",
    "LANG",
    "LANGUAGE",
    "LC_ALL",
    "LC_MESSAGES",
    "LC_CTYPE",
    "GIT_CONFIG_NOSYSTEM",
    "GIT_CEILING_DIRECTORIES",
};

}  // namespace

// git runs without a shell and lists with -z, so that no name is quoted, split or expanded on
// the way; it never asks on the terminal, and takes no lock on the index of a tree it only
// reads.
bool CollectGitFiles(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                     FoundFiles& found, ExcludeHits& hits, std::ostream& err) {
    ChildCommand command;
    command.m_args = {"git", "-C", folder, "ls-files", "-z"};
    command.m_keptVariables.assign(std::begin(kGitKeptVariables), std::end(kGitKeptVariables));
    command.m_setVariables = {{"GIT_TERMINAL_PROMPT", "0"}, {"GIT_OPTIONAL_LOCKS", "0"}};
    const ChildOutput git = RunChild(command);
    if (!git.m_bStarted || git.m_nExitStatus != 0) {
        const std::string why = git.m_bStarted
                                    ? FillIn(Translate("git ls-files 失败，退出状态 %s"),
                                             {std::to_string(git.m_nExitStatus)})
                                    : FillIn(Translate("无法运行 git：%s"), {git.m_strError});
        ReportPathError(err, folder, encoding, why);
        return false;
    }
    // git names files with '/' on every system.
    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    const std::string_view listing = git.m_strOutput;
    std::string path;
    for (std::size_t start = 0; start < listing.size();) {
        std::size_t end = listing.find('\0', start);
        if (end == std::string_view::npos) {
            end = listing.size();
        }
        const std::string_view relative = listing.substr(start, end - start);
        start = end + 1;
        const std::string_view name = FileNameOf(relative, encoding);
        const std::optional<Language> language = LanguageOfName(name, rules.m_languages, encoding);
        if (relative.empty() || !language || ExcludedPath(rules, relative, '/', encoding, &hits)) {
            continue;
        }
        path.assign(prefix);
        path += relative;
        found.Add(path, name, prefix.size()).m_language = *language;
    }
    return true;
}

}  // namespace kelvane
