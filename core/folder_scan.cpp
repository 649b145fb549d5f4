#include "core/folder_scan.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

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
//
// The sort moves a key and a place for each item rather than the items: the key, a name's
// first bytes, decides most comparisons without the names, and equal keys leave it to the
// names, equal names (which no listing gives) to the listing's order.
std::uint64_t LeadingBytes(std::string_view name) {
    constexpr std::size_t kKeyBytes = sizeof(std::uint64_t);
    std::uint64_t key = 0;
    const std::size_t bytes = std::min(name.size(), kKeyBytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * (kKeyBytes - 1 - i));
    }
    return key;
}

void SortByBytes(std::vector<FolderItem>& items) {
    struct KeyedItem {
        std::uint64_t m_nKey;  // LeadingBytes of the name: zeros past its end
        std::size_t m_nPlace;
    };
    std::vector<KeyedItem> keyed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        keyed[i] = {LeadingBytes(items[i].m_strName), i};
    }
    std::sort(keyed.begin(), keyed.end(), [&items](const KeyedItem& a, const KeyedItem& b) {
        if (a.m_nKey != b.m_nKey) {
            return a.m_nKey < b.m_nKey;
        }
        const int order = items[a.m_nPlace].m_strName.compare(items[b.m_nPlace].m_strName);
        return order != 0 ? order < 0 : a.m_nPlace < b.m_nPlace;
    });
    std::vector<FolderItem> sorted;
    sorted.reserve(items.size());
    for (const KeyedItem& item : keyed) {
        sorted.push_back(std::move(items[item.m_nPlace]));
    }
    items.swap(sorted);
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

