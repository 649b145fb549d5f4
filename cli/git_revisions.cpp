/*
 * Turns revision words into tree names, trees into file lists and rename pairs, and object names
 * into bytes, each time by running one git command and parsing what it prints. The steps are tied
 * by their values: the words of SplitRevisions go to TreeOf, its tree names to ListFiles and
 * ListRenames, and the object names and sizes of the listed files to ReadBlobs. RevisionReader
 * keeps no result between calls, just the folder, the encoding and the error stream. Output
 * parameters are filled by a call that ends in Read.
 */
#include "cli/git_revisions.h"

#include <algorithm>
#include <charconv>

#include "cli/error_report.h"
#include "cli/git_files.h"
#include "cli/messages.h"

namespace kelvane {

namespace {

// Regular files in a tree's modes: a link (120000) or a submodule (160000) has no lines.
constexpr std::string_view kBlobModes[] = {"100644", "100755"};

// An object name as git writes one: 40 (SHA-1) or 64 (SHA-256) hexadecimal digits.
bool IsObjectName(std::string_view name) {
    // Upper-case digits are refused. An accepted name cannot start with '-', so git cannot take it
    // for an option.
    return (name.size() == 40 || name.size() == 64) &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A revision word that git could take for an option, or that holds nothing, is refused
// before git sees it.
bool IsRevisionWord(std::string_view word) {
    return !word.empty() && word.front() != '-';
}

}  // namespace

std::optional<std::pair<std::string, std::string>> SplitRevisions(
    const std::vector<std::string>& words, NameEncoding encoding, std::ostream& err) {
    std::pair<std::string, std::string> revisions;
    if (words.size() == 2) {
        revisions = {words[0], words[1]};
    } else if (words.size() == 1 && words[0].find("...") == std::string::npos &&
               words[0].find("..") != std::string::npos) {
        // In `v1..v2` the dots are at 2, so the words are `v1` and, from 4 on, `v2`. An open end,
        // as in `v1..`, leaves an empty word, which the loop below refuses.
        const std::size_t dots = words[0].find("..");
        revisions = {words[0].substr(0, dots), words[0].substr(dots + 2)};
    } else {
        ReportError(err, Translate("--git --diff 需要两个版本：REV1 REV2 或 REV1..REV2"));
        return std::nullopt;
    }
    for (const std::string* word : {&revisions.first, &revisions.second}) {
        if (!IsRevisionWord(*word)) {
            ReportPathError(err, *word, encoding, Translate("不是 git 的版本"));
            return std::nullopt;
        }
    }
    return revisions;
}

GitReading RevisionReader::TreeOf(const std::string& revision, std::string& tree) {
    // `^{tree}` follows a commit or a tag down to its tree, and --verify asks for exactly one
    // object.
    const ChildOutput git = RunGit(m_strFolder, {"rev-parse", "--verify", "--quiet",
                                                 "--end-of-options", revision + "^{tree}"});
    // Has to come before CheckRan, which would report the same exit status as a failure of git in
    // the folder and turn a mistyped revision into Failed.
    if (git.m_bStarted && git.m_nExitStatus != 0 && !git.m_bShortage) {
        ReportPathError(m_err, revision, m_encoding, Translate("不是 git 的版本"));
        return GitReading::NoRevision;
    }
    if (CheckRan(git, m_strFolder, m_encoding, "rev-parse", m_err) != GitListing::Listed) {
        return GitReading::Failed;
    }
    tree = git.m_strOutput.substr(0, git.m_strOutput.find('\n'));
    if (!IsObjectName(tree)) {
        ReportPathError(m_err, revision, m_encoding, Translate("不是 git 的版本"));
        return GitReading::NoRevision;
    }
    return GitReading::Read;
}

GitReading RevisionReader::ListFiles(const std::string& tree, const ScanRules& rules,
                                     std::vector<RevisionFile>& files, ExcludeHits& hits) {
    // -r goes down into subfolders, -l adds the sizes, and --full-tree gives paths from the
    // repository's top even when m_strFolder lies below it.
    const ChildOutput git = RunGit(m_strFolder, {"ls-tree", "-r", "-l", "-z", "--full-tree", tree});
    if (CheckRan(git, m_strFolder, m_encoding, "ls-tree", m_err) != GitListing::Listed) {
        return GitReading::Failed;
    }
    // "MODE TYPE OBJECT SIZE\tPATH", the size padded on its left.
    ForEachRecord(git.m_strOutput, [&](std::string_view record) {
        const std::size_t tab = record.find('\t');
        if (tab == std::string_view::npos) {
            return;
        }
        const std::string_view head = record.substr(0, tab);
        const std::string_view path = record.substr(tab + 1);
        const std::string_view mode = head.substr(0, head.find(' '));
        if (std::find(std::begin(kBlobModes), std::end(kBlobModes), mode) == std::end(kBlobModes)) {
            return;
        }
        // In `100644 blob OBJECT    1234` the spaces are at 6 and 11, so the object starts at 12,
        // and the size is the first non-space after it. If one of the two spaces is missing, npos
        // + 1 wraps to 0 and the mode is taken for the object, which IsObjectName refuses.
        const std::size_t objectStart = head.find(' ', head.find(' ') + 1) + 1;
        const std::string_view object =
            head.substr(objectStart, head.find(' ', objectStart) - objectStart);
        const std::size_t sizeStart = head.find_first_not_of(' ', objectStart + object.size());
        std::uint64_t size = 0;
        if (!IsObjectName(object) || sizeStart == std::string_view::npos ||
            std::from_chars(head.data() + sizeStart, head.data() + head.size(), size).ec !=
                std::errc{}) {
            return;
        }
        const std::size_t slash = path.rfind('/');
        const std::string_view name =
            slash == std::string_view::npos ? path : path.substr(slash + 1);
        const std::optional<Language> language =
            LanguageOfName(name, rules.m_languages, m_encoding);
        // The order matters for the hits: ExcludedPath is asked only about files that a language
        // takes, so a pattern that matches nothing but other files gets no mark here.
        if (!language || ExcludedPath(rules, path, '/', m_encoding, &hits)) {
            return;
        }
        files.push_back({std::string(path), std::string(object), size, *language});
    });
    // Sorts all of `files`, entries from before the call included. The order is by bytes: `B.cpp`
    // comes before `a.cpp`.
    std::sort(files.begin(), files.end(), [](const RevisionFile& a, const RevisionFile& b) {
        return a.m_strPath < b.m_strPath;
    });
    return GitReading::Read;
}

GitReading RevisionReader::ListRenames(const std::string& before, const std::string& after,
                                       std::vector<std::pair<std::string, std::string>>& renames) {
    const ChildOutput git =
        RunGit(m_strFolder, {"diff-tree", "-r", "-z", "-M", "--raw", before, after});
    if (CheckRan(git, m_strFolder, m_encoding, "diff-tree", m_err) != GitListing::Listed) {
        return GitReading::Failed;
    }
    // ":MODE MODE OBJECT OBJECT STATUS", then the path, or for a rename (R) or a copy (C) the
    // old path and the new.
    std::vector<std::string_view> fields;
    // The fields are views into git.m_strOutput, which must outlive them; `renames` gets copies.
    ForEachRecord(git.m_strOutput, [&](std::string_view field) { fields.push_back(field); });
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view head = fields[i];
        if (head.empty() || head.front() != ':') {
            continue;
        }
        // The status is what follows the last space, such as `M` or `R087`. A number can follow
        // the letter, so only the first character is compared.
        const std::string_view status = head.substr(std::min(head.rfind(' ') + 1, head.size()));
        const bool twoPaths = !status.empty() && (status.front() == 'R' || status.front() == 'C');
        // The bound keeps a listing that ends early from being read past its last field. A copy is
        // left out because its old path still exists.
        if (twoPaths && i + 2 < fields.size() && status.front() == 'R') {
            renames.emplace_back(fields[i + 1], fields[i + 2]);
        }
        // Steps over the paths, so that one starting with ':' is not taken for a head. For a
        // rename at 0 the paths are 1 and 2; i becomes 2 here and the loop goes on at 3.
        i += twoPaths ? 2 : 1;
    }
    return GitReading::Read;
}

GitReading RevisionReader::ReadBlobs(const std::vector<std::string_view>& objects,
                                     const std::vector<std::uint64_t>& sizes, std::string& bytes) {
    std::vector<std::string> subcommand = {"show", "--no-textconv", "--no-color"};
    std::uint64_t expected = 0;
    // `sizes` needs an entry for each object, and `objects` at least one, since git show without
    // an object shows HEAD.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!IsObjectName(objects[i])) {
            return GitReading::Failed;
        }
        subcommand.emplace_back(objects[i]);
        expected += sizes[i];
    }
    ChildOutput git = RunGit(m_strFolder, subcommand);
    if (CheckRan(git, m_strFolder, m_encoding, "show", m_err) != GitListing::Listed) {
        return GitReading::Failed;
    }
    // git puts nothing between the blobs, so sizes of 10 and 5 must give exactly 15 bytes. Only
    // the sum is checked; cutting `bytes` into blobs by `sizes` is left to the caller.
    if (git.m_strOutput.size() != expected) {
        ReportPathError(m_err, m_strFolder, m_encoding,
                        Translate("git show 给出的字节数与对象的大小不符"));
        return GitReading::Failed;
    }
    bytes = std::move(git.m_strOutput);
    return GitReading::Read;
}

}  // namespace kelvane
