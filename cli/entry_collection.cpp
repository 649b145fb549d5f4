#include "cli/entry_collection.h"

#include <string_view>

#include "cli/error_report.h"
#include "cli/git_files.h"
#include "core/folder_scan.h"
#include "core/found_files.h"
#include "core/text_encoding.h"
#include "platform/file_names.h"
#include "platform/folder_enumerator.h"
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

}  // namespace

bool ReadPathList(std::istream& in, bool nullSeparated, std::vector<std::string>& paths) {
    const char separator = nullSeparated ? '\0' : '\n';
    std::string path;
    while (std::getline(in, path, separator)) {
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
        path.clear();
    }
    return !in.bad();
}

namespace {

// Collects the entries of one run, argument by argument, into one set of found files.
class EntryCollector {
  public:
    EntryCollector(const Options& options, NameEncoding encoding, std::ostream& err)
        : m_options(options), m_encoding(encoding), m_err(err) {}

    void CollectPath(const std::string& path, bool fromGit) {
        const PathProbe probe = ProbePath(path);
        if (probe.m_kind == PathKind::Missing) {
            ReportPathError(m_err, path, m_encoding, ProbeErrorText(probe));
            if (probe.m_bShortage) {
                m_collected.m_bAllRead = false;
            } else {
                m_collected.m_bAllFound = false;
            }
        } else if (probe.m_kind == PathKind::Folder && fromGit) {
            if (!CollectGitFiles(path, m_options.m_scan, m_encoding, m_found,
                                 m_collected.m_excludeHits, m_err)) {
                m_collected.m_bAllFound = false;
            }
        } else if (probe.m_kind == PathKind::Folder) {
            CollectFolder(path);
        } else {
            AddFileArgument(m_found, path, m_options, m_encoding).m_bRegular = probe.m_bRegular;
        }
    }

    FoundFiles& Found() { return m_found; }
    Collected& Result() { return m_collected; }

  private:
    void CollectFolder(const std::string& path) {
        const ScanReport report = ScanTreeInParallel(
            path, m_options.m_scan, m_encoding, MakeFolderEnumerator, m_options.m_nJobs, m_found);
        if (!report.m_bRootOpened) {
            // A folder the user named is no part of a tree to pass over quietly.
            ReportPathError(m_err, path, m_encoding, ErrorText(report.m_rootFailure.m_nError));
            m_collected.m_bAllRead = false;
        }
        for (const auto& [folder, failure] : report.m_shortages) {
            ReportPathError(m_err, folder, m_encoding, ErrorText(failure.m_nError));
            m_collected.m_bAllRead = false;
        }
        m_collected.m_nUnreadableFolders += report.m_nUnreadableFolders;
        AddExcludeHits(m_collected.m_excludeHits, report.m_excludeHits);
    }

    const Options& m_options;
    // Paths and the names taken from them are in the path encoding until ToListNames.
    NameEncoding m_encoding;
    std::ostream& m_err;
    FoundFiles m_found;
    Collected m_collected;
};

}  // namespace

Collected CollectEntries(const Options& options, const std::vector<std::string>& listed,
                         FileList& list, std::ostream& err) {
    EntryCollector collector(options, PathEncoding(list.GetEncoding()), err);
    for (const std::string& path : options.m_paths) {
        collector.CollectPath(path, options.m_bGit);
    }
    for (const std::string& path : listed) {
        collector.CollectPath(path, false);
    }
    ToListNames(collector.Found(), list.GetEncoding());
    Collected& collected = collector.Result();
    list.InsertAllSorted(std::move(collector.Found()), options.m_nJobs, &collected.m_countOrder);
    return std::move(collected);
}

}  // namespace kelvane
