#include "cli/text_escape.h"

#include <array>
#include <cstdint>

#include "cli/char_width.h"

namespace kelvane {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendByteEscape(std::string& out, unsigned char byte) {
    out += '\\';
    out += 'x';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Columns a character shown as it is takes. This is the display's own measure, apart from
// the walk: a code page 936 pair is one character to the name order and two columns here.
std::size_t ColumnsOf(std::string_view text, std::size_t pos, std::size_t length,
                      NameEncoding encoding) {
    if (length == 1) {
        return 1;
    }
    if (encoding == NameEncoding::Utf8) {
        return static_cast<std::size_t>(CharColumns(Utf8CodePoint(text, pos, length)));
    }
    return 2;
}

// The bytes that, standing at a character's start, are characters of their own in every
// encoding here and show as they are, one column wide: printable ASCII but the backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (std::size_t byte = 0x20; byte < 0x7F; ++byte) {
        plain[byte] = byte != '\\';
    }
    return plain;
}();

}  // namespace

std::size_t AppendDisplayText(std::string& out, std::string_view text, NameEncoding encoding,
                              Backslash backslash) {
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // Most names are plain ASCII: such runs pass whole, without the walk.
        std::size_t plainEnd = pos;
        while (plainEnd < text.size() && kPlainBytes[static_cast<unsigned char>(text[plainEnd])]) {
            ++plainEnd;
        }
        if (plainEnd != pos) {
            out.append(text.data() + pos, plainEnd - pos);
            width += plainEnd - pos;
            pos = plainEnd;
            continue;
        }
        const NameChar ch = NextNameChar(text, pos, encoding);
        switch (ShownFormOf(text, pos, ch, encoding)) {
            case ShownForm::AsIs:
                out.append(text, pos, ch.m_nLength);
                width += ColumnsOf(text, pos, ch.m_nLength, encoding);
                break;
            case ShownForm::Backslash:
                out += backslash == Backslash::Doubled ? "\\\\" : "\\";
                width += backslash == Backslash::Doubled ? 2 : 1;
                break;
            case ShownForm::ByteEscapes:
                for (std::size_t i = 0; i < ch.m_nLength; ++i) {
                    AppendByteEscape(out, static_cast<unsigned char>(text[pos + i]));
                }
                width += 4 * ch.m_nLength;
                break;
        }
        pos += ch.m_nLength;
    }
    return width;
}

bool AppendJsonSafeText(std::string& out, std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const NameChar ch = NextNameChar(text, pos, NameEncoding::Utf8);
        if (!ch.m_bValid) {
            break;
        }
        pos += ch.m_nLength;
    }
    if (pos == text.size()) {
        out.append(text);
        return false;
    }

    for (pos = 0; pos < text.size();) {
        const NameChar ch = NextNameChar(text, pos, NameEncoding::Utf8);
        if (!ch.m_bValid) {
            AppendByteEscape(out, static_cast<unsigned char>(text[pos]));
        } else {
            if (text[pos] == '\\') {
                out += '\\';
            }
            out.append(text, pos, ch.m_nLength);
        }
        pos += ch.m_nLength;
    }
    return true;
}

}  // namespace kelvane
