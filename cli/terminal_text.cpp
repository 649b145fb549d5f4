/*
 * Turns names and messages into the terminal's codeset and counts the columns they fill. The
 * constructor settles the codeset and opens the converters; Append then takes raw names and
 * escapes as it goes, while AppendConverted takes finished UTF-8 text and stops at a column limit.
 * Where conversion is needed, both go character by character and fall back to byte escapes when it
 * fails.
 */
#include "cli/terminal_text.h"

#include "cli/char_width.h"
#include "cli/text_escape.h"

namespace kelvane {

namespace {

// "\xNN" for every byte of a character that has no form on the terminal.
std::size_t AppendByteEscapes(std::string& out, std::string_view bytes) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        // A plain char may be signed, and a negative value would index outside the digits. Byte
        // 0xE9 gives 14 and 9, so `\xE9`.
        const auto value = static_cast<unsigned char>(byte);
        out += '\\';
        out += 'x';
        out += kHexDigits[value >> 4];
        out += kHexDigits[value & 0x0F];
    }
    return 4 * bytes.size();
}

bool IsUtf8Codeset(const std::string& codeset) {
    return NameEncodingFromCodeset(codeset) == NameEncoding::Utf8;
}

}  // namespace

// m_bUtf8 has to stay declared before m_fromUtf8, whose initializer reads it. A UTF-8 terminal
// leaves m_fromUtf8 null.
TerminalText::TerminalText(const std::string& codeset)
    : m_bUtf8(IsUtf8Codeset(codeset)),
      m_bSingleByte(NameEncodingFromCodeset(codeset) == NameEncoding::SingleByte),
      m_fromUtf8(m_bUtf8 ? nullptr : OpenCodesetConverter("UTF-8", codeset)),
      m_cp936ToUtf8(OpenCodesetConverter("CP936", "UTF-8")) {}

std::size_t TerminalText::Append(std::string& out, std::string_view text, NameEncoding encoding,
                                 Backslash backslash) {
    if (m_bUtf8 && encoding == NameEncoding::Utf8) {
        return AppendDisplayText(out, text, encoding, backslash);
    }
    std::size_t width = 0;
    std::string utf8;
    for (std::size_t pos = 0; pos < text.size();) {
        const NameChar ch = NextNameChar(text, pos, encoding);
        const std::string_view bytes = text.substr(pos, ch.m_nLength);
        pos += ch.m_nLength;
        // `pos` is already past the character, so its start is worked out again; the form is
        // judged within the whole text, not the slice.
        if (ShownFormOf(text, pos - ch.m_nLength, ch, encoding) != ShownForm::AsIs ||
            (ch.m_nLength == 1 && static_cast<unsigned char>(bytes[0]) < 0x80)) {
            // Escapes and ASCII are the same in every codeset a terminal runs.
            width += AppendDisplayText(out, bytes, encoding, backslash);
            continue;
        }
        if (encoding == NameEncoding::SingleByte) {
            out.append(bytes);
            ++width;
            continue;
        }
        utf8.clear();
        bool known = encoding == NameEncoding::Utf8;
        if (known) {
            utf8.assign(bytes);
        } else if (m_cp936ToUtf8 != nullptr) {
            known = m_cp936ToUtf8->Convert(bytes, utf8);
        }
        // Convert writes straight into `out`, which holds the earlier characters, so it has to
        // append, not replace.
        const bool shown =
            known && (m_bUtf8 ? (out.append(utf8), true)
                              : m_fromUtf8 != nullptr && m_fromUtf8->Convert(utf8, out));
        if (!shown) {
            width += AppendByteEscapes(out, bytes);
            continue;
        }
        // Measured on the code point, since the byte count in either codeset says nothing about
        // columns.
        width += static_cast<std::size_t>(CharColumns(Utf8CodePoint(utf8, 0, utf8.size())));
    }
    return width;
}

std::size_t TerminalText::AppendConverted(std::string& out, std::string_view utf8,
                                          std::size_t columns) {
    std::size_t width = 0;
    // Each character is built here first, so that `out` stays untouched until its width is known
    // to fit.
    std::string shown;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const NameChar ch = NextNameChar(utf8, pos, NameEncoding::Utf8);
        const std::string_view bytes = utf8.substr(pos, ch.m_nLength);
        pos += ch.m_nLength;
        shown.clear();
        std::size_t chWidth = 0;
        if (ch.m_bValid) {
            const char32_t codePoint = Utf8CodePoint(bytes, 0, bytes.size());
            chWidth = codePoint < 0x80 ? 1 : static_cast<std::size_t>(CharColumns(codePoint));
            const bool shownAsIs = m_bUtf8 || codePoint < 0x80;
            if (shownAsIs) {
                shown.assign(bytes);
            } else if (m_fromUtf8 == nullptr || !m_fromUtf8->Convert(bytes, shown)) {
                shown.clear();
                // The escape's width replaces the character's: three bytes without a form take 12
                // columns, not one or two.
                chWidth = AppendByteEscapes(shown, bytes);
            }
        } else if (m_bSingleByte) {
            shown.assign(bytes);
            chWidth = 1;
        } else {
            chWidth = AppendByteEscapes(shown, bytes);
        }
        // Characters and escapes go in whole or not at all. With 4 of 5 columns used, a two-column
        // character ends the walk and 4 is returned, even if a narrower one follows.
        if (width + chWidth > columns) {
            break;
        }
        out += shown;
        width += chWidth;
    }
    return width;
}

}  // namespace kelvane
