#include "app/user_file_config.h"

#include <wx/mstream.h>

#include <cstdint>

#include "app/file_picker.h"
#include "platform/file_replace.h"
#include "platform/source_file.h"

namespace kelvane {
namespace {

// The program writes a few short lines; anything larger is not its file.
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// One or more names of IsNameChar, none of them "." or "..", joined by single '/'.
bool IsPlainPath(std::string_view path, bool allowSeparators) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = allowSeparators ? path.find('/', start) : std::string_view::npos;
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") {
            return false;
        }
        for (char c : name) {
            if (!IsNameChar(c)) {
                return false;
            }
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool IsValidUtf8(std::string_view text) {
    if (text.empty()) {
        return true;
    }
    return !wxString::FromUTF8(text.data(), text.size()).empty();
}

bool IsCleanLine(std::string_view line) {
    if (line.find('\0') != std::string_view::npos || !IsValidUtf8(line)) {
        return false;
    }
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == '#' || text.front() == ';') {
        return true;
    }
    if (text.front() == '[') {
        return text.size() > 2 && text.back() == ']' &&
               IsPlainPath(text.substr(1, text.size() - 2), true);
    }
    const std::size_t equals = text.find('=');
    return equals != std::string_view::npos && IsPlainPath(Trimmed(text.substr(0, equals)), false);
}

// The file's bytes when it is a regular file of at most kMaxFileBytes, else none. It is opened
// as a source file is, so a FIFO planted in its place is never waited on, nor a device read.
std::string ReadCleanText(const wxString& path) {
    const OpenedSource opened = OpenSourceFile(PathBytes(path));
    if (opened.m_source == nullptr) {
        return std::string();
    }
    std::string bytes(kMaxFileBytes + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const std::int64_t got = opened.m_source->Read(bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            return std::string();
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return size > kMaxFileBytes ? std::string() : CleanConfigText(bytes);
}

// Lives for the base class's construction only, which reads it to its end.
struct CleanStream {
    std::string m_strText;
    wxMemoryInputStream m_stream{m_strText.data(), m_strText.size()};
    explicit CleanStream(const wxString& path) : m_strText(ReadCleanText(path)) {}
    wxInputStream& Get() { return m_stream; }
};

}  // namespace

std::string CleanConfigText(std::string_view bytes) {
    std::string clean;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        if (IsCleanLine(line)) {
            clean.append(line).push_back('\n');
        }
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return clean;
}

UserFileConfig::UserFileConfig(const wxString& path)
    : wxFileConfig(CleanStream(path).Get(), wxConvUTF8), m_strPath(path) {
    // The base class would save on its way out through its own Flush, which knows no file.
    DisableAutoSave();
}

UserFileConfig::~UserFileConfig() {
    Flush();
}

bool UserFileConfig::Flush(bool) {
    if (!m_bChanged) {
        return true;
    }
    wxMemoryOutputStream text;
    if (!Save(text, wxConvUTF8)) {
        return false;
    }
    std::string bytes(text.GetLength(), '\0');
    if (text.CopyTo(bytes.data(), bytes.size()) != bytes.size() ||
        ReplaceFileWhole(PathBytes(m_strPath), bytes) != 0) {
        return false;
    }
    m_bChanged = false;
    return true;
}

bool UserFileConfig::DoWriteString(const wxString& key, const wxString& value) {
    m_bChanged = true;
    return wxFileConfig::DoWriteString(key, value);
}

}  // namespace kelvane
