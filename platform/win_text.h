#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// Paths and names travel through the program as UTF-8 and reach the system as UTF-16. The
// round trip is lossless: a lone surrogate, which Windows allows in a name, is carried as
// the three bytes UTF-8 would give its value (the "WTF-8" form), so every name the system
// lists opens again. A byte that is not UTF-8 at all becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The form of `path` the wide file calls take at any length: made absolute and given the
// \\?\ prefix (\\?\UNC\ for a share). A path already in that form, or in the device
// namespace (\\.\...), is kept as it is. Empty when the system cannot make it absolute.
std::wstring LongPathForm(std::string_view utf8Path);

// The name in the ANSI code page `codePage`, as the system's narrow calls would see it: a
// character the code page lacks becomes '?'.
std::string CodePageFromWide(std::wstring_view wide, unsigned codePage);

// The code page bytes `text` stand for, as UTF-8; a byte sequence the code page does not
// define becomes U+FFFD.
std::string Utf8FromCodePage(std::string_view text, unsigned codePage);

}  // namespace kelvane
