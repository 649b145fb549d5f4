#pragma once

#include <cstddef>
#include <string_view>

namespace kelvane {

// How the bytes of a file name split into characters. File names are never converted:
// this only decides where a character ends, so that a search or a comparison never splits
// one.
enum class NameEncoding {
    Cp936,  // a lead byte 0x81..0xFE and the byte after it form one character
    Utf8,   // a well-formed UTF-8 sequence is one character; any other byte stands alone
};

// Length in bytes of the character that starts at text[pos] (pos < text.size()): 1 or more,
// never reaching past the end of text.
std::size_t CharLength(std::string_view text, std::size_t pos, NameEncoding encoding);

// Position of the last character equal to the ASCII byte `ch`, walking whole characters so
// that a trail byte of the same value never matches; npos when there is none.
std::size_t FindLastChar(std::string_view text, char ch, NameEncoding encoding);

// The encoding for a codeset name as the C library or Windows reports it ("UTF-8", "utf8",
// "GBK", "GB2312", "CP936", "936", ...). Anything not UTF-8 is taken as code page 936,
// the system's design code page.
NameEncoding NameEncodingFromCodeset(std::string_view codeset);

// A to Z as a to z; every other byte unchanged, whatever the locale.
inline char FoldAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

}  // namespace kelvane
