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
// the caller's and outlives the store; the store turns its environment-variable expansion off,
// so a value comes back exactly as it was stored (a folder may well hold "$HOME" or "%x%").
// A store that cannot be read or written behaves as an empty one that forgets what it is
// given, without a word: the toolkit's error log never hears of it, so it never opens a box.
class ConfigSettingsStore final : public SettingsStore {
  public:
    explicit ConfigSettingsStore(wxConfigBase& config);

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

// Destroys a configuration without a word: a file configuration writes itself out once more
// on its way, and a failure to would reach the toolkit's error log.
struct QuietConfigDelete {
    void operator()(wxConfigBase* config) const;
};
using UserConfig = std::unique_ptr<wxConfigBase, QuietConfigDelete>;

// The current user's configuration for the program named `name`: on Windows
// HKCU\Software\<name>\<name>, elsewhere <user config folder>/<name>/<name>.conf, its folder
// made when missing. Never fails: an unreadable or unparsable file, or a folder that cannot be
// made, gives a configuration that starts empty.
UserConfig CreateUserConfig(const wxString& name);

}  // namespace kelvane
