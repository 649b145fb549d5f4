#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/folder_scan.h"

namespace kelvane {

// FindFirstFileExW order (name order on NTFS). Names come as UTF-8, losslessly (see
// win_text.h); folders are reached by their whole \\?\ path, so depth is bounded by the
// system's 32,767 characters, not by MAX_PATH. Junctions and symbolic links to folders are
// listed as FolderLink and never entered, so a walk has no cycles.
class WinFolderEnumerator final : public FolderEnumerator {
  public:
    bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) override;
    // Only the root's own part of the path goes through the system's normalisation.
    bool OpenInnerRoot(const std::string& path, std::size_t listedFrom,
                       std::vector<FolderItem>& items) override;
    bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override;
    void Close() override;
    char Separator() const override { return '\\'; }
    FolderFailure LastFailure() const override { return m_lastFailure; }

  private:
    // The long-path form of every open folder, innermost last, without a trailing '\'.
    std::vector<std::wstring> m_levels;
    FolderFailure m_lastFailure;
};

}  // namespace kelvane
