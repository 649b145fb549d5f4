#include "cli/entry_collection.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cli/error_report.h"
#include "cli/git_files.h"
#include "cli/messages.h"
#include "cli/script_lines.h"
#include "core/folder_scan.h"
#include "core/found_files.h"
#include "core/text_encoding.h"
#include "platform/file_names.h"
#include "platform/folder_enumerator.h"
#include "platform/ignore_file_source.h"
#include "platform/path_probe.h"

namespace kelvane {

namespace {

// A file named by itself is counted whatever its extension: with the first language that
// takes the extension, else with the first language.
FileRef& AddFileArgument(FoundFiles& found, const std::string& path, const Options& options,
                         NameEncoding encoding) {
    const std::string_view name = FileNameOf(path, encoding);
    FileRef& file = found.Add(path, name);
    file.m_language = LanguageOfName(name, options.m_scan.m_languages, encoding)
                          .value_or(options.m_languages.front());
    return file;
}

// The part of a listed path that the excludes see, as a scan of the list's own folder would
// show it to them: `find .` starts every path with "./", and neither "." nor ".." is the name
// of a folder a scan enters, so `--exclude '.*'` or `src/thirdparty` would otherwise take
// every path or none. Only leading parts: a '.' or a separator never ends a longer character
// there in any name encoding.
std::string_view BelowLeadingDots(std::string_view path) {
    const auto isSeparator = [](char ch) { return ch == '/' || ch == PathSeparator(); };
    for (;;) {
        std::size_t end = 0;
        while (end < path.size() && path[end] == '.') {
            ++end;
        }
        if ((end != 1 && end != 2) || end == path.size() || !isSeparator(path[end])) {
            return path;
        }
        while (end < path.size() && isSeparator(path[end])) {
            ++end;
        }
        path.remove_prefix(end);
    }
}

}  // namespace

bool ReadPathList(std::istream& in, bool nullSeparated, std::vector<std::string>& paths) {
    const char separator = nullSeparated ? '\0' : '\n';
    std::string path;
    while (std::getline(in, path, separator)) {
        if (!nullSeparated && !path.empty() && path.back() == '\r') {
            path.pop_back();
        }
        if (!path.empty()) {
            paths.push_back(PathFromList(std::move(path)));
        }
        path.clear();
    }
    return !in.bad();
}

namespace {

// Where a path to collect came from.
enum class PathSource {
    Argument,  // named by itself: a file counts whatever its extension
    Listed,    // from --files-from: a file is taken as a scan would take it
    Git,       // an argument under --git: a folder is listed by git
};

void AddCounts(std::vector<std::size_t>& into, const std::vector<std::size_t>& counts) {
    if (into.size() < counts.size()) {
        into.resize(counts.size());
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        into[i] += counts[i];
    }
}

// Collects the entries of one run, argument by argument, into one set of found files.
class EntryCollector {
  public:
    EntryCollector(const Options& options, NameEncoding encoding, std::ostream& err,
                   WorkerPool* pool)
        : m_options(options),
          m_rules(options.m_scan),
          m_encoding(encoding),
          m_err(err),
          m_pPool(pool) {
        WatchRelatedExtensions(m_rules, encoding);
        if (options.m_bGitignore) {
            m_rules.m_pIgnoreFiles = &SystemIgnoreFiles();
        }
        m_collected.m_watched = m_rules.m_watched;
        m_collected.m_bRecursedSubmodules = options.m_bRecurseSubmodules;
        m_collected.m_extLanguage = options.m_languages.front();
        m_rules.m_bCountUnknown = options.m_bAllLanguages;
        if (CountsScriptLanguages(m_rules)) {
            m_rules.m_pFirstLines = &m_firstLines;
        }
    }

    void CollectPath(const std::string& path, PathSource source) {
        if (source != PathSource::Listed && path == "-") {
            FileRef& file = AddFileArgument(m_found, path, m_options, m_encoding);
            file.m_bNamed = true;
            return;
        }
        const PathProbe probe = ProbePath(path);
        if (probe.m_kind == PathKind::Missing) {
            ReportPathError(m_err, path, m_encoding, ErrorText(probe.m_nError));
            if (probe.m_bShortage) {
                m_collected.m_bAllRead = false;
            } else {
                m_collected.m_bAllFound = false;
            }
        } else if (probe.m_kind == PathKind::Folder && source == PathSource::Git) {
            CollectGitFolder(path);
        } else if (probe.m_kind == PathKind::Folder) {
            CollectFolder(path, probe.m_bNoSubfolders);
        } else if (source == PathSource::Listed) {
            CollectListedFile(path, probe);
        } else {
            FileRef& file = AddFileArgument(m_found, path, m_options, m_encoding);
            file.m_bRegular = probe.m_bRegular;
            file.m_bNamed = true;
        }
    }

