#include "core/folder_scan.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/glob_match.h"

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

std::optional<Language> MatchLanguage(std::string_view fileName,
                                      const std::vector<LanguageExtensions>& languages,
                                      NameEncoding encoding) {
    const std::string_view extension = ExtensionOf(fileName, encoding);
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

bool MatchesLanguage(std::string_view fileName, Language language, NameEncoding encoding) {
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

bool ExcludedItem(const ScanRules& rules, std::string_view name, std::string_view relative,
                  bool isFolder, NameEncoding encoding) {
    if (isFolder) {
        for (const std::string& glob : rules.m_excludeFolders) {
            if (MatchGlob(glob, name, encoding)) {
                return true;
            }
        }
    }
    for (const std::string& glob : rules.m_excludes) {
        if (MatchGlob(glob, name, encoding) || MatchGlob(glob, relative, encoding)) {
            return true;
        }
    }
    return false;
}

bool ExcludedPath(const ScanRules& rules, std::string_view relative, char separator,
                  NameEncoding encoding) {
    if (rules.m_excludeFolders.empty() && rules.m_excludes.empty()) {
        return false;
    }
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < relative.size();) {
        const std::size_t length = CharLength(relative, pos, encoding);
        if (length == 1 && relative[pos] == separator) {
            if (pos > start && ExcludedItem(rules, relative.substr(start, pos - start),
                                            relative.substr(0, pos), true, encoding)) {
                return true;
            }
            start = pos + 1;
        }
        pos += length;
    }
    return ExcludedItem(rules, relative.substr(start), relative, false, encoding);
}

namespace {

// A folder a walk left for later: its path with the separator behind, and where its files go
// in the walk's list.
struct Deferred {
    std::string m_strPath;
    std::size_t m_nAt = 0;
};

// The walk of ScanFolder of `folder`, opened as the root when `inner` is false, else as a
// sub-folder found by an earlier walk; `path` is the folder's path with one separator behind
// it, and the rules' relative paths start at `rootLength` in it. With `deferred`, folders
// `maxDepth` levels down are not entered but noted there.
ScanReport WalkTree(const std::string& folder, std::string path, bool inner, std::size_t rootLength,
                    const ScanRules& rules, NameEncoding encoding, FolderEnumerator& enumerator,
                    std::vector<FileEntry>& found, std::vector<Deferred>* deferred = nullptr,
                    std::size_t maxDepth = 0) {
    ScanReport report;
    const char separator = enumerator.Separator();
    const bool excludes = !rules.m_excludeFolders.empty() || !rules.m_excludes.empty();
    std::string relative;  // of the item at hand, built only when there are excludes
    const auto excluded = [&](const FolderItem& item, bool isFolder) {
        if (!excludes) {
            return false;
        }
        relative.assign(path, rootLength);
        relative += item.m_strName;
        return ExcludedItem(rules, item.m_strName, relative, isFolder, encoding);
    };

    std::vector<ScanLevel> levels(1);
    if (inner) {
        if (!enumerator.OpenInnerRoot(folder, levels.back().m_items)) {
            NoteFailure(report, path, enumerator.LastFailure());
            return report;
        }
    } else if (!enumerator.OpenRoot(folder, levels.back().m_items)) {
        report.m_bRootOpened = false;
        report.m_rootFailure = enumerator.LastFailure();
        return report;
    }
    SortByBytes(levels.back().m_items);
    levels.back().m_nPathLength = path.size();

    while (!levels.empty()) {
        ScanLevel& level = levels.back();
        if (level.m_nNext == level.m_items.size()) {
            enumerator.Close();
            levels.pop_back();
            if (!levels.empty()) {
                path.resize(levels.back().m_nPathLength);
                if (!enumerator.InnermostReadable()) {
                    ScanLevel& parent = levels.back();
                    if (parent.m_nNext < parent.m_items.size()) {
                        NoteFailure(report, path, enumerator.LastFailure());
                    }
                    parent.m_nNext = parent.m_items.size();
                }
            }
            continue;
        }
        const FolderItem& item = level.m_items[level.m_nNext++];
        if (IsDotOrDotDot(item.m_strName)) {
            continue;
        }
        switch (item.m_kind) {
            case ItemKind::Folder: {
                if (excluded(item, true)) {
                    break;
                }
                if (deferred != nullptr && levels.size() == maxDepth) {
                    deferred->push_back({path + item.m_strName + separator, found.size()});
                    break;
                }
                // Searched at once, before the next item of this folder. Pushing the new
                // level may move `level` and `item`: both are done with by then.
                ScanLevel child;
                const std::size_t parentLength = path.size();
                path += item.m_strName;
                path += separator;
                const bool opened = enumerator.OpenChild(item.m_strName, child.m_items);
                if (opened) {
                    SortByBytes(child.m_items);
                    child.m_nPathLength = path.size();
                    levels.push_back(std::move(child));
                } else {
                    NoteFailure(report, path, enumerator.LastFailure());
                    path.resize(parentLength);
                }
                break;
            }
            case ItemKind::FolderLink:
                break;
            case ItemKind::File: {
                const std::optional<Language> language =
                    MatchLanguage(item.m_strName, rules.m_languages, encoding);
                if (language && !excluded(item, false)) {
                    FileEntry entry;
                    entry.m_strPath.reserve(path.size() + item.m_strName.size());
                    entry.m_strPath = path;
                    entry.m_strPath += item.m_strName;
                    entry.m_strName = item.m_strName;
                    entry.m_bRegular = item.m_bRegular;
                    entry.m_nRelative = static_cast<std::uint32_t>(rootLength);
                    entry.m_language = *language;
                    found.push_back(std::move(entry));
                }
                break;
            }
        }
    }
    return report;
}

// Appends `part` to `whole`.
void AddReport(ScanReport& whole, ScanReport&& part) {
    whole.m_nUnreadableFolders += part.m_nUnreadableFolders;
    for (auto& shortage : part.m_shortages) {
        whole.m_shortages.push_back(std::move(shortage));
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

}  // namespace

ScanReport ScanFolder(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                      FolderEnumerator& enumerator, std::vector<FileEntry>& found) {
    if (folder.empty()) {
        ScanReport report;
        report.m_bRootOpened = false;
        return report;
    }
    // One path for the whole walk: each level appends its name and a separator and takes
    // them off again when it closes, so memory stays linear in the depth.
    std::string path = WalkPath(folder, enumerator.Separator(), encoding);
    const std::size_t rootLength = path.size();
    return WalkTree(folder, std::move(path), false, rootLength, rules, encoding, enumerator, found);
}

ScanReport ScanFolder(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                      const std::function<std::unique_ptr<FolderEnumerator>()>& makeEnumerator,
                      unsigned threads, std::vector<FileEntry>& found) {
    const std::unique_ptr<FolderEnumerator> top = makeEnumerator();
    if (threads <= 1 || folder.empty() || top == nullptr) {
        return top == nullptr ? ScanReport{false, {}, 0, {}}
                              : ScanFolder(folder, rules, encoding, *top, found);
    }
    const std::string root = WalkPath(folder, top->Separator(), encoding);
    const std::size_t rootLength = root.size();
    const std::size_t before = found.size();
    // The top of the tree is walked deeper and deeper until it leaves folders enough to share
    // out (or holds none); only the last walk counts.
    const std::size_t wanted = std::size_t{4} * threads;
    constexpr std::size_t kMaxDepth = 6;
    std::vector<Deferred> deferred;
    ScanReport report;
    for (std::size_t depth = 1;; ++depth) {
        deferred.clear();
        found.resize(before);
        report = WalkTree(folder, root, false, rootLength, rules, encoding, *top, found, &deferred,
                          depth);
        if (!report.m_bRootOpened || deferred.size() >= wanted || deferred.empty() ||
            depth == kMaxDepth || !report.m_shortages.empty()) {
            break;
        }
    }
    std::vector<std::vector<FileEntry>> parts(deferred.size());
    std::vector<ScanReport> reports(deferred.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        const std::unique_ptr<FolderEnumerator> own = makeEnumerator();
        for (std::size_t i; (i = next.fetch_add(1)) < deferred.size();) {
            if (own == nullptr) {
                reports[i].m_shortages.emplace_back(deferred[i].m_strPath, FolderFailure{0, true});
                continue;
            }
            const std::string& path = deferred[i].m_strPath;
            reports[i] = WalkTree(path.substr(0, path.size() - 1), path, true, rootLength, rules,
                                  encoding, *own, parts[i]);
        }
    };
    // Memory running out in a worker leaves as it would from a single walk, on this thread.
    std::atomic<bool> outOfMemory{false};
    const auto guarded = [&] {
        try {
            work();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            next = deferred.size();
        }
    };
    std::vector<std::thread> workers;
    const std::size_t count = std::min<std::size_t>(threads, deferred.size());
    for (std::size_t w = 1; w < count; ++w) {
        try {
            workers.emplace_back(guarded);
        } catch (const std::system_error&) {
            break;  // the threads that did start, and this one, take every folder
        }
    }
    guarded();
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (outOfMemory) {
        throw std::bad_alloc();
    }
    bool shortage = !report.m_shortages.empty();
    for (const ScanReport& part : reports) {
        shortage = shortage || !part.m_shortages.empty();
    }
    if (shortage) {
        // Several walks at once hold more descriptors than one: what they could not open
        // for want of them, one walk alone may open, so a short run is walked again alone
        // and gives what --jobs 1 gives.
        found.resize(before);
        return ScanFolder(folder, rules, encoding, *top, found);
    }
    // Each deferred folder's files go where the single walk would have found them.
    std::vector<FileEntry> walked(std::make_move_iterator(found.begin() + before),
                                  std::make_move_iterator(found.end()));
    found.resize(before);
    std::size_t total = walked.size();
    for (const std::vector<FileEntry>& part : parts) {
        total += part.size();
    }
    found.reserve(before + total);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        for (; taken < deferred[i].m_nAt - before; ++taken) {
            found.push_back(std::move(walked[taken]));
        }
        for (FileEntry& entry : parts[i]) {
            found.push_back(std::move(entry));
        }
        std::vector<FileEntry>().swap(parts[i]);
        AddReport(report, std::move(reports[i]));
    }
    for (; taken < walked.size(); ++taken) {
        found.push_back(std::move(walked[taken]));
    }
    return report;
}

ScanReport ScanFolder(const std::string& folder, Language language, NameEncoding encoding,
                      FolderEnumerator& enumerator, std::vector<FileEntry>& found) {
    return ScanFolder(folder, RulesOfLanguage(language), encoding, enumerator, found);
}

ScanReport ScanFolder(const std::string& folder, Language language, FolderEnumerator& enumerator,
                      FileList& list) {
    std::vector<FileEntry> found;
    ScanReport report = ScanFolder(folder, language, list.GetEncoding(), enumerator, found);
    list.InsertAllSorted(std::move(found));
    return report;
}

}  // namespace kelvane
