#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_list.h"
#include "core/found_files.h"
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
    bool m_bRegular = false;  // the listing itself gave it as a regular file
};

// Why a folder could not be opened, or could not be searched to its end.
struct FolderFailure {
    int m_nError = 0;          // the platform's error code; 0 when it gave none
    bool m_bShortage = false;  // for want of descriptors or memory: the folder may be fine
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

    // Why the last OpenRoot or OpenChild gave false, or why InnermostReadable turned false.
    virtual FolderFailure LastFailure() const { return {}; }

    // As OpenRoot, for a folder that an earlier walk found in a listing and left for later:
    // where the platform can, it is not reached through a link it has turned into since.
    // path[listedFrom:] are names the listings gave, below the root the user named.
    virtual bool OpenInnerRoot(const std::string& path, std::size_t listedFrom,
                               std::vector<FolderItem>& items) {
        static_cast<void>(listedFrom);
        return OpenRoot(path, items);
    }
};

// Which excludes of a ScanRules left something out: m_folders[i] for m_excludeFolders[i],
// m_items[i] for m_excludes[i]; both empty until the first hit, shorter when later ones
// never hit.
struct ExcludeHits {
    std::vector<bool> m_folders;
    std::vector<bool> m_items;
};

// Adds the hits of `part` to `whole`.
void AddExcludeHits(ExcludeHits& whole, const ExcludeHits& part);

// What a scan could not search. Folders that cannot be read are passed over (a sub-folder's
// whole tree, or the rest of a folder that turned untrustworthy); the caller decides which
// of these it tells the user.
struct ScanReport {
    bool m_bRootOpened = true;
    FolderFailure m_rootFailure;           // when the root could not be opened
    std::size_t m_nUnreadableFolders = 0;  // below the root, for reasons of their own
    // Below the root, folders not searched, whole or in part, for want of resources: their
    // paths (as the entries' paths would begin) and the failure.
    std::vector<std::pair<std::string, FolderFailure>> m_shortages;
    ExcludeHits m_excludeHits;    // which excludes left something out of the walk
    bool m_bRootIgnored = false;  // with --gitignore: git ignores the folder, nothing was walked
    // Files passed over whose extension is the rules' m_watched[i]: how many at i (excluded
    // files not among them); empty when there were none.
    std::vector<std::size_t> m_watchedCounts;
    // With ScanRules::m_bCountUnknown: files no language takes (excluded files not among them).
    std::size_t m_nUnknownFiles = 0;
};

class IgnoreFileSource;
class WorkerPool;

// Reads the first line of a file for a scan, so that a script without an extension is known
// by its "#!" line; the platform reads it. Called from every thread of a scan at once.
class FirstLineReader {
  public:
    virtual ~FirstLineReader() = default;
    // The first line of the regular file at `path`, at most a few hundred bytes of it; empty
    // when it cannot be read.
    virtual std::string FirstLine(const std::string& path) const = 0;
};

// A language a scan looks for, with every extension it takes (lower case, without the dot).
struct LanguageExtensions {
    Language m_language = Language::Cpp;
    std::vector<std::string> m_extensions;
    // Whole names it takes when no language takes their extension ("cmakelists.txt"), lower
    // case.
    std::vector<std::string> m_fileNames;
};

// An extension that files of a counted language commonly have, though no counted language
// takes it.
struct WatchedExtension {
    Language m_language = Language::Cpp;
    std::string m_strExtension;  // lower-case ASCII, without the dot
};

// What a scan keeps and what it leaves out.
struct ScanRules {
    // In priority order: a file goes to the first language whose extensions hold its own.
    std::vector<LanguageExtensions> m_languages;
    // Globs on a folder's name (or, holding a '/', on its path below the scanned folder):
    // not entered.
    std::vector<std::string> m_excludeFolders;
    // Globs on an item's name or on its path below the scanned folder: a file left out, a
    // folder not entered. How each is matched: MatchExclude (core/exclude_match.h).
    std::vector<std::string> m_excludes;
    // Passed-over files with one of these extensions are counted in the report, so that the
    // user can be told what more --ext would count; none for a desktop folder pick.
    std::vector<WatchedExtension> m_watched{};
    // Bit c - 'a' is set when a watched extension begins with letter c: files no language
    // takes are told apart at their first letter, so watching costs a scan nothing.
    std::uint32_t m_nWatchedInitials = 0;
    // Files no language takes are counted into the report (every language being counted,
    // what is left is what the counter does not know).
    bool m_bCountUnknown = false;
    // With a reader, a file whose name has no dot and that no language takes goes to the
    // counted language its "#!" line names (LanguageOfShebang). Not owned.
    const FirstLineReader* m_pFirstLines = nullptr;
    // With a source, what git would ignore in the tree is left out too (--gitignore), its
    // files read through it; none for a desktop folder pick. Not owned.
    IgnoreFileSource* m_pIgnoreFiles = nullptr;
};

