#include "app/ui_text.h"

#include <wx/strconv.h>

#include "res/string_table.h"

namespace kelvane {
namespace {

const wxCSConv& Cp936() {
    static const wxCSConv conv(wxFONTENCODING_CP936);
    return conv;
}

// Decodes `bytes` whole and appends them, or fails and appends nothing.
bool Decode(const wxMBConv& conv, std::string_view bytes, wxString& out) {
    const std::size_t length = conv.ToWChar(nullptr, 0, bytes.data(), bytes.size());
    if (length == wxCONV_FAILED) {
        return false;
    }
    wxWCharBuffer wide(length);
    conv.ToWChar(wide.data(), length, bytes.data(), bytes.size());
    out.append(wide.data(), length);
    return true;
}

// Decodes one character as CharLength delimits it.
bool DecodeChar(std::string_view bytes, NameEncoding encoding, wxString& out) {
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) {
        out += static_cast<wchar_t>(bytes[0]);
        return true;
    }
    if (encoding == NameEncoding::Utf8) {
        // CharLength only joins well-formed sequences.
        if (bytes.size() < 2) {
            return false;
        }
        out += Utf8Text(bytes);
        return true;
    }
    return Cp936().IsOk() && Decode(Cp936(), bytes, out);
}

}  // namespace

wxString UiText(int id) {
    return Utf8Text(res::LoadString(id));
}

wxString DisplayFileName(std::string_view name, NameEncoding encoding) {
    wxString shown;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t length = CharLength(name, pos, encoding);
        if (DecodeChar(name.substr(pos, length), encoding, shown)) {
            pos += length;
            continue;
        }
        // Only the first byte is given up: the one after a bad lead byte may begin a
        // character of its own.
        shown += wxString::Format("\\x%02X",
                                  static_cast<unsigned>(static_cast<unsigned char>(name[pos])));
        pos += 1;
    }
    return shown;
}

}  // namespace kelvane
