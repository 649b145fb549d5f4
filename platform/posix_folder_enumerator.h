#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/folder_scan.h"

namespace kelvane {

// readdir order; d_type spares a stat per entry where the file system fills it in.
class PosixFolderEnumerator final : public FolderEnumerator {
public:
    PosixFolderEnumerator() = default;
    PosixFolderEnumerator(const PosixFolderEnumerator&) = delete;
    PosixFolderEnumerator& operator=(const PosixFolderEnumerator&) = delete;
    ~PosixFolderEnumerator() override;

    bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) override;
    bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override;
    void Close() override;
    char Separator() const override { return '/'; }

private:
    struct Level;
    std::vector<Level> m_levels;
};

}  // namespace kelvane
