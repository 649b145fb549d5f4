#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kelvane {

// How the bytes of a file name split into characters. File names are never converted:
// this only decides where a character ends, so that a search or a comparison never splits
// one, and which bytes form no character at all, so that they can be shown escaped.
enum class NameEncoding {
    Cp936,       // a lead byte 0x81..0xFE and a trail byte 0x40..0xFE other than 0x7F form one
                 // character; any other byte stands alone
    Utf8,        // a well-formed UTF-8 sequence is one character; any other byte stands alone
    SingleByte,  // every byte is one character (ISO 8859, KOI8, Windows 125x and the like)
};

// An encoding a person may name (--encoding): a new one is a row of its table.
struct NameEncodingRow {
    NameEncoding m_encoding;
    // The names it goes by, lower case; the first is the one help shows.
    std::span<const std::string_view> m_names;
};

// The encodings in the order help lists them.
std::span<const NameEncodingRow> NameEncodingTable();

// An encoding by one of its names, without regard to ASCII case.
std::optional<NameEncoding> ParseNameEncoding(std::string_view name);

// One character of a name as the walk finds it.
struct NameChar {
    std::size_t m_nLength = 1;  // 1 or more, never reaching past the end of the name
    bool m_bValid = true;       // false: a byte that is no character of the encoding
};

// The one walk over a name's characters: the name order, the extension, the last separator
// and every escape for showing step through a name with it. pos < name.size().
NameChar NextNameChar(std::string_view name, std::size_t pos, NameEncoding encoding);

// Length in bytes of the character that starts at text[pos] (pos < text.size()).
inline std::size_t CharLength(std::string_view text, std::size_t pos, NameEncoding encoding) {
    return NextNameChar(text, pos, encoding).m_nLength;
}

// Position of the last character equal to the ASCII byte `ch`, walking whole characters so
// that a trail byte of the same value never matches; npos when there is none.
std::size_t FindLastChar(std::string_view text, char ch, NameEncoding encoding);

// How a character of a name is shown to a person: as it is, as "\\" (a backslash, doubled so
// that no name can pass for an escape), or as "\xNN" for each of its bytes (a byte that is no
// character; a control character, which would move the cursor or break the row; a bidi
// embedding, override or isolate, U+202A..U+202E and U+2066..U+2069, or the line and
// paragraph separators U+2028 and U+2029, which would turn round or break what follows).
enum class ShownForm { AsIs, Backslash, ByteEscapes };

ShownForm ShownFormOf(std::string_view name, std::size_t pos, NameChar ch, NameEncoding encoding);

// The Unicode code point of a valid UTF-8 character that NextNameChar found at text[pos].
char32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length);

// The encoding for a codeset name as the C library or Windows reports it ("UTF-8", "utf8",
// "GBK", "GB2312", "CP936", "936", "ISO-8859-1", "1252", ...): code page 936's rules for its
// own names and GB18030, UTF-8's for UTF-8, and one byte one character for every other
// codeset, since all the others a system offers for file names are single-byte ones.
NameEncoding NameEncodingFromCodeset(std::string_view codeset);

// A to Z as a to z; every other byte unchanged, whatever the locale.
inline char FoldAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

}  // namespace kelvane
