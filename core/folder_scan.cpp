#include "core/folder_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "core/exclude_match.h"
#include "core/ignore_rules.h"
#include "core/ignore_sources.h"
#include "core/parallel_for.h"

namespace kelvane {

namespace {

bool IsDotOrDotDot(std::string_view name) {
    return name == "." || name == "..";
}

// One folder of the walk: the items listed when it was opened and the next one to look at.
// m_nPathLength is the length of the shared path buffer while this folder is innermost; the
// buffer then ends with the folder's path and a separator.
struct ScanLevel {
    std::vector<FolderItem> m_items;
    std::size_t m_nNext = 0;
    std::size_t m_nPathLength = 0;
    // git's rules in force in the folder (with its own .gitignore); none without --gitignore.
    std::shared_ptr<const IgnoreFrame> m_pIgnore;
};

// Each folder's items are taken in the byte order of their names, whatever order the
// platform lists them in, so that files of equal names come out in one order on every
// machine and file system.
void SortByBytes(std::vector<FolderItem>& items) {
    std::sort(items.begin(), items.end(),
              [](const FolderItem& a, const FolderItem& b) { return a.m_strName < b.m_strName; });
}

// `path` is the folder's path followed by the separator, which the report leaves off.
void NoteFailure(ScanReport& report, std::string_view path, const FolderFailure& failure) {
    if (failure.m_bShortage) {
        report.m_shortages.emplace_back(std::string(path.substr(0, path.size() - 1)), failure);
    } else {
        ++report.m_nUnreadableFolders;
    }
}

// The platform's separators in `path` made '/'.
void ToSlashes(std::string& path, char separator, NameEncoding encoding) {
    for (std::size_t pos = 0; pos < path.size();) {
        const std::size_t length = CharLength(path, pos, encoding);
        if (length == 1 && path[pos] == separator) {
            path[pos] = '/';
        }
        pos += length;
    }
}

// The first language of `languages` that takes `extension` (as ExtensionOf gives it).
std::optional<Language> LanguageOfExtension(std::string_view extension,
                                            const std::vector<LanguageExtensions>& languages,
                                            NameEncoding encoding) {
    if (extension.empty()) {
        return std::nullopt;
    }
    for (const LanguageExtensions& language : languages) {
        for (const std::string& known : language.m_extensions) {
            if (CompareFileNames(extension, known, encoding) == 0) {
                return language.m_language;
            }
        }
    }
    return std::nullopt;
}

// Watched extensions are ASCII and only ASCII letters fold, so one matches only an extension
// of its length whose every byte folds to its own; a multibyte character, whose lead byte is
// no ASCII letter, never does. Every file no language takes comes here: the plain loop keeps
// a scan's speed.
std::optional<std::size_t> WatchedIndexOfExtension(std::string_view extension,
                                                   const ScanRules& rules) {
    const std::vector<WatchedExtension>& watched = rules.m_watched;
    const char initial = extension.empty() ? '\0' : FoldAsciiLetter(extension.front());
    if (initial < 'a' || initial > 'z' || (rules.m_nWatchedInitials >> (initial - 'a') & 1U) == 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
        const std::string& known = watched[i].m_strExtension;
        if (known.size() != extension.size()) {
            continue;
        }
        std::size_t at = 0;
        while (at < known.size() && FoldAsciiLetter(extension[at]) == known[at]) {
            ++at;
        }
        if (at == known.size()) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

ScanRules RulesOfLanguage(Language language) {
    ScanRules rules;
    if (const LanguageRow* row = FindLanguageRow(language)) {
        LanguageExtensions& own = rules.m_languages.emplace_back();
        own.m_language = language;
        own.m_extensions.assign(row->m_extensions.begin(), row->m_extensions.end());
    }
    return rules;
}

std::string_view ExtensionOf(std::string_view fileName, NameEncoding encoding) {
    const std::size_t dot = FindLastChar(fileName, '.', encoding);
    return dot == std::string_view::npos ? fileName : fileName.substr(dot + 1);
}

std::optional<Language> LanguageOfName(std::string_view fileName,
                                       const std::vector<LanguageExtensions>& languages,
                                       NameEncoding encoding) {
    return LanguageOfExtension(ExtensionOf(fileName, encoding), languages, encoding);
}

void WatchRelatedExtensions(ScanRules& rules, NameEncoding encoding) {
    rules.m_watched.clear();
    rules.m_nWatchedInitials = 0;
    for (const LanguageExtensions& counted : rules.m_languages) {
        const LanguageRow* row = FindLanguageRow(counted.m_language);
        if (row == nullptr) {
            continue;
        }
        for (std::string_view related : row->m_relatedExtensions) {
            if (!LanguageOfName(related, rules.m_languages, encoding)) {
                rules.m_watched.push_back({counted.m_language, std::string(related)});
                rules.m_nWatchedInitials |= 1U << (related.front() - 'a');
            }
        }
    }
}

std::optional<std::size_t> WatchedIndexOf(std::string_view fileName, const ScanRules& rules,
                                          NameEncoding encoding) {
    return WatchedIndexOfExtension(ExtensionOf(fileName, encoding), rules);
}

void CountWatched(std::vector<std::size_t>& counts, std::size_t index, const ScanRules& rules) {
    if (counts.size() < rules.m_watched.size()) {
        counts.resize(rules.m_watched.size());
    }
    ++counts[index];
}

bool HasLanguageExtension(std::string_view fileName, Language language, NameEncoding encoding) {
    const std::string_view extension = ExtensionOf(fileName, encoding);
    const LanguageRow* row = FindLanguageRow(language);
    if (extension.empty() || row == nullptr) {
        return false;
    }
    for (std::string_view known : row->m_extensions) {
        if (CompareFileNames(extension, known, encoding) == 0) {
            return true;
        }
    }
    return false;
}

namespace {

// Marks hit i, growing the marks to hold it.
void MarkHit(std::vector<bool>& marks, std::size_t i) {
    if (marks.size() <= i) {
        marks.resize(i + 1);
    }
    marks[i] = true;
}

// Whether one of `patterns` leaves the item out. With `marks`, every pattern that does is
// marked, but those marked already are not tried again once the answer is known.
bool AnyExcludes(const std::vector<std::string>& patterns, ExcludeOption option,
                 std::string_view name, std::string_view relative, bool isFolder,
                 NameEncoding encoding, std::vector<bool>* marks, bool excluded) {
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (excluded && (marks == nullptr || (i < marks->size() && (*marks)[i]))) {
            if (marks == nullptr) {
                return true;
            }
            continue;
        }
        if (MatchExclude(patterns[i], option, name, relative, isFolder, encoding)) {
            excluded = true;
            if (marks != nullptr) {
                MarkHit(*marks, i);
            }
        }
    }
    return excluded;
}

}  // namespace

void AddExcludeHits(ExcludeHits& whole, const ExcludeHits& part) {
    for (std::size_t i = 0; i < part.m_folders.size(); ++i) {
        if (part.m_folders[i]) {
            MarkHit(whole.m_folders, i);
        }
    }
    for (std::size_t i = 0; i < part.m_items.size(); ++i) {
        if (part.m_items[i]) {
            MarkHit(whole.m_items, i);
        }
    }
}

bool ExcludedItem(const ScanRules& rules, std::string_view name, std::string_view relative,
                  bool isFolder, NameEncoding encoding, ExcludeHits* hits) {
    const bool excluded =
        isFolder && AnyExcludes(rules.m_excludeFolders, ExcludeOption::Folder, name, relative, true,
                                encoding, hits != nullptr ? &hits->m_folders : nullptr, false);
    if (excluded && hits == nullptr) {
        return true;
    }
    return AnyExcludes(rules.m_excludes, ExcludeOption::Item, name, relative, isFolder, encoding,
                       hits != nullptr ? &hits->m_items : nullptr, excluded);
}

bool ExcludedPath(const ScanRules& rules, std::string_view relative, char separator,
                  NameEncoding encoding, ExcludeHits* hits) {
    if (rules.m_excludeFolders.empty() && rules.m_excludes.empty()) {
        return false;
    }
    // The excludes see the parts joined by '/'.
    std::string joined;
    if (separator != '/') {
        joined.reserve(relative.size());
    }
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < relative.size();) {
        const std::size_t length = CharLength(relative, pos, encoding);
        const bool atSeparator = length == 1 && relative[pos] == separator;
        if (atSeparator && pos > start) {
            const std::string_view folder =
                separator == '/' ? relative.substr(0, pos) : std::string_view(joined);
            if (ExcludedItem(rules, relative.substr(start, pos - start), folder, true, encoding,
                             hits)) {
                // With hits, the rest of the path is not looked at either: a walk would not
                // have entered the folder.
                return true;
            }
        }
        if (separator != '/') {
            joined.append(atSeparator ? std::string_view("/") : relative.substr(pos, length));
        }
        if (atSeparator) {
            start = pos + 1;
        }
        pos += length;
    }
    return ExcludedItem(rules, relative.substr(start),
                        separator == '/' ? relative : std::string_view(joined), false, encoding,
                        hits);
}

namespace {

// A folder a walk left for later: its path with the separator behind, and where its files go
// in the walk's list.
struct Deferred {
    std::string m_strPath;
    std::size_t m_nAt = 0;
    std::shared_ptr<const IgnoreFrame> m_pIgnore;  // the rules in force in its parent
};

// Whether a folder's sorted items hold one named `name`.
bool HoldsName(const std::vector<FolderItem>& items, std::string_view name) {
    const auto found = std::lower_bound(
        items.begin(), items.end(), name,
        [](const FolderItem& item, std::string_view wanted) { return item.m_strName < wanted; });
    return found != items.end() && found->m_strName == name;
}

// One walk of a tree, depth first, each folder's items in byte order. One path buffer serves
// the whole walk: each level appends its name and a separator and takes them off again when it
// closes, so memory stays linear in the depth. The rules' relative paths start at
// m_nRootLength in the buffer. With m_pDeferred, folders m_nMaxDepth levels down are not
// entered but noted there.
class TreeWalk {
  public:
    TreeWalk(std::string path, std::size_t rootLength, const ScanRules& rules,
             NameEncoding encoding, FolderEnumerator& enumerator, FoundFiles& found,
             const IgnoreStart* ignore, std::vector<Deferred>* deferred = nullptr,
             std::size_t maxDepth = 0)
        : m_strPath(std::move(path)),
          m_nRootLength(rootLength),
          m_rules(rules),
          m_encoding(encoding),
          m_enumerator(enumerator),
          m_found(found),
          m_pIgnoreStart(ignore),
          m_pDeferred(deferred),
          m_nMaxDepth(maxDepth),
          m_bExcludes(!rules.m_excludeFolders.empty() || !rules.m_excludes.empty()) {}