    FoundFiles& Found() { return m_found; }
    Collected& Result() { return m_collected; }

  private:
    // `flat`: the folder was found to hold no sub-folder, which leaves other threads nothing
    // to walk (a folder of a few files, or of one large one): then the run starts none for it.
    void CollectFolder(const std::string& path, bool flat) {
        const ScanReport report =
            ScanTreeInParallel(path, m_rules, m_encoding, MakeFolderEnumerator,
                               flat ? 1U : m_options.m_nJobs, m_found, m_pPool);
        if (!report.m_bRootOpened) {
            // A folder the user named is no part of a tree to pass over quietly.
            ReportPathError(m_err, path, m_encoding, ErrorText(report.m_rootFailure.m_nError));
            m_collected.m_bAllRead = false;
        }
        for (const auto& [folder, failure] : report.m_shortages) {
            ReportPathError(m_err, folder, m_encoding, ErrorText(failure.m_nError));
            m_collected.m_bAllRead = false;
        }
        if (report.m_bRootIgnored && !m_options.m_bQuiet) {
            // Else a named folder would give nothing without a word.
            ReportPathError(m_err, path, m_encoding,
                            Translate("git 忽略这个文件夹，其中什么也没有统计（--gitignore）"));
        }
        m_collected.m_nUnreadableFolders += report.m_nUnreadableFolders;
        AddExcludeHits(m_collected.m_excludeHits, report.m_excludeHits);
        AddCounts(m_collected.m_watchedCounts, report.m_watchedCounts);
        m_collected.m_nUnknownFiles += report.m_nUnknownFiles;
    }

    void CollectGitFolder(const std::string& path) {
        GitRequest request;
        request.m_bOthers = m_options.m_bOthers;
        request.m_bRecurseSubmodules = m_options.m_bRecurseSubmodules;
        GitTally tally;
        switch (CollectGitFiles(path, request, m_rules, m_encoding, m_found, tally,
                                m_collected.m_excludeHits, m_err)) {
            case GitListing::Listed:
                break;
            case GitListing::Unusable:
                m_collected.m_bAllFound = false;
                break;
            case GitListing::Shortage:
                m_collected.m_bAllRead = false;
                break;
        }
        m_collected.m_nNotInWorkTree += tally.m_nNotInWorkTree;
        m_collected.m_nSubmodules += tally.m_nSubmodules;
        AddCounts(m_collected.m_watchedCounts, tally.m_watchedCounts);
        m_collected.m_nUnknownFiles += tally.m_nUnknownFiles;
    }

    // A listed file is one a scan of its folder would have found: its path as listed, from
    // behind its leading "./" and "../" parts, is the path the excludes see.
    void CollectListedFile(const std::string& path, const PathProbe& probe) {
        const std::string_view name = FileNameOf(path, m_encoding);
        const std::optional<Language> language =
            LanguageOfName(name, m_rules.m_languages, m_encoding);
        const bool excluded = ExcludedPath(m_rules, BelowLeadingDots(path), PathSeparator(),
                                           m_encoding, &m_collected.m_excludeHits);
        if (!language) {
            const std::optional<std::size_t> watched = WatchedIndexOf(name, m_rules, m_encoding);
            if (watched && !excluded) {
                CountWatched(m_collected.m_watchedCounts, *watched, m_rules);
            }
            if (m_rules.m_bCountUnknown && !excluded) {
                ++m_collected.m_nUnknownFiles;
            }
            return;
        }
        if (!excluded) {
            FileRef& file = m_found.Add(path, name);
            file.m_language = *language;
            file.m_bRegular = probe.m_bRegular;
        }
    }

