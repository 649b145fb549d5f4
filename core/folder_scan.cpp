#include "core/folder_scan.h"

#include <algorithm>
#include <cstddef>
#include <utility>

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

bool MatchesLanguage(std::string_view fileName, Language language, NameEncoding encoding) {
    const std::size_t dot = FindLastChar(fileName, '.', encoding);
    const std::string_view extension =
        dot == std::string_view::npos ? fileName : fileName.substr(dot + 1);
    if (extension.empty()) {
        return false;
    }
    const LanguageRow* row = FindLanguageRow(language);
    if (row == nullptr) {
        return false;
    }
    for (std::string_view known : row->m_extensions) {
        if (CompareFileNames(extension, known, encoding) == 0) {
            return true;
        }
    }
    return false;
}

ScanReport ScanFolder(const std::string& folder, Language language, NameEncoding encoding,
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
            case ItemKind::File:
                if (MatchesLanguage(item.m_strName, language, encoding)) {
                    FileEntry entry;
                    entry.m_strPath.reserve(path.size() + item.m_strName.size());
                    entry.m_strPath = path;
                    entry.m_strPath += item.m_strName;
                    entry.m_strName = item.m_strName;
                    entry.m_bRegular = item.m_bRegular;
                    found.push_back(std::move(entry));
                }
                break;
        }
    }
    return report;
}

ScanReport ScanFolder(const std::string& folder, Language language, FolderEnumerator& enumerator,
                      FileList& list) {
    std::vector<FileEntry> found;
    ScanReport report = ScanFolder(folder, language, list.GetEncoding(), enumerator, found);
    list.InsertAllSorted(std::move(found));
    return report;
}

}  // namespace kelvane
