#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ignore_rules.h"

namespace kelvane {

// Where git's ignore files and settings are read from: the system's files, or a test's
// stand-in. Calls may come from several walks at once.
class IgnoreFileSource {
  public:
    virtual ~IgnoreFileSource() = default;

    enum class ReadResult {
        Read,
        Missing,   // no regular file there, or one that cannot be read: no rules
        Shortage,  // not read for want of descriptors or memory: the file may be fine
    };

    // Reads the regular file at `path` whole. A file in the tree (`inTree`) is not read
    // through a symbolic link, as git reads none. Never waits on a FIFO or a device; a file
    // larger than kMaxIgnoreFileSize is Missing, as git passes over one.
    virtual ReadResult ReadFile(const std::string& path, bool inTree, std::string& bytes) = 0;

    // Whether `path` is a folder (following links) and whether it is a file of any kind.
    virtual bool IsFolder(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;

    // `folder` made absolute, without links, "." or ".."; none when that cannot be told.
    virtual std::optional<std::string> RealFolder(const std::string& folder) = 0;

    // The user's home folder and $XDG_CONFIG_HOME; none when not set.
    virtual std::optional<std::string> Home() = 0;
    virtual std::optional<std::string> ConfigHome() = 0;

    // The separator of the paths this source takes and gives.
    virtual char Separator() const = 0;
};

// As git's limit on an ignore file.
inline constexpr std::size_t kMaxIgnoreFileSize = std::size_t{100} << 20;

// What git's settings say about ignoring, for one repository.
struct IgnoreSettings {
    std::optional<std::string> m_excludesFile;  // core.excludesFile, as written
    std::optional<bool> m_ignoreCase;           // core.ignorecase
};

// Takes core.excludesFile and core.ignorecase from a git config file's bytes into
// `settings`, later settings winning; includes are not followed.
void ReadIgnoreSettings(std::string_view config, IgnoreSettings& settings);

// The rules a walk of one folder starts from.
struct IgnoreStart {
    // The frames in force in the folder, its own .gitignore not yet among them; none when
    // the source could not be used.
    std::shared_ptr<const IgnoreFrame> m_pFrame;
    // The user's excludes file alone: what a repository found inside the tree starts from.
    std::shared_ptr<const IgnoreFrame> m_pUser;
    bool m_bIgnored = false;   // the folder itself, or one above it, is ignored
    bool m_bShortage = false;  // an ignore file could not be read for want of resources
};

// What git would apply in `folder`: the user's excludes file (core.excludesFile from the
// user's git config, else $XDG_CONFIG_HOME/git/ignore or ~/.config/git/ignore), and, when
// the folder lies in a repository, its info/exclude and the .gitignore files from the
// repository's top down to the folder's parent. Outside a repository, only the user's file
// and the tree's own .gitignore files apply.
IgnoreStart StartIgnoreRules(const std::string& folder, IgnoreFileSource& source);

// The frames of a repository whose top is the folder at `path` (inside a walk, holding
// `.git`): `user` and the repository's own info/exclude. The repository's items have their
// path in it from byte `cut` of their path below the scanned folder.
std::shared_ptr<const IgnoreFrame> StartInnerRepository(
    const std::string& path, std::size_t cut, const std::shared_ptr<const IgnoreFrame>& user,
    IgnoreFileSource& source, bool& shortage);

}  // namespace kelvane