// The first language of `languages` that takes the whole file name; most languages take none.
std::optional<Language> LanguageOfFileName(std::string_view fileName,
                                           const std::vector<LanguageExtensions>& languages,
                                           NameEncoding encoding) {
    for (const LanguageExtensions& language : languages) {
        for (const std::string& known : language.m_fileNames) {
            if (CompareFileNames(fileName, known, encoding) == 0) {
                return language.m_language;
            }
        }
    }
    return std::nullopt;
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
    if (std::optional<Language> byExtension =
            LanguageOfExtension(ExtensionOf(fileName, encoding), languages, encoding)) {
        return byExtension;
    }
    return LanguageOfFileName(fileName, languages, encoding);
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

// A shared walk hands a folder to another worker only this many levels below the scanned
// folder at most: a handed-off folder is opened by its whole path, a lookup for each level.
constexpr std::size_t kMaxHandOffDepth = 5;

// The room a task's file list starts with, in files. Far past the size from which the
// allocator maps pages of its own for a block, it costs only the pages the task fills, and
// the list never moves while it holds fewer files: were it grown step by step, the steps
// given up would raise the allocator's mapping threshold, so that the lists of later tasks
// landed in its heaps, whose freed middles it keeps when the join frees them (a fifth more
// peak memory on a million files).
constexpr std::size_t kTaskFileRoom = std::size_t{1} << 16;

// One walk of a tree on several workers. Each task is a folder whose tree one worker walks
// depth first, as a single walk would, but for the sub-folders it hands off on the way, while
// workers wait for work, as tasks of their own. So every folder is read once, and the files of
// each task, with those of the tasks it handed off at the places where it met them, join in
// the single walk's order.
class SharedWalk {
  public:
    SharedWalk(const std::string& folder, std::string root, const ScanRules& rules,
               NameEncoding encoding, const IgnoreStart* ignore);

    // Takes tasks and walks them with `enumerator` until none is left; memory running out
    // stops every worker and leaves here.
    void Work(FolderEnumerator& enumerator);

    // Offered by the walk of `parent` on meeting the sub-folder at `path` (with its separator),
    // `depth` levels below the scanned folder, whose files would go at `at` in the parent's
    // files: true when it became a task, for a worker that waits.
    bool Offer(std::size_t parent, const std::string& path, std::size_t at,
               const std::shared_ptr<const IgnoreFrame>& ignore, std::size_t depth);

    // Once every worker is through: the files of all tasks appended to `found` in the single
    // walk's order, and the report of it.
    ScanReport Join(FoundFiles& found);

  private:
    struct Task {
        std::string m_strPath;  // with its separator; given up once the walk begins
        std::size_t m_nAt = 0;  // where its files go among those of its parent
        std::size_t m_nDepth = 0;
        std::shared_ptr<const IgnoreFrame> m_pIgnore;  // the rules in force in its parent
        // Written by its one walker alone, read once every worker is through.
        FoundFiles m_found;
        ScanReport m_report;
        std::vector<std::size_t> m_children;  // tasks it handed off, in the order it met them
    };

    void Walk(std::size_t index, FolderEnumerator& enumerator);
    // Under m_mutex, after the idle workers or the waiting tasks changed.
    void UpdateHunger() {
        m_nHunger.store(m_nIdle > m_pending.size() ? m_nIdle - m_pending.size() : 0,
                        std::memory_order_relaxed);
    }

    const std::string& m_strFolder;
    const std::size_t m_nRootLength;
    const ScanRules& m_rules;
    const NameEncoding m_encoding;
    const IgnoreStart* const m_pIgnoreStart;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex; task 0 is the scanned folder. A task's own fields are its walker's
    // once it is taken from m_pending: only their creation and the taking need the lock.
    std::vector<std::unique_ptr<Task>> m_tasks;
    std::deque<std::size_t> m_pending;  // tasks not yet taken, the earliest met first
    std::size_t m_nIdle = 0;            // workers waiting for a task
    std::size_t m_nBusy = 0;            // workers walking one
    bool m_bFailed = false;             // memory ran out on some worker
    // Idle workers beyond the waiting tasks, as last set under m_mutex: read without it at
    // every folder a walk meets, so that a walk that nobody waits for pays nothing to offer.
    std::atomic<std::size_t> m_nHunger{0};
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
// m_nRootLength in the buffer. With m_pShared, the walk is task m_nTask of a shared walk,
// m_nDepth levels below the scanned folder, and offers it the sub-folders it meets.
class TreeWalk {
  public:
    TreeWalk(std::string path, std::size_t rootLength, const ScanRules& rules,
             NameEncoding encoding, FolderEnumerator& enumerator, FoundFiles& found,
             const IgnoreStart* ignore, SharedWalk* shared = nullptr, std::size_t task = 0,
             std::size_t depth = 0)
        : m_strPath(std::move(path)),
          m_nRootLength(rootLength),
          m_rules(rules),
          m_encoding(encoding),
          m_enumerator(enumerator),
          m_found(found),
          m_pIgnoreStart(ignore),
          m_pShared(shared),
          m_nTask(task),
          m_nDepth(depth),
          m_bExcludes(!rules.m_excludeFolders.empty() || !rules.m_excludes.empty()) {}

    // Walks `folder`, opened as the root when `inner` is false, else as a sub-folder found by
    // an earlier walk, under git's rules `ignore` of the folder above (with --gitignore).
    ScanReport Run(const std::string& folder, bool inner,
                   const std::shared_ptr<const IgnoreFrame>& ignore = nullptr) {
        m_levels.resize(1);
        if (inner) {
            if (!m_enumerator.OpenInnerRoot(folder, m_nRootLength, m_levels.back().m_items)) {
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
        ScanLevel child;
        const std::size_t parentLength = m_strPath.size();
        m_strPath += item.m_strName;
        m_strPath += separator;
        if (m_pShared != nullptr &&
            m_pShared->Offer(m_nTask, m_strPath, m_found.Size(), m_levels.back().m_pIgnore,
                             m_nDepth + m_levels.size())) {
            m_strPath.resize(parentLength);
            return;
        }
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
        std::optional<Language> language =
            LanguageOfExtension(extension, m_rules.m_languages, m_encoding);
        if (!language) {
            language = LanguageOfFileName(item.m_strName, m_rules.m_languages, m_encoding);
        }
        if (!language && m_rules.m_pFirstLines != nullptr &&
            item.m_strName.find('.') == std::string::npos) {
            language = LanguageOfScript(item);
        }
        if (!language) {
            if (!m_rules.m_watched.empty()) {
                TakeWatched(item, extension);
            }
            if (m_rules.m_bCountUnknown && !Excluded(item, false)) {
                ++m_report.m_nUnknownFiles;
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

    // A script without an extension: the language its "#!" line names, when it is counted.
    std::optional<Language> LanguageOfScript(const FolderItem& item) const {
        const std::optional<Language> named =
            LanguageOfShebang(m_rules.m_pFirstLines->FirstLine(m_strPath + item.m_strName));
        if (!named) {
            return std::nullopt;
        }
        for (const LanguageExtensions& counted : m_rules.m_languages) {
            if (counted.m_language == *named) {
                return named;
            }
        }
        return std::nullopt;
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
    SharedWalk* const m_pShared;  // none: a walk of its own
    const std::size_t m_nTask;
    const std::size_t m_nDepth;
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
    whole.m_nUnknownFiles += part.m_nUnknownFiles;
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

SharedWalk::SharedWalk(const std::string& folder, std::string root, const ScanRules& rules,
                       NameEncoding encoding, const IgnoreStart* ignore)
    : m_strFolder(folder),
      m_nRootLength(root.size()),
      m_rules(rules),
      m_encoding(encoding),
      m_pIgnoreStart(ignore) {
    auto top = std::make_unique<Task>();
    top->m_strPath = std::move(root);
    top->m_pIgnore = ignore != nullptr ? ignore->m_pFrame : nullptr;
    m_tasks.push_back(std::move(top));
    m_pending.push_back(0);
}

void SharedWalk::Work(FolderEnumerator& enumerator) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_nIdle;
        UpdateHunger();
        m_changed.wait(lock, [this] { return m_bFailed || !m_pending.empty() || m_nBusy == 0; });
        --m_nIdle;
        if (m_bFailed || m_pending.empty()) {
            UpdateHunger();
            m_changed.notify_all();
            return;
        }
        const std::size_t index = m_pending.front();
        m_pending.pop_front();
        ++m_nBusy;
        UpdateHunger();
        lock.unlock();
        try {
            Walk(index, enumerator);
        } catch (const std::bad_alloc&) {
            lock.lock();
            m_bFailed = true;
            --m_nBusy;
            m_changed.notify_all();
            throw;
        }
        lock.lock();
        --m_nBusy;
        if (m_nBusy == 0 && m_pending.empty()) {
            m_changed.notify_all();
        }
    }
}

void SharedWalk::Walk(std::size_t index, FolderEnumerator& enumerator) {
    Task* task = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        task = m_tasks[index].get();
    }
    task->m_found.Files().reserve(kTaskFileRoom);
    if (index == 0) {
        task->m_report = TreeWalk(std::move(task->m_strPath), m_nRootLength, m_rules, m_encoding,
                                  enumerator, task->m_found, m_pIgnoreStart, this, index, 0)
                             .Run(m_strFolder, false, task->m_pIgnore);
        return;
    }
    const std::string folder = task->m_strPath.substr(0, task->m_strPath.size() - 1);
    task->m_report =
        TreeWalk(std::move(task->m_strPath), m_nRootLength, m_rules, m_encoding, enumerator,
                 task->m_found, m_pIgnoreStart, this, index, task->m_nDepth)
            .Run(folder, true, task->m_pIgnore);
}

bool SharedWalk::Offer(std::size_t parent, const std::string& path, std::size_t at,
                       const std::shared_ptr<const IgnoreFrame>& ignore, std::size_t depth) {
    if (depth > kMaxHandOffDepth || m_nHunger.load(std::memory_order_relaxed) == 0) {
        return false;
    }
    auto task = std::make_unique<Task>();
    task->m_strPath = path;
    task->m_nAt = at;
    task->m_nDepth = depth;
    task->m_pIgnore = ignore;
    std::size_t index = 0;
    Task* walked = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nIdle <= m_pending.size() || m_bFailed) {
            return false;
        }
        index = m_tasks.size();
        walked = m_tasks[parent].get();
        m_tasks.push_back(std::move(task));
        m_pending.push_back(index);
        UpdateHunger();
    }
    m_changed.notify_one();
    walked->m_children.push_back(index);
    return true;
}

ScanReport SharedWalk::Join(FoundFiles& found) {
    std::size_t total = 0;
    for (const std::unique_ptr<Task>& task : m_tasks) {
        total += task->m_found.Size();
    }
    std::vector<FileRef>& files = found.Files();
    files.reserve(files.size() + total);
    ScanReport report = std::move(m_tasks[0]->m_report);
    // Depth first through the tasks without the call stack: a task's files up to where it
    // handed off its next sub-folder, that one's whole tree, and so on.
    struct Place {
        std::size_t m_nTask;
        std::size_t m_nChild = 0;  // the next of its children
        std::size_t m_nTaken = 0;  // its files already joined
    };
    std::vector<Place> places{{0}};
    while (!places.empty()) {
        Place& place = places.back();
        Task& task = *m_tasks[place.m_nTask];
        std::vector<FileRef>& own = task.m_found.Files();
        const bool more = place.m_nChild < task.m_children.size();
        const std::size_t child = more ? task.m_children[place.m_nChild] : 0;
        const std::size_t upTo = more ? m_tasks[child]->m_nAt : own.size();
        files.insert(files.end(), own.begin() + static_cast<std::ptrdiff_t>(place.m_nTaken),
                     own.begin() + static_cast<std::ptrdiff_t>(upTo));
        place.m_nTaken = upTo;
        if (more) {
            ++place.m_nChild;
            places.push_back({child});
            continue;
        }
        found.AdoptText(std::move(task.m_found));
        std::vector<FileRef>().swap(own);
        if (place.m_nTask != 0) {
            AddReport(report, std::move(task.m_report));
        }
        places.pop_back();
    }
    return report;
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
    FoundFiles& found, WorkerPool* pool) {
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
    const std::size_t before = found.Size();
    SharedWalk shared(folder, WalkPath(folder, top->Separator(), encoding), rules, encoding,
                      StartOf(ignore));
    ParallelPlan plan;
    plan.m_nWorkers = threads;
    plan.m_pPool = pool;
    // Every worker runs the shared walk's loop once; the indices only number them. The calling
    // thread, worker 0, walks with the enumerator it has.
    const ParallelResult result = ParallelFor(threads, plan, [&](WorkShare& share) {
        if (share.Worker() == 0) {
            shared.Work(*top);
            return;
        }
        const std::unique_ptr<FolderEnumerator> own = makeEnumerator();
        if (own != nullptr) {
            shared.Work(*own);
        }
    });
    if (result == ParallelResult::OutOfMemory) {
        throw std::bad_alloc();
    }
    ScanReport report = shared.Join(found);
    if (!report.m_shortages.empty()) {
        // Several walks at once hold more descriptors than one: what they could not open
        // for want of them, one walk alone may open, so a short run is walked again alone
        // and gives what --jobs 1 gives.
        found.Truncate(before);
        return ScanTree(folder, rules, encoding, *top, found);
    }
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
