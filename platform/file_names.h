#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/found_files.h"
#include "core/text_encoding.h"

namespace kelvane {

// Paths open files; list names order them and are shown. On POSIX both are the file
// system's bytes, untouched. On Windows, where the system's names are UTF-16, a path is
// kept as UTF-8, which loses nothing, and a list name is the name in the ANSI code page
// the list's encoding stands for (936 for Cp936, the system's own for SingleByte), as the
// system's narrow calls would give it: a character the code page lacks becomes '?'. Such a
// file still opens by its path.

// The encoding of the bytes of paths (and of the enumerator's names) for a list whose
// names are in `listEncoding`.
NameEncoding PathEncoding(NameEncoding listEncoding);

// The separator between the folders of a path, as the system writes it.
char PathSeparator();

// Turns the names of entries just found, taken from their paths, into list names.
void ToListNames(FoundFiles& found, NameEncoding listEncoding);

// The list as reports show it: `list` itself where list names are the paths' own bytes
// (POSIX), else `scratch`, made the list in its order with every name taken from its path
// again, so that a name shows whole where the list's code page lacks some of its characters.
// The counter's output and the desktop program's export both come from it.
const FileList& ListWithPathNames(const FileList& list, FileList& scratch);

// An entry of a list of paths (--files-from) as a path. On POSIX the list's bytes are the
// path. On Windows an entry that is not UTF-8 (WTF-8 included) is taken as the ANSI code
// page's: `dir /b > list` and the system's editors write lists so.
std::string PathFromList(std::string entry);

}  // namespace kelvane
