#include "cli/git_files.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <string_view>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "platform/child_process.h"
#include "platform/path_probe.h"

namespace kelvane {

namespace {

// Settings given on git's command line beat every configuration file, files included from
// others too, and reach the git that --recurse-submodules starts in each submodule. Of the
// settings that can name a program or a hook, these are the ones that rev-parse and ls-files
// (--stage, --others) can come to; the others (editors, pagers past --no-pager, diff and
// merge drivers, filters, signing, browsers) belong to commands that edit, diff, check out,
// sign or show, and filters run only where git hashes a work-tree file, which a listing of
// the index never does.
constexpr std::string_view kSafeSettings[] = {
    // A hook program before git 2.36, a daemon since. Empty is "off" to every version; git
    // before 2.36 would run a program called "false".
    "core.fsmonitor=",
    // post-index-change runs whenever git writes the index; no hook is ever found here.
    "core.hooksPath=/dev/null",
    // No untracked cache to keep up, so no reason to write the index.
    "core.untrackedCache=false",
    // No transport at all: a partial clone's missing objects are never fetched, so no ssh
    // command, proxy, askpass or credential helper is ever started.
    "protocol.allow=never",
    // A bare repository planted in the tree is never taken for the folder's own (git 2.38
    // on; older ones ignore it).
    "safe.bareRepository=explicit",
};

// Gitlinks and symbolic links in the index's modes.
constexpr std::string_view kSubmoduleMode = "160000";
constexpr std::string_view kLinkMode = "120000";

// What git gets of this environment: enough to find the user's own settings and
// safe.directory (HOME, XDG_CONFIG_HOME; on Windows USERPROFILE, HOMEDRIVE and HOMEPATH,
// from which git takes its home, and PROGRAMDATA, for its system settings), PATH for a git
// that is a wrapper, and the locale, so that its messages on standard error are in the
// user's language. Every other GIT_* variable is dropped: an outer hook's GIT_DIR,
// GIT_WORK_TREE or GIT_INDEX_FILE, or GIT_CONFIG_*, would point the listing at another
// repository, index or settings, and GIT_PAGER, GIT_EDITOR, GIT_SSH*, GIT_ASKPASS or
// GIT_EXTERNAL_DIFF would name programs. The two kept can only make git read less.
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

// git never asks on the terminal, takes no lock on the index of a tree it only reads, and
// never fetches what a partial clone lacks (git 2.45 on; the transport is shut anyway).
ChildOutput RunGit(const std::string& folder, const std::vector<std::string>& subcommand) {
    ChildCommand command;
    command.m_args = GitCommandLine(folder, subcommand);
    command.m_keptVariables.assign(std::begin(kGitKeptVariables), std::end(kGitKeptVariables));
    command.m_setVariables = {
        {"GIT_TERMINAL_PROMPT", "0"}, {"GIT_OPTIONAL_LOCKS", "0"}, {"GIT_NO_LAZY_FETCH", "1"}};
    return RunChild(command);
}

namespace {

// git's own messages, line by line as it wrote them, each after "kelvane-cli: git: " and
// each part between tabs in its message form: git quotes paths raw in them (a bare
// repository's, one of dubious ownership, a folder --others cannot open) and masks only C0
// controls, so C1 bytes and bidi controls of a name would reach a terminal. They are shown
// under --quiet too: git words them in the user's language, so a warning cannot be told from
// an error by its first word.
void ShowGitMessages(const ChildOutput& git, NameEncoding encoding, std::ostream& err) {
    std::string shown;
    std::string_view messages = git.m_strErrors;
    while (!messages.empty()) {
        const std::size_t end = std::min(messages.find('\n'), messages.size());
        std::string_view line = messages.substr(0, end);
        messages.remove_prefix(std::min(end + 1, messages.size()));
        // A line ended on Windows.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        shown.append(kProgramName).append(": git: ");
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos;
             tab = line.find('\t')) {
            shown.append(MessageForm(line.substr(0, tab), encoding, err)).append("\t");
            line.remove_prefix(tab + 1);
        }
        shown.append(MessageForm(line, encoding, err)).append("\n");
    }
    if (git.m_bErrorsCut) {
        shown.append(kProgramName).append(": git: ").append(Translate("……其余的消息已略去"));
        shown += '\n';
    }
    WriteMessage(err, shown);
}

}  // namespace

GitListing CheckRan(const ChildOutput& git, const std::string& folder, NameEncoding encoding,
                    const char* subcommand, std::ostream& err) {
    ShowGitMessages(git, encoding, err);
    if (git.m_bStarted && git.m_nExitStatus == 0) {
        return GitListing::Listed;
    }
    if (git.m_bShortage) {
        ReportPathError(err, folder, encoding,
                        FillIn(Translate("无法运行 git：%s"), {git.m_strError}));
        return GitListing::Shortage;
    }
    const std::string why = git.m_bStarted
                                ? FillIn(Translate("git %s 失败，退出状态 %s"),
                                         {subcommand, std::to_string(git.m_nExitStatus)})
                                : FillIn(Translate("无法运行 git：%s"), {git.m_strError});
    ReportPathError(err, folder, encoding, why);
    return GitListing::Unusable;
}

namespace {

// Takes the listed files of one folder into `found`.
class GitFileTaker {
  public:
    GitFileTaker(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                 FoundFiles& found, GitTally& tally, ExcludeHits& hits)
        : m_strPrefix(folder),
          m_rules(rules),
          m_encoding(encoding),
          m_found(found),
          m_tally(tally),
          m_hits(hits) {
        // git names files with '/' on every system.
        if (m_strPrefix.empty() || m_strPrefix.back() != '/') {
            m_strPrefix += '/';
        }
    }

