/*
 * Gives a test its own temporary folder and fills it from '/'-separated relative names. The
 * constructor claims a folder nobody else has, Path turns a relative name into a full UTF-8 path,
 * and the writing, making and removing methods all go through Path before touching the disk. The
 * destructor deletes the tree.
 */
#include "contract_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kelvane {

namespace fs = std::filesystem;

namespace {

// UTF-8 to a path and back: on Windows a path is wide, elsewhere its bytes.
fs::path PathOf(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

ContractFolder::ContractFolder() {
    const fs::path temp = fs::temp_directory_path();
    auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (;; ++stamp) {
        const fs::path candidate = temp / ("kelvane-contract-" + std::to_string(stamp));
        std::error_code error;
        // True only if this call made the folder, so a name already taken moves on to the next
        // stamp and two objects never share a root.
        if (fs::create_directory(candidate, error)) {
            m_strRoot = Utf8Of(candidate);
            return;
        }
    }
}

ContractFolder::~ContractFolder() {
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(PathOf(m_strRoot), error);
}

char ContractFolder::Separator() {
    return static_cast<char>(fs::path::preferred_separator);
}

std::string ContractFolder::Path(std::string_view relative) const {
    std::string path = m_strRoot;
    path += Separator();
    for (const char ch : relative) {
        // On Windows "sub/a.c" becomes the root followed by \sub\a.c.
        path += ch == '/' ? Separator() : ch;
    }
    return path;
}

std::string ContractFolder::Write(std::string_view relative, std::string_view bytes) const {
    const std::string path = Path(relative);
    fs::create_directories(PathOf(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is flushed before its
    // path is returned.
    std::ofstream(PathOf(path), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ContractFolder::MakeFolder(std::string_view relative) const {
    const std::string path = Path(relative);
    fs::create_directories(PathOf(path));
    return path;
}

void ContractFolder::Remove(std::string_view relative) const {
    fs::remove_all(PathOf(Path(relative)));
}

}  // namespace kelvane
