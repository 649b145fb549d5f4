#pragma once

#include <wx/string.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

class wxConfigBase;

namespace kelvane {

// The per-user settings: strings under a section and a key.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // nullopt when the key is absent.
    virtual std::optional<wxString> ReadString(const wxString& section, const wxString& key) = 0;
    // Stored at once, so a later crash keeps it.
    virtual void WriteString(const wxString& section, const wxString& key,
                             const wxString& value) = 0;
};

// Over a wx configuration: the registry on Windows, a file elsewhere. The configuration is
// the caller's and outlives the store.
class ConfigSettingsStore final : public SettingsStore {
  public:
    explicit ConfigSettingsStore(wxConfigBase& config) : m_config(config) {}

    std::optional<wxString> ReadString(const wxString& section, const wxString& key) override;
    void WriteString(const wxString& section, const wxString& key, const wxString& value) override;

  private:
    wxConfigBase& m_config;
};

class MemorySettingsStore final : public SettingsStore {
  public:
    std::optional<wxString> ReadString(const wxString& section, const wxString& key) override;
    void WriteString(const wxString& section, const wxString& key, const wxString& value) override;

  private:
    std::map<std::pair<wxString, wxString>, wxString> m_values;
};

// The current user's configuration for the program named `name`: on Windows
// HKCU\Software\<name>\<name>, elsewhere <user config folder>/<name>/<name>.conf, its folder
// made when missing.
std::unique_ptr<wxConfigBase> CreateUserConfig(const wxString& name);

}  // namespace kelvane