    // Walks `folder`, opened as the root when `inner` is false, else as a sub-folder found by
    // an earlier walk, under git's rules `ignore` of the folder above (with --gitignore).
    ScanReport Run(const std::string& folder, bool inner,
                   const std::shared_ptr<const IgnoreFrame>& ignore = nullptr) {
        m_levels.resize(1);
        if (inner) {
            if (!m_enumerator.OpenInnerRoot(folder, m_levels.back().m_items)) {
                NoteFailure(m_report, m_strPath, m_enumerator.LastFailure());
                return m_report;
            }
        } else if (!m_enumerator.OpenRoot(folder, m_levels.back().m_items)) {
            m_report.m_bRootOpened = false;
            m_report.m_rootFailure = m_enumerator.LastFailure();
            return m_report;
        }
        SortByBytes(m_levels.back().m_items);
        m_levels.back().m_nPathLength = m_strPath.size();
        if (m_pIgnoreStart != nullptr) {
            m_levels.back().m_pIgnore = FolderRules(ignore, m_levels.back().m_items, inner);
            if (m_levels.back().m_pIgnore == nullptr) {
                m_enumerator.Close();
                if (inner) {
                    NoteFailure(m_report, m_strPath, FolderFailure{0, true});
                } else {
                    m_report.m_bRootOpened = false;
                    m_report.m_rootFailure = FolderFailure{0, true};
                }
                return m_report;
            }
        }
        while (!m_levels.empty()) {
            ScanLevel& level = m_levels.back();
            if (level.m_nNext == level.m_items.size()) {
                CloseInnermost();
                continue;
            }
            // Taking the item may push a new level and move `level`: it is done with by then.
            const FolderItem& item = level.m_items[level.m_nNext++];
            if (IsDotOrDotDot(item.m_strName) ||
                (m_pIgnoreStart != nullptr && item.m_strName == ".git")) {
                continue;  // git never looks inside its own folder
            }
            if (item.m_kind == ItemKind::Folder) {
                TakeFolder(item);
            } else if (item.m_kind == ItemKind::File) {
                TakeFile(item);
            }
        }
        return m_report;
    }

