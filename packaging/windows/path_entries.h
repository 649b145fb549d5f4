#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// The user's PATH as the installer edits it: `;`-separated entries, kept exactly as they are
// (order, empty entries, %VARIABLES%) except for the one folder added or taken out. Two
// entries name the same folder when they are equal in any case, with or without trailing
// '\' and surrounding quotes. No length limit: the value is read and written whole.

// `path` with `folder` as its last entry, unless an entry names it already.
std::wstring PathWithFolder(std::wstring_view path, std::wstring_view folder);

// `path` without any entry that names `folder`.
std::wstring PathWithoutFolder(std::wstring_view path, std::wstring_view folder);

}  // namespace kelvane
