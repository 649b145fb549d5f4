#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// A fresh folder under the system's temporary folder, removed with all it holds at the end.
// Paths are UTF-8, as the program keeps them; files are made through the wide API so that
// any name can be made.
class WinTestFolder {
  public:
    WinTestFolder();
    WinTestFolder(const WinTestFolder&) = delete;
    WinTestFolder& operator=(const WinTestFolder&) = delete;
    ~WinTestFolder();

    const std::string& Path() const { return m_strPath; }

    // Makes the folders of `relative` ('\'-separated) and writes the file at its end. The
    // names are taken as they are ("aux.c" is a file, "v1." keeps its dot).
    std::string Write(std::string_view relative, std::string_view bytes) const;
    std::string MakeFolder(std::string_view relative) const;

  private:
    std::string m_strPath;
};

}  // namespace kelvane