// The rules of a desktop folder pick: the language's row, nothing left out.
ScanRules RulesOfLanguage(Language language);

// The extension as a scan matches it: the part after the last '.', the whole name when it
// has none; empty for a name that ends in '.'.
std::string_view ExtensionOf(std::string_view fileName, NameEncoding encoding);

// The first language of `languages` whose extensions hold the file name's, without regard
// to case, else the first whose file names hold the name; none when no language takes it.
std::optional<Language> LanguageOfName(std::string_view fileName,
                                       const std::vector<LanguageExtensions>& languages,
                                       NameEncoding encoding);

// Fills rules.m_watched (and m_nWatchedInitials) with the related extensions of the rules'
// languages, in language table order, that no language of the rules takes.
void WatchRelatedExtensions(ScanRules& rules, NameEncoding encoding);

// The index in rules.m_watched of the file name's extension, without regard to case; none
// when it is not watched.
std::optional<std::size_t> WatchedIndexOf(std::string_view fileName, const ScanRules& rules,
                                          NameEncoding encoding);

// Counts one passed-over file of the watched extension at `index` into `counts`, which is
// sized to the rules' m_watched at the first one.
void CountWatched(std::vector<std::size_t>& counts, std::size_t index, const ScanRules& rules);

// Whether the rules leave out an item named `name` whose path below the scanned folder is
// `relative` (parts joined by '/'). With `hits`, every exclude that matches it is marked
// there, not only the first.
bool ExcludedItem(const ScanRules& rules, std::string_view name, std::string_view relative,
                  bool isFolder, NameEncoding encoding, ExcludeHits* hits = nullptr);

// Whether the rules leave out the file at `relative` (below a folder, parts split by
// `separator`) because of its name or path or those of a folder on the way. With `hits`,
// the excludes that leave it out are marked there.
bool ExcludedPath(const ScanRules& rules, std::string_view relative, char separator,
                  NameEncoding encoding, ExcludeHits* hits = nullptr);

// Whether a file name's extension (the part after the last '.', or the whole name when it
// has none) is one of the language's, without regard to case.
bool HasLanguageExtension(std::string_view fileName, Language language, NameEncoding encoding);

// Appends every matching file of the tree under `folder` to `found`, in discovery order:
// depth first, a sub-folder's whole tree searched at the moment it is met. Unreadable
// folders are passed over and told in the report. Never recurses on the call stack, whatever
// the depth.
ScanReport ScanFolder(const std::string& folder, Language language, NameEncoding encoding,
                      FolderEnumerator& enumerator, FoundFiles& found);

// The same under `rules`: each found entry carries its language and where its path below
// `folder` begins.
ScanReport ScanTree(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                    FolderEnumerator& enumerator, FoundFiles& found);

// The same on up to `threads` threads (from `pool` when there is one), each walking with an
// enumerator of its own: a thread that waits for work is handed a sub-folder that another
// meets, and walks its tree; every folder is read once, and the files and the report come out
// as the single walk gives them.
ScanReport ScanTreeInParallel(
    const std::string& folder, const ScanRules& rules, NameEncoding encoding,
    const std::function<std::unique_ptr<FolderEnumerator>()>& makeEnumerator, unsigned threads,
    FoundFiles& found, WorkerPool* pool = nullptr);

// Scans and inserts the result into the list as successive InsertSorted calls would.
ScanReport ScanFolderIntoList(const std::string& folder, Language language,
                              FolderEnumerator& enumerator, FileList& list);

}  // namespace kelvane
