#pragma once

#include <cstddef>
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

// As LongPathForm, for a path whose bytes from `listedFrom` on are names the system listed
// (a folder scan's, git's), joined by separators: only the part before them, which the user
// gave, goes through the system's normalisation. The names are joined as they are, so that
// "aux.c", "COM1.h" or a folder "v1." is that file or folder, not a device or "v1"; a '/'
// among them is a separator. listedFrom 0 (or past the end) normalises all of it.
std::wstring LongPathForm(std::string_view utf8Path, std::size_t listedFrom);

// Appends `names` (UTF-8, '\' or '/' between them) to `form`, a folder's LongPathForm, as
// they are, with one '\' between.
void AppendListedNames(std::wstring& form, std::string_view names);

// Whether `text` is UTF-8 as paths are kept here: well-formed, lone surrogates allowed.
bool IsUtf8Form(std::string_view text);

// The name in the ANSI code page `codePage`, as the system's narrow calls would see it: a
// character the code page lacks becomes '?'.
std::string CodePageFromWide(std::wstring_view wide, unsigned codePage);

// The code page bytes `text` stand for, as UTF-8; a byte sequence the code page does not
// define becomes U+FFFD.
std::string Utf8FromCodePage(std::string_view text, unsigned codePage);

}  // namespace kelvane
