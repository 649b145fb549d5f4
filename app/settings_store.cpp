#include "app/settings_store.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "app/user_file_config.h"

namespace kelvane {
namespace {

wxString EntryPath(const wxString& section, const wxString& key) {
    return "/" + section + "/" + key;
}

}  // namespace

ConfigSettingsStore::ConfigSettingsStore(wxConfigBase& config) : m_config(config) {
    m_config.SetExpandEnvVars(false);
}

std::optional<wxString> ConfigSettingsStore::ReadString(const wxString& section,
                                                        const wxString& key) {
    const wxLogNull quiet;
    wxString value;
    if (!m_config.Read(EntryPath(section, key), &value)) {
        return std::nullopt;
    }
    return value;
}

void ConfigSettingsStore::WriteString(const wxString& section, const wxString& key,
                                      const wxString& value) {
    // A setting that cannot be saved is skipped: the program's only message is about reading
    // a source file.
    const wxLogNull quiet;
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

void QuietConfigDelete::operator()(wxConfigBase* config) const {
    const wxLogNull quiet;
    delete config;
}

UserConfig CreateUserConfig(const wxString& name) {
    // A folder that cannot be made, or a registry key that cannot be opened, is logged.
    const wxLogNull quiet;
#ifdef __WINDOWS__
    return UserConfig(new wxConfig(name, name));
#else
    // The XDG layout puts configuration under $XDG_CONFIG_HOME (~/.config), not straight in ~.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const wxFileName file(wxStandardPaths::Get().GetUserConfigDir() + "/" + name, name + ".conf");
    if (!file.DirExists()) {
        wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    return UserConfig(new UserFileConfig(file.GetFullPath()));
#endif
}

}  // namespace kelvane
