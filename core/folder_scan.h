#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/language.h"
#include "core/text_encoding.h"

namespace kelvane {

enum class ItemKind {
    File,        // anything that is not a folder: regular files, devices, FIFOs, dangling links
    Folder,      // a real folder, searched when met
    FolderLink,  // a symbolic link to a folder: neither searched (no cycles) nor listed
};

struct FolderItem {
    std::string m_strName;
    ItemKind m_kind = ItemKind::File;
};

// The platform's folder enumeration, one open folder per level of the walk. Folders are
// opened relative to their parent, so a walk never needs a path longer than one name.
class FolderEnumerator {
  public:
    virtual ~FolderEnumerator() = default;

    // Opens the folder at `path` as the root of a walk and lists its items in the platform's
    // order ("." and ".." may be among them). False when it cannot be read; then nothing is
    // open.
    virtual bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) = 0;

    // Opens the sub-folder `name` of the innermost open folder and lists its items. False when
    // it cannot be read; then nothing more is open.
    virtual bool OpenChild(std::string_view name, std::vector<FolderItem>& items) = 0;

    // Closes the innermost open folder.
    virtual void Close() = 0;

    // The separator the platform puts between a folder's path and an item's name.
    virtual char Separator() const = 0;

    // False when the innermost open folder can no longer be trusted, for instance because the
    // tree moved while one of its sub-folders was open; its remaining items are then passed
    // over as if it had turned unreadable.
    virtual bool InnermostReadable() const { return true; }
};

// Whether a file name's extension (the part after the last '.', or the whole name when it
// has none) is one of the language's, without regard to case.
bool MatchesLanguage(std::string_view fileName, Language language, NameEncoding encoding);

// Appends every matching file of the tree under `folder` to `found`, in discovery order:
// depth first, a sub-folder's whole tree searched at the moment it is met. Unreadable
// folders are passed over silently. Never recurses on the call stack, whatever the depth.
void ScanFolder(const std::string& folder, Language language, NameEncoding encoding,
                FolderEnumerator& enumerator, std::vector<FileEntry>& found);

// Scans and inserts the result into the list as successive InsertSorted calls would.
void ScanFolder(const std::string& folder, Language language, FolderEnumerator& enumerator,
                FileList& list);

}  // namespace kelvane