  private:
    // The path below the scanned folder of the innermost folder followed by `name`, parts
    // joined by '/', in m_strRelative.
    const std::string& RelativeOf(std::string_view name) {
        m_strRelative.assign(m_strPath, m_nRootLength);
        const char separator = m_enumerator.Separator();
        if (separator != '/') {
            ToSlashes(m_strRelative, separator, m_encoding);
        }
        m_strRelative += name;
        return m_strRelative;
    }

    bool Excluded(const FolderItem& item, bool isFolder) {
        if (m_bExcludes && ExcludedItem(m_rules, item.m_strName, RelativeOf(item.m_strName),
                                        isFolder, m_encoding, &m_report.m_excludeHits)) {
            return true;
        }
        return m_pIgnoreStart != nullptr && m_levels.back().m_pIgnore->m_bAnyPatterns &&
               IgnoredByGit(item, isFolder);
    }

    // Whether git ignores the item of the innermost folder.
    bool IgnoredByGit(const FolderItem& item, bool isFolder) {
        const IgnoreFrame& frame = *m_levels.back().m_pIgnore;
        const std::string& relative = RelativeOf(item.m_strName);
        m_strRepositoryPath.assign(frame.m_strPrefix);
        m_strRepositoryPath.append(relative, frame.m_nCut);
        return kelvane::IgnoredByGit(frame, m_strRepositoryPath,
                                     m_strRepositoryPath.size() - item.m_strName.size(), isFolder);
    }

