#include "app/settings_store.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace kelvane {
namespace {

wxString EntryPath(const wxString& section, const wxString& key) {
    return "/" + section + "/" + key;
}

}  // namespace

std::optional<wxString> ConfigSettingsStore::ReadString(const wxString& section,
                                                        const wxString& key) {
    wxString value;
    if (!m_config.Read(EntryPath(section, key), &value)) {
        return std::nullopt;
    }
    return value;
}

void ConfigSettingsStore::WriteString(const wxString& section, const wxString& key,
                                      const wxString& value) {
    m_config.Write(EntryPath(section, key), value);
    m_config.Flush();
}

std::optional<wxString> MemorySettingsStore::ReadString(const wxString& section,
                                                        const wxString& key) {
    const auto found = m_values.find({section, key});
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemorySettingsStore::WriteString(const wxString& section, const wxString& key,
                                      const wxString& value) {
    m_values[{section, key}] = value;
}

std::unique_ptr<wxConfigBase> CreateUserConfig(const wxString& name) {
#ifdef __WINDOWS__
    return std::make_unique<wxConfig>(name, name);
#else
    // The XDG layout puts configuration under $XDG_CONFIG_HOME (~/.config), not straight in ~.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const wxFileName file(wxStandardPaths::Get().GetUserConfigDir() + "/" + name, name + ".conf");
    if (!file.DirExists()) {
        wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    return std::make_unique<wxFileConfig>(name, name, file.GetFullPath(), wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE);
#endif
}

}  // namespace kelvane
