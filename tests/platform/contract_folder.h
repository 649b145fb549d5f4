#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// A fresh folder under the system's temporary folder, removed with all it holds at the end,
// made the same way on every system so that one contract test serves them all. Paths are
// UTF-8, as the program keeps them, with the system's own separator.
class ContractFolder {
  public:
    ContractFolder();
    ContractFolder(const ContractFolder&) = delete;
    ContractFolder& operator=(const ContractFolder&) = delete;
    ~ContractFolder();

    const std::string& Root() const { return m_strRoot; }

    // The path of `relative` ('/'-separated) below the root, with the system's separator.
    std::string Path(std::string_view relative) const;

    // Makes the folders on the way and writes the file; its path.
    std::string Write(std::string_view relative, std::string_view bytes) const;
    std::string MakeFolder(std::string_view relative) const;
    void Remove(std::string_view relative) const;

    static char Separator();

  private:
    std::string m_strRoot;
};

}  // namespace kelvane
