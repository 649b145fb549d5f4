#include "core/folder_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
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

ScanReport ScanFolder(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                      FolderEnumerator& enumerator, std::vector<FileEntry>& found) {
    ScanReport report;
    if (folder.empty()) {
        report.m_bRootOpened = false;
        return report;
    }
    const char separator = enumerator.Separator();
    // One path for the whole walk: each level appends its name and a separator and takes
    // them off again when it closes, so memory stays linear in the depth.
    std::string path = folder;
    if (FindLastChar(path, separator, encoding) != path.size() - 1) {
        path += separator;
    }
    const std::size_t rootLength = path.size();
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
    if (!enumerator.OpenRoot(folder, levels.back().m_items)) {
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
