#pragma once

#include <wx/fileconf.h>

#include <string>
#include <string_view>

namespace kelvane {

// The lines of a configuration file that the toolkit's parser takes without complaint: blank
// lines, comments, plain group headers and entries with a plain name, each valid UTF-8. Any
// other line (binary garbage, a name left empty, a header left open) is dropped, for the
// parser would log it as an error or even fail an assertion, and both reach the user as a box.
std::string CleanConfigText(std::string_view bytes);

// The program's own settings file. It is read through CleanConfigText, so whatever the file
// holds the configuration starts as what is left of it; one that cannot be read, or is no
// regular file (a FIFO is never waited on), starts empty. Flush writes the file anew through
// ReplaceFileWhole, so a failure keeps the old one, when something has changed since it was
// read or last written.
class UserFileConfig final : public wxFileConfig {
  public:
    explicit UserFileConfig(const wxString& path);
    ~UserFileConfig() override;
    UserFileConfig(const UserFileConfig&) = delete;
    UserFileConfig& operator=(const UserFileConfig&) = delete;

    bool Flush(bool currentOnly = false) override;

  protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;

  private:
    wxString m_strPath;
    bool m_bChanged = false;  // written to since the file was read or last saved
};

}  // namespace kelvane