    // The rules in force in the folder just opened (the innermost, its path in m_strPath) over
    // those of the folder above, `outer`: a repository of its own when it holds `.git` and is
    // not the scanned folder, and its .gitignore. None when an ignore file could not be read
    // for want of resources.
    std::shared_ptr<const IgnoreFrame> FolderRules(std::shared_ptr<const IgnoreFrame> outer,
                                                   const std::vector<FolderItem>& items,
                                                   bool innerFolder) {
        IgnoreFileSource& source = *m_rules.m_pIgnoreFiles;
        bool shortage = false;
        const std::size_t relativeLength = m_strPath.size() - m_nRootLength;
        if (innerFolder && HoldsName(items, ".git")) {
            outer = StartInnerRepository(m_strPath.substr(0, m_strPath.size() - 1), relativeLength,
                                         m_pIgnoreStart->m_pUser, source, shortage);
        }
        if (HoldsName(items, ".gitignore")) {
            std::string bytes;
            const IgnoreFileSource::ReadResult read =
                source.ReadFile(m_strPath + ".gitignore", true, bytes);
            shortage = shortage || read == IgnoreFileSource::ReadResult::Shortage;
            IgnoreList list =
                read == IgnoreFileSource::ReadResult::Read ? ParseIgnoreFile(bytes) : IgnoreList{};
            if (!list.m_patterns.empty()) {
                auto frame = std::make_shared<IgnoreFrame>();
                frame->m_strPrefix = outer->m_strPrefix;
                frame->m_nCut = outer->m_nCut;
                frame->m_bCaseFold = outer->m_bCaseFold;
                frame->m_bAnyPatterns = true;
                frame->m_list = std::move(list);
                frame->m_nBase = outer->m_strPrefix.size() + relativeLength - outer->m_nCut;
                frame->m_pOuter = std::move(outer);
                outer = std::move(frame);
            }
        }
        return shortage ? nullptr : outer;
    }

