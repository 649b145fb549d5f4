#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/ignore_sources.h"

namespace kelvane {

// Ignore files held in memory, keyed by their full paths ('/' between names). Folders are
// the paths in m_folders; every path that is a file or a folder exists. Only read from once
// filled, so walks on several threads may share it.
class FakeIgnoreFiles final : public IgnoreFileSource {
  public:
    ReadResult ReadFile(const std::string& path, bool inTree, std::string& bytes) override {
        if (m_shortages.count(path) != 0) {
            return ReadResult::Shortage;
        }
        if (inTree && m_links.count(path) != 0) {
            return ReadResult::Missing;
        }
        const auto found = m_files.find(path);
        if (found == m_files.end()) {
            return ReadResult::Missing;
        }
        bytes = found->second;
        return ReadResult::Read;
    }
    bool IsFolder(const std::string& path) override { return m_folders.count(path) != 0; }
    bool Exists(const std::string& path) override {
        return IsFolder(path) || m_files.count(path) != 0;
    }
    std::optional<std::string> RealFolder(const std::string& folder) override {
        const auto found = m_real.find(folder);
        return found != m_real.end() ? found->second : folder;
    }
    std::optional<std::string> Home() override { return m_home; }
    std::optional<std::string> ConfigHome() override { return m_configHome; }
    char Separator() const override { return '/'; }

    std::map<std::string, std::string> m_files;
    std::set<std::string> m_folders;
    std::set<std::string> m_links;              // files that are symbolic links
    std::set<std::string> m_shortages;          // files that cannot be read for want of descriptors
    std::map<std::string, std::string> m_real;  // folders whose real path differs
    std::optional<std::string> m_home = std::string("/home/u");
    std::optional<std::string> m_configHome;
};

}  // namespace kelvane
