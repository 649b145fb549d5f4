/*
 * Turns string-table ids and raw file-name bytes into the text shown on screen. DisplayFileName
 * and DisplayFilePath both run Shown, which walks the bytes one NextNameChar at a time, lets
 * ShownFormOf choose the form, and either decodes the character or writes its bytes as escapes.
 * The two differ only in whether a backslash is doubled.
 */
#include "app/ui_text.h"

#include <wx/strconv.h>

#include "res/string_table.h"
#include "skin/local_text.h"

namespace kelvane {
namespace {

const wxCSConv& Cp936() {
    static const wxCSConv conv(wxFONTENCODING_CP936);
    return conv;
}

// Decodes `bytes` whole and appends them, or fails and appends nothing.
bool Decode(const wxMBConv& conv, std::string_view bytes, wxString& out) {
    // With no output buffer this call only measures. The source length is passed explicitly, so no
    // terminator is counted or written.
    const std::size_t length = conv.ToWChar(nullptr, 0, bytes.data(), bytes.size());
    if (length == wxCONV_FAILED) {
        return false;
    }
    wxWCharBuffer wide(length);
    conv.ToWChar(wide.data(), length, bytes.data(), bytes.size());
    out.append(wide.data(), length);
    return true;
}

// Decodes one valid character as the name walk delimits it, or fails and appends nothing.
bool DecodeChar(std::string_view bytes, NameEncoding encoding, wxString& out) {
    // The cast matters where char is signed: byte 0xE9 would be negative there and pass for ASCII.
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) {
        out += static_cast<wchar_t>(bytes[0]);
        return true;
    }
    switch (encoding) {
        case NameEncoding::Utf8:
            out += Utf8Text(bytes);
            return true;
        case NameEncoding::Cp936:
            // Without a CP936 converter on the system this fails, and Shown falls back to byte
            // escapes.
            return Cp936().IsOk() && Decode(Cp936(), bytes, out);
        case NameEncoding::SingleByte:
            // Which single-byte codeset it is, only the C library's locale knows.
            return Decode(wxConvLibc, bytes, out);
    }
    return false;
}

void AppendByteEscapes(std::string_view bytes, wxString& out) {
    for (const char byte : bytes) {
        // Going through unsigned char stops sign extension: byte 0xE9 gives \xE9, not \xFFFFFFE9.
        out += wxString::Format("\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    }
}

wxString Shown(std::string_view name, NameEncoding encoding, bool backslashSeparates) {
    wxString shown;
    for (std::size_t pos = 0; pos < name.size();) {
        const NameChar ch = NextNameChar(name, pos, encoding);
        const std::string_view bytes = name.substr(pos, ch.m_nLength);
        switch (ShownFormOf(name, pos, ch, encoding)) {
            case ShownForm::AsIs:
                if (!DecodeChar(bytes, encoding, shown)) {
                    AppendByteEscapes(bytes, shown);
                }
                break;
            case ShownForm::Backslash:
                // Doubling keeps a name that holds the literal text \x01 apart from one that holds
                // the byte 01.
                shown += backslashSeparates ? "\\" : "\\\\";
                break;
            case ShownForm::ByteEscapes:
                AppendByteEscapes(bytes, shown);
                break;
        }
        pos += ch.m_nLength;
    }
    return shown;
}

}  // namespace

wxString UiText(int id) {
    return LocalText(res::LoadString(id));
}

wxString DisplayFileName(std::string_view name, NameEncoding encoding) {
    return Shown(name, encoding, false);
}

wxString DisplayFilePath(std::string_view path, NameEncoding encoding, char separator) {
    return Shown(path, encoding, separator == '\\');
}

}  // namespace kelvane