    // A folder that stopped being readable halfway gives up the items it still held.
    void CloseInnermost() {
        m_enumerator.Close();
        m_levels.pop_back();
        if (m_levels.empty()) {
            return;
        }
        m_strPath.resize(m_levels.back().m_nPathLength);
        m_pFolder = nullptr;
        if (!m_enumerator.InnermostReadable()) {
            ScanLevel& parent = m_levels.back();
            if (parent.m_nNext < parent.m_items.size()) {
                NoteFailure(m_report, m_strPath, m_enumerator.LastFailure());
            }
            parent.m_nNext = parent.m_items.size();
        }
    }

    // Searched at once, before the next item of the folder that holds it.
    void TakeFolder(const FolderItem& item) {
        if (Excluded(item, true)) {
            return;
        }
        const char separator = m_enumerator.Separator();
        if (m_pDeferred != nullptr && m_levels.size() == m_nMaxDepth) {
            m_pDeferred->push_back({m_strPath + item.m_strName + separator, m_found.Size(),
                                    m_levels.back().m_pIgnore});
            return;
        }
        ScanLevel child;
        const std::size_t parentLength = m_strPath.size();
        m_strPath += item.m_strName;
        m_strPath += separator;
        m_pFolder = nullptr;
        if (m_enumerator.OpenChild(item.m_strName, child.m_items)) {
            SortByBytes(child.m_items);
            child.m_nPathLength = m_strPath.size();
            if (m_pIgnoreStart != nullptr) {
                child.m_pIgnore = FolderRules(m_levels.back().m_pIgnore, child.m_items, true);
                if (child.m_pIgnore == nullptr) {
                    m_enumerator.Close();
                    NoteFailure(m_report, m_strPath, FolderFailure{0, true});
                    m_strPath.resize(parentLength);
                    return;
                }
            }
            m_levels.push_back(std::move(child));
        } else {
            NoteFailure(m_report, m_strPath, m_enumerator.LastFailure());
            m_strPath.resize(parentLength);
        }
    }

    void TakeFile(const FolderItem& item) {
        const std::string_view extension = ExtensionOf(item.m_strName, m_encoding);
        const std::optional<Language> language =
            LanguageOfExtension(extension, m_rules.m_languages, m_encoding);
        if (!language) {
            if (!m_rules.m_watched.empty()) {
                TakeWatched(item, extension);
            }
            return;
        }
        if (Excluded(item, false)) {
            return;
        }
        if (m_pFolder == nullptr) {
            m_pFolder = m_found.AddFolder(m_strPath, m_nRootLength);
        }
        FileRef& file = m_found.Add(m_pFolder, item.m_strName);
        file.m_bRegular = item.m_bRegular;
        file.m_language = *language;
    }

    // A file no language takes: counted when its extension is watched and no exclude has it.
    void TakeWatched(const FolderItem& item, std::string_view extension) {
        const std::optional<std::size_t> index = WatchedIndexOfExtension(extension, m_rules);
        if (index && !Excluded(item, false)) {
            CountWatched(m_report.m_watchedCounts, *index, m_rules);
        }
    }