    // A record of `ls-files --stage`: "MODE OBJECT STAGE\tPATH". The stages of a file with a
    // conflict come one after another; it is taken once.
    void TakeStaged(std::string_view record) {
        const std::size_t tab = record.find('\t');
        if (tab == std::string_view::npos) {
            return;
        }
        const std::string_view mode = record.substr(0, record.find(' '));
        const std::string_view relative = record.substr(tab + 1);
        if (relative == m_strLastStaged) {
            return;
        }
        m_strLastStaged.assign(relative);
        if (mode == kSubmoduleMode) {
            ++m_tally.m_nSubmodules;
            return;
        }
        Take(relative, mode == kLinkMode);
    }

    // A record of `ls-files --others`: a path; a nested repository's ends in '/'.
    void TakeOther(std::string_view relative) {
        if (!relative.empty() && relative.back() != '/') {
            Take(relative, false);
        }
    }

  private:
    // A link that leads nowhere is the counter's to report; any other entry with nothing
    // there is not in the work tree.
    void Take(std::string_view relative, bool link) {
        if (relative.empty()) {
            return;
        }
        const std::size_t slash = FindLastChar(relative, '/', m_encoding);
        const std::string_view name =
            slash == std::string_view::npos ? relative : relative.substr(slash + 1);
        const std::optional<Language> language =
            LanguageOfName(name, m_rules.m_languages, m_encoding);
        if (!language) {
            const std::optional<std::size_t> watched = WatchedIndexOf(name, m_rules, m_encoding);
            const bool excluded = (watched || m_rules.m_bCountUnknown) &&
                                  ExcludedPath(m_rules, relative, '/', m_encoding, &m_hits);
            if (watched && !excluded) {
                CountWatched(m_tally.m_watchedCounts, *watched, m_rules);
            }
            if (m_rules.m_bCountUnknown && !excluded) {
                ++m_tally.m_nUnknownFiles;
            }
            return;
        }
        if (ExcludedPath(m_rules, relative, '/', m_encoding, &m_hits)) {
            return;
        }
        m_strPath.assign(m_strPrefix);
        m_strPath += relative;
        const PathProbe probe = ProbePath(m_strPath, m_strPrefix.size());
        const bool nothingThere =
            probe.m_kind == PathKind::Missing && !probe.m_bShortage && probe.m_nError == ENOENT;
        if (probe.m_kind == PathKind::Folder || (nothingThere && !link)) {
            ++m_tally.m_nNotInWorkTree;
            return;
        }
        FileRef& file = m_found.Add(m_strPath, name, m_strPrefix.size());
        file.m_language = *language;
        file.m_bRegular = probe.m_bRegular;
    }

    std::string m_strPrefix;  // the folder and a '/', which the listed paths follow
    const ScanRules& m_rules;
    NameEncoding m_encoding;
    FoundFiles& m_found;
    GitTally& m_tally;
    ExcludeHits& m_hits;
    std::string m_strPath;        // of the file at hand
    std::string m_strLastStaged;  // the path of the record before
};

}  // namespace

std::vector<std::string> GitCommandLine(const std::string& folder,
                                        const std::vector<std::string>& subcommand) {
    std::vector<std::string> args = {"git", "--no-pager", "--no-optional-locks"};
    for (std::string_view setting : kSafeSettings) {
        args.emplace_back("-c");
        args.emplace_back(setting);
    }
    args.emplace_back("-C");
    args.push_back(folder);
    args.insert(args.end(), subcommand.begin(), subcommand.end());
    return args;
}

// git runs without a shell and lists with -z, so that no name is quoted, split or expanded on
// the way. A bare repository, or a folder inside a repository's own files, has no work tree
// to list: ls-files there would list the index against the wrong folder.
GitListing CollectGitFiles(const std::string& folder, const GitRequest& request,
                           const ScanRules& rules, NameEncoding encoding, FoundFiles& found,
                           GitTally& tally, ExcludeHits& hits, std::ostream& err) {
    const ChildOutput inside = RunGit(folder, {"rev-parse", "--is-inside-work-tree"});
    if (const GitListing ran = CheckRan(inside, folder, encoding, "rev-parse", err);
        ran != GitListing::Listed) {
        return ran;
    }
    if (inside.m_strOutput.rfind("true", 0) != 0) {
        ReportPathError(err, folder, encoding, Translate("不在 git 工作树中"));
        return GitListing::Unusable;
    }
    std::vector<std::string> staged = {"ls-files", "-z", "--stage"};
    if (request.m_bRecurseSubmodules) {
        staged.emplace_back("--recurse-submodules");
    }
    const ChildOutput tracked = RunGit(folder, staged);
    if (const GitListing ran = CheckRan(tracked, folder, encoding, "ls-files", err);
        ran != GitListing::Listed) {
        return ran;
    }
    GitFileTaker taker(folder, rules, encoding, found, tally, hits);
    ForEachRecord(tracked.m_strOutput, [&](std::string_view record) { taker.TakeStaged(record); });
    if (!request.m_bOthers) {
        return GitListing::Listed;
    }
    // git lists untracked files of submodules with no option: only the repository's own.
    const ChildOutput others = RunGit(folder, {"ls-files", "-z", "--others", "--exclude-standard"});
    if (const GitListing ran = CheckRan(others, folder, encoding, "ls-files", err);
        ran != GitListing::Listed) {
        return ran;
    }
    ForEachRecord(others.m_strOutput, [&](std::string_view record) { taker.TakeOther(record); });
    return GitListing::Listed;
}

}  // namespace kelvane
