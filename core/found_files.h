#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"
#include "core/text_store.h"

namespace kelvane {

// A folder that files were found in: its path up to and with the separator before their
// names, and where the path below the folder argument it was found under begins (that folder
// and a separator stand before it); 0 for files given by themselves. Its bytes live in a
// TextStore.
struct FileFolder {
    const char* m_pPath = nullptr;
    std::size_t m_nLength = 0;
    std::size_t m_nRelative = 0;

    std::string_view Path() const { return {m_pPath, m_nLength}; }
};

// Where a file is and what it is called, as views into the TextStore of the list or the
// batch that made it: valid as long as that store (or a copy of it) lives. Its path is its
// folder's path followed, when m_bNameEndsPath, by its name; otherwise (a list name that
// is not the path's own bytes) the folder's path is the whole path. Paths are bytes as the
// picker or the scan delivered them, never converted.
struct FileRef {
    const FileFolder* m_pFolder = nullptr;  // null: the path is the name alone
    // The name's bytes; for a name too long for m_nNameLength, a std::string_view of them.
    const char* m_pName = nullptr;
    std::uint32_t m_nNameLength = 0;
    Language m_language = Language::Cpp;  // the language whose rule counts it
    // A folder listing gave it as a regular file, so counting may open it without a stat
    // first; false says nothing.
    bool m_bRegular = false;
    // Named by itself on the command line: a pipe or FIFO is read to its end ("-" being
    // standard input), and a file that cannot be read is never shown as an empty one.
    bool m_bNamed = false;
    bool m_bNameEndsPath = true;

    // m_nNameLength of a name kept through a std::string_view.
    static constexpr std::uint32_t kLongName = UINT32_MAX;

    // The file name without its folder; the sort key.
    std::string_view Name() const {
        if (m_nNameLength == kLongName) [[unlikely]] {
            return LongName();
        }
        return {m_pName, m_nNameLength};
    }
    // The path up to the name (all of it when the name is not the path's own).
    std::string_view Folder() const { return m_pFolder != nullptr ? m_pFolder->Path() : ""; }
    // The part of the path after Folder().
    std::string_view PathEnd() const { return m_bNameEndsPath ? Name() : std::string_view(); }
    std::size_t PathLength() const { return Folder().size() + PathEnd().size(); }
    void AppendPath(std::string& out) const;
    std::string Path() const;
    // Where the path below the folder argument it was found under begins; 0 for a file given
    // by itself.
    std::size_t RelativeStart() const { return m_pFolder != nullptr ? m_pFolder->m_nRelative : 0; }

  private:
    std::string_view LongName() const;
};

// A FileRef for `path` whose list name is `name`, its bytes kept in `text`; the name shares
// the path's bytes when it ends the path. `folder`, when given, is a folder record of `text`
// to use again if it is the one the path needs.
FileRef KeepFile(TextStore& text, std::string_view path, std::string_view name,
                 std::size_t relative, const FileFolder** folder = nullptr);

// Files in the order they were found, with the bytes of their paths and names: a folder's
// path is kept once for all its files.
class FoundFiles {
  public:
    // A folder whose files are added next: `path` ends with the separator before their names.
    const FileFolder* AddFolder(std::string_view path, std::size_t relative);
    // A file named `name` in `folder` (from AddFolder of this batch).
    FileRef& Add(const FileFolder* folder, std::string_view name);
    // A file at `path` whose list name is `name`.
    FileRef& Add(std::string_view path, std::string_view name, std::size_t relative = 0);
    // Gives the file another list name; its path stays.
    void Rename(FileRef& file, std::string_view name);

    std::size_t Size() const { return m_files.size(); }
    bool Empty() const { return m_files.empty(); }
    FileRef& operator[](std::size_t i) { return m_files[i]; }
    const FileRef& operator[](std::size_t i) const { return m_files[i]; }
    std::vector<FileRef>::iterator begin() { return m_files.begin(); }
    std::vector<FileRef>::iterator end() { return m_files.end(); }
    std::vector<FileRef>::const_iterator begin() const { return m_files.begin(); }
    std::vector<FileRef>::const_iterator end() const { return m_files.end(); }

    // Drops the files from `size` on (their bytes stay until the batch goes).
    void Truncate(std::size_t size);
    // Takes the bytes of `other`, whose files may then be put in this batch with Files().
    void AdoptText(FoundFiles&& other);
    std::vector<FileRef>& Files() { return m_files; }
    TextStore& Text() { return m_text; }

  private:
    std::vector<FileRef> m_files;
    TextStore m_text;
    const FileFolder* m_pLastFolder = nullptr;  // of Add(path, ...), used again while it fits
};

}  // namespace kelvane
