/*
 * Stores found files compactly: a file's record points at a folder record and at its name, both
 * held in a text store. Files added one after the other from the same folder can share its record,
 * so the folder's path is kept once. A full path is put together only on request, from the
 * folder's path and the ending. The records point into the store, so its bytes must outlive them.
 */
#include "core/found_files.h"

#include <new>

namespace kelvane {

namespace {

const FileFolder* KeepFolder(TextStore& text, std::string_view path, std::size_t relative) {
    void* const at = text.KeepRaw(sizeof(FileFolder), alignof(FileFolder));
    const std::string_view kept = text.Keep(path);
    return new (at) FileFolder{kept.data(), kept.size(), relative};
}

// Points `file` at `name`, kept in `text` unless it lies in bytes kept there already.
void SetName(TextStore& text, FileRef& file, std::string_view name, bool kept) {
    if (!kept) {
        name = text.Keep(name);
    }
    // A length of kLongName is the mark for a long name, so a name of exactly that length also
    // takes the indirect way: m_pName then points at a kept string_view, which LongName reads
    // back.
    if (name.size() < FileRef::kLongName) {
        file.m_pName = name.data();
        file.m_nNameLength = static_cast<std::uint32_t>(name.size());
        return;
    }
    void* const at = text.KeepRaw(sizeof(std::string_view), alignof(std::string_view));
    file.m_pName = static_cast<const char*>(static_cast<void*>(new (at) std::string_view(name)));
    file.m_nNameLength = FileRef::kLongName;
}

}  // namespace

std::string_view FileRef::LongName() const {
    return *static_cast<const std::string_view*>(static_cast<const void*>(m_pName));
}

void FileRef::AppendPath(std::string& out) const {
    out.append(Folder());
    out.append(PathEnd());
}

std::string FileRef::Path() const {
    std::string path;
    path.reserve(PathLength());
    AppendPath(path);
    return path;
}

FileRef KeepFile(TextStore& text, std::string_view path, std::string_view name,
                 std::size_t relative, const FileFolder** folder) {
    FileRef file;
    // "src/a.cpp" with name "a.cpp" gives folder "src/"; with name "b.cpp" the folder record holds
    // the whole path.
    const bool nameEndsPath = path.size() >= name.size() && path.ends_with(name);
    const std::string_view folderPath =
        nameEndsPath ? path.substr(0, path.size() - name.size()) : path;
    const FileFolder* own = folder != nullptr ? *folder : nullptr;
    if (own == nullptr || own->Path() != folderPath || own->m_nRelative != relative) {
        own = KeepFolder(text, folderPath, relative);
        if (folder != nullptr) {
            *folder = own;
        }
    }
    file.m_pFolder = own;
    file.m_bNameEndsPath = nameEndsPath;
    SetName(text, file, name, false);
    return file;
}

const FileFolder* FoundFiles::AddFolder(std::string_view path, std::size_t relative) {
    return KeepFolder(m_text, path, relative);
}

FileRef& FoundFiles::Add(const FileFolder* folder, std::string_view name) {
    FileRef& file = m_files.emplace_back();
    file.m_pFolder = folder;
    SetName(m_text, file, name, false);
    return file;
}

FileRef& FoundFiles::Add(std::string_view path, std::string_view name, std::size_t relative) {
    return m_files.emplace_back(KeepFile(m_text, path, name, relative, &m_pLastFolder));
}

void FoundFiles::Rename(FileRef& file, std::string_view name) {
    if (file.m_bNameEndsPath) {
        // Makes a new record, since other files may share the old one. Path() must run before the
        // flag below changes, as the old name still ends the path.
        file.m_pFolder = KeepFolder(m_text, file.Path(), file.RelativeStart());
        file.m_bNameEndsPath = false;
    }
    SetName(m_text, file, name, false);
}

void FoundFiles::Truncate(std::size_t size) {
    if (size < m_files.size()) {
        m_files.resize(size);
    }
}

void FoundFiles::AdoptText(FoundFiles&& other) {
    m_text.Adopt(std::move(other.m_text));
    // The remembered folder lies in the text just handed over, so a later Add to `other` must not
    // reuse it.
    other.m_pLastFolder = nullptr;
}

}  // namespace kelvane
