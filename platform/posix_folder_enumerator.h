#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/folder_scan.h"

namespace kelvane {

// readdir order; d_type spares a stat per entry where the file system fills it in.
// Folders are opened relative to their parent's descriptor and never through a symbolic link,
// so depth is bounded neither by PATH_MAX nor by the descriptor limit: past the first levels
// an ancestor's descriptor is closed and later reopened through "..", checked to be the same
// folder as before. A process short of descriptors gives up every ancestor's the same way;
// two descriptors are the least a walk needs.
class PosixFolderEnumerator final : public FolderEnumerator {
  public:
    PosixFolderEnumerator();  // out of line: Level is complete only in the source
    PosixFolderEnumerator(const PosixFolderEnumerator&) = delete;
    PosixFolderEnumerator& operator=(const PosixFolderEnumerator&) = delete;
    ~PosixFolderEnumerator() override;

    bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) override;
    // The folder itself is never reached through a link (its path's folders may be).
    bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override;
    bool OpenInnerRoot(const std::string& path, std::size_t listedFrom,
                       std::vector<FolderItem>& items) override;
    void Close() override;
    char Separator() const override { return '/'; }
    bool InnermostReadable() const override;
    FolderFailure LastFailure() const override;

  private:
    struct Level;

    // Takes over `fd`, the descriptor of a folder just opened, and lists its items; false (fd
    // closed) when it cannot be read or searched.
    bool PushLevel(int fd, std::vector<FolderItem>& items);
    bool OpenTop(const std::string& path, int flags, std::vector<FolderItem>& items);
    void CloseAll();
    // Gives up the descriptors of every open level but the innermost, for a process short
    // of them; false when there was none to give up.
    bool ReleaseAncestors();

    std::vector<Level> m_levels;
    FolderFailure m_failure;
};

}  // namespace kelvane