    const Options& m_options;
    ScriptFirstLines m_firstLines;
    // The options' rules, watching the extensions the counted languages commonly use.
    ScanRules m_rules;
    // Paths and the names taken from them are in the path encoding until ToListNames.
    NameEncoding m_encoding;
    std::ostream& m_err;
    WorkerPool* const m_pPool;  // none: the scan starts threads of its own
    FoundFiles m_found;
    Collected m_collected;
};

// "hpp,inl" for the watched extensions of `language` that files had; with "L=" before
// when the language is not the first counted, which --ext without it would name.
std::string ExtWords(const Collected& collected, Language language) {
    std::string words;
    if (language != collected.m_extLanguage) {
        if (const LanguageRow* row = FindLanguageRow(language); row != nullptr) {
            words.append(row->m_names.front()).append("=");
        }
    }
    bool any = false;
    for (std::size_t i = 0; i < collected.m_watchedCounts.size(); ++i) {
        if (collected.m_watched[i].m_language == language && collected.m_watchedCounts[i] > 0) {
            words.append(any ? "," : "").append(collected.m_watched[i].m_strExtension);
            any = true;
        }
    }
    return words;
}

}  // namespace

Collected CollectEntries(const Options& options, const std::vector<std::string>& listed,
                         FileList& list, std::ostream& err, WorkerPool* pool) {
    EntryCollector collector(options, PathEncoding(list.GetEncoding()), err, pool);
    for (const std::string& path : options.m_paths) {
        collector.CollectPath(path, options.m_bGit ? PathSource::Git : PathSource::Argument);
    }
    for (const std::string& path : listed) {
        collector.CollectPath(path, PathSource::Listed);
    }
    ToListNames(collector.Found(), list.GetEncoding());
    Collected& collected = collector.Result();
    list.InsertAllSorted(std::move(collector.Found()), options.m_nJobs, &collected.m_countOrder,
                         pool);
    return std::move(collected);
}

void ReportCollectionNotes(const Collected& collected, std::ostream& err) {
    if (const std::size_t count = collected.m_nNotInWorkTree; count > 0) {
        ReportError(err, FillIn(TranslateCount("略去了 %s 个已跟踪但不在工作树中的文件",
                                               "略去了 %s 个已跟踪但不在工作树中的文件", count),
                                {std::to_string(count)}));
    }
    if (const std::size_t count = collected.m_nSubmodules; count > 0) {
        const std::string text =
            collected.m_bRecursedSubmodules
                ? FillIn(TranslateCount("略去了 %s 个未检出的子模块", "略去了 %s 个未检出的子模块",
                                        count),
                         {std::to_string(count)})
                : FillIn(TranslateCount("略去了 %s 个子模块：加上 --recurse-submodules "
                                        "即可统计其中的文件",
                                        "略去了 %s 个子模块：加上 --recurse-submodules "
                                        "即可统计其中的文件",
                                        count),
                         {std::to_string(count)});
        ReportError(err, text);
    }
    if (const std::size_t count = collected.m_nUnknownFiles; count > 0) {
        ReportError(err, FillIn(TranslateCount("略过了 %s 个不属于任何已知语言的文件",
                                               "略过了 %s 个不属于任何已知语言的文件", count),
                                {std::to_string(count)}));
    }
    // One note a language, in the table's order of its extensions.
    std::vector<Language> told;
    for (std::size_t i = 0; i < collected.m_watchedCounts.size(); ++i) {
        const Language language = collected.m_watched[i].m_language;
        if (collected.m_watchedCounts[i] == 0 ||
            std::find(told.begin(), told.end(), language) != told.end()) {
            continue;
        }
        told.push_back(language);
        std::size_t total = 0;
        std::string byExtension;
        for (std::size_t j = i; j < collected.m_watchedCounts.size(); ++j) {
            const std::size_t count = collected.m_watchedCounts[j];
            if (collected.m_watched[j].m_language != language || count == 0) {
                continue;
            }
            total += count;
            byExtension.append(byExtension.empty() ? "." : ", .")
                .append(collected.m_watched[j].m_strExtension)
                .append(" ")
                .append(std::to_string(count));
        }
        const LanguageRow* row = FindLanguageRow(language);
        ReportError(err, FillIn(TranslateCount("略过了 %s 个 %s 常用扩展名的文件（%s）："
                                               "加上 --ext %s 即可统计",
                                               "略过了 %s 个 %s 常用扩展名的文件（%s）："
                                               "加上 --ext %s 即可统计",
                                               total),
                                {std::to_string(total),
                                 row != nullptr ? row->m_strComboText : std::string_view(),
                                 byExtension, ExtWords(collected, language)}));
    }
}

}  // namespace kelvane