    std::string m_strPath;  // the innermost folder's path and a separator
    // Of the item at hand, parts joined by '/'; built only when there are excludes or rules.
    std::string m_strRelative;
    std::string m_strRepositoryPath;  // the same in its repository, with --gitignore
    const std::size_t m_nRootLength;
    const ScanRules& m_rules;
    const NameEncoding m_encoding;
    FolderEnumerator& m_enumerator;
    FoundFiles& m_found;
    const IgnoreStart* const m_pIgnoreStart;  // none without --gitignore
    // The innermost folder as kept in m_found with its first file; null until then, and
    // whenever m_strPath changes.
    const FileFolder* m_pFolder = nullptr;
    std::vector<Deferred>* const m_pDeferred;
    const std::size_t m_nMaxDepth;
    const bool m_bExcludes;
    std::vector<ScanLevel> m_levels;
    ScanReport m_report;
};

// Appends `part` to `whole`.
void AddReport(ScanReport& whole, ScanReport&& part) {
    whole.m_nUnreadableFolders += part.m_nUnreadableFolders;
    for (auto& shortage : part.m_shortages) {
        whole.m_shortages.push_back(std::move(shortage));
    }
    AddExcludeHits(whole.m_excludeHits, part.m_excludeHits);
    if (whole.m_watchedCounts.size() < part.m_watchedCounts.size()) {
        whole.m_watchedCounts.resize(part.m_watchedCounts.size());
    }
    for (std::size_t i = 0; i < part.m_watchedCounts.size(); ++i) {
        whole.m_watchedCounts[i] += part.m_watchedCounts[i];
    }
}

// The path a walk of `folder` starts from: the folder and a separator, never two.
std::string WalkPath(const std::string& folder, char separator, NameEncoding encoding) {
    std::string path = folder;
    if (FindLastChar(path, separator, encoding) != path.size() - 1) {
        path += separator;
    }
    return path;
}

// The top of the tree walked deeper and deeper until it leaves folders enough to share out
// among `threads` (or holds none); only the last walk counts.
ScanReport WalkTop(const std::string& folder, const std::string& root, const ScanRules& rules,
                   NameEncoding encoding, FolderEnumerator& top, unsigned threads,
                   const IgnoreStart* ignore, FoundFiles& found, std::vector<Deferred>& deferred) {
    const std::size_t before = found.Size();
    const std::size_t wanted = std::size_t{4} * threads;
    constexpr std::size_t kMaxDepth = 6;
    ScanReport report;
    for (std::size_t depth = 1;; ++depth) {
        deferred.clear();
        found.Truncate(before);
        report = TreeWalk(root, root.size(), rules, encoding, top, found, ignore, &deferred, depth)
                     .Run(folder, false, ignore != nullptr ? ignore->m_pFrame : nullptr);
        if (!report.m_bRootOpened || deferred.size() >= wanted || deferred.empty() ||
            depth == kMaxDepth || !report.m_shortages.empty()) {
            return report;
        }
    }
}

// The deferred folders' trees walked side by side, each worker with its own enumerator; tree
// i goes to parts[i] and reports[i]. Memory running out in a worker leaves as it would from a
// single walk, on this thread.
void WalkDeferred(const std::vector<Deferred>& deferred, std::size_t rootLength,
                  const ScanRules& rules, NameEncoding encoding,
                  const std::function<std::unique_ptr<FolderEnumerator>()>& makeEnumerator,
                  unsigned threads, const IgnoreStart* ignore, std::vector<FoundFiles>& parts,
                  std::vector<ScanReport>& reports) {
    ParallelPlan plan;
    plan.m_nWorkers = threads;
    const ParallelResult result = ParallelFor(deferred.size(), plan, [&](WorkShare& share) {
        const std::unique_ptr<FolderEnumerator> own = makeEnumerator();
        for (IndexRange range; share.Next(range);) {
            for (std::size_t i = range.m_nBegin; i < range.m_nEnd; ++i) {
                const std::string& path = deferred[i].m_strPath;
                if (own == nullptr) {
                    reports[i].m_shortages.emplace_back(path, FolderFailure{0, true});
                    continue;
                }
                reports[i] = TreeWalk(path, rootLength, rules, encoding, *own, parts[i], ignore)
                                 .Run(path.substr(0, path.size() - 1), true, deferred[i].m_pIgnore);
            }
        }
    });
    if (result == ParallelResult::OutOfMemory) {
        throw std::bad_alloc();
    }
}

// Each deferred folder's files put where the single walk would have found them, behind the
// first `before` files of `found`. Only the files' small records are copied; their bytes stay
// where the walks kept them.
void JoinInWalkOrder(FoundFiles& found, std::size_t before, const std::vector<Deferred>& deferred,
                     std::vector<FoundFiles>& parts, std::vector<ScanReport>& reports,
                     ScanReport& report) {
    std::vector<FileRef>& files = found.Files();
    const std::vector<FileRef> walked(files.begin() + static_cast<std::ptrdiff_t>(before),
                                      files.end());
    files.resize(before);
    std::size_t total = walked.size();
    for (const FoundFiles& part : parts) {
        total += part.Size();
    }
    files.reserve(before + total);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        for (; taken < deferred[i].m_nAt - before; ++taken) {
            files.push_back(walked[taken]);
        }
        files.insert(files.end(), parts[i].begin(), parts[i].end());
        found.AdoptText(std::move(parts[i]));
        std::vector<FileRef>().swap(parts[i].Files());
        AddReport(report, std::move(reports[i]));
    }
    for (; taken < walked.size(); ++taken) {
        files.push_back(walked[taken]);
    }
}

// git's rules where a walk of `folder` starts, with --gitignore. A report when there is
// nothing to walk: the folder is ignored, or its rules could not be read for want of
// resources.
std::optional<ScanReport> StartIgnoring(const std::string& folder, const ScanRules& rules,
                                        std::optional<IgnoreStart>& start) {
    if (rules.m_pIgnoreFiles == nullptr) {
        return std::nullopt;
    }
    start = StartIgnoreRules(folder, *rules.m_pIgnoreFiles);
    ScanReport report;
    if (start->m_bShortage) {
        report.m_bRootOpened = false;
        report.m_rootFailure = FolderFailure{0, true};
        return report;
    }
    if (start->m_bIgnored) {
        report.m_bRootIgnored = true;
        return report;
    }
    return std::nullopt;
}

const IgnoreStart* StartOf(const std::optional<IgnoreStart>& start) {
    return start ? &*start : nullptr;
}

}  // namespace

ScanReport ScanTree(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                    FolderEnumerator& enumerator, FoundFiles& found) {
    if (folder.empty()) {
        ScanReport report;
        report.m_bRootOpened = false;
        return report;
    }
    std::optional<IgnoreStart> ignore;
    if (std::optional<ScanReport> nothing = StartIgnoring(folder, rules, ignore)) {
        return std::move(*nothing);
    }
    std::string path = WalkPath(folder, enumerator.Separator(), encoding);
    const std::size_t rootLength = path.size();
    return TreeWalk(std::move(path), rootLength, rules, encoding, enumerator, found,
                    StartOf(ignore))
        .Run(folder, false, ignore ? ignore->m_pFrame : nullptr);
}

ScanReport ScanTreeInParallel(
    const std::string& folder, const ScanRules& rules, NameEncoding encoding,
    const std::function<std::unique_ptr<FolderEnumerator>()>& makeEnumerator, unsigned threads,
    FoundFiles& found) {
    const std::unique_ptr<FolderEnumerator> top = makeEnumerator();
    if (top == nullptr) {
        ScanReport report;
        report.m_bRootOpened = false;
        return report;
    }
    if (threads <= 1 || folder.empty()) {
        return ScanTree(folder, rules, encoding, *top, found);
    }
    std::optional<IgnoreStart> ignore;
    if (std::optional<ScanReport> nothing = StartIgnoring(folder, rules, ignore)) {
        return std::move(*nothing);
    }
    const std::string root = WalkPath(folder, top->Separator(), encoding);
    const std::size_t before = found.Size();
    std::vector<Deferred> deferred;
    ScanReport report =
        WalkTop(folder, root, rules, encoding, *top, threads, StartOf(ignore), found, deferred);
    std::vector<FoundFiles> parts(deferred.size());
    std::vector<ScanReport> reports(deferred.size());
    WalkDeferred(deferred, root.size(), rules, encoding, makeEnumerator, threads, StartOf(ignore),
                 parts, reports);
    bool shortage = !report.m_shortages.empty();
    for (const ScanReport& part : reports) {
        shortage = shortage || !part.m_shortages.empty();
    }
    if (shortage) {
        // Several walks at once hold more descriptors than one: what they could not open
        // for want of them, one walk alone may open, so a short run is walked again alone
        // and gives what --jobs 1 gives.
        found.Truncate(before);
        return ScanTree(folder, rules, encoding, *top, found);
    }
    JoinInWalkOrder(found, before, deferred, parts, reports, report);
    return report;
}

ScanReport ScanFolder(const std::string& folder, Language language, NameEncoding encoding,
                      FolderEnumerator& enumerator, FoundFiles& found) {
    return ScanTree(folder, RulesOfLanguage(language), encoding, enumerator, found);
}

ScanReport ScanFolderIntoList(const std::string& folder, Language language,
                              FolderEnumerator& enumerator, FileList& list) {
    FoundFiles found;
    ScanReport report = ScanFolder(folder, language, list.GetEncoding(), enumerator, found);
    list.InsertAllSorted(std::move(found));
    return report;
}

}  // namespace kelvane
