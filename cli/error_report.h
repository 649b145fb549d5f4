#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/entry_count.h"
#include "cli/text_escape.h"
#include "core/file_list.h"
#include "core/text_encoding.h"
#include "platform/path_probe.h"

namespace kelvane {

inline constexpr const char* kProgramName = "kelvane-cli";

// "kelvane-cli: MESSAGE", a line on standard error.
void ReportError(std::ostream& err, std::string_view message);

// `text`, a path or an argument a message quotes, as the message shows it: escaped in
// `encoding` as the table escapes names (AppendDisplayText), so that nothing in a name moves
// the cursor, retitles or recolours the terminal, or turns the rest of the line round.
std::string MessageForm(std::string_view text, NameEncoding encoding);

// How this system's paths show their backslashes, in messages and in the table.
Backslash ShownBackslash();

// "kelvane-cli: PATH: MESSAGE", the path in its message form; `encoding` is the path's.
void ReportPathError(std::ostream& err, std::string_view path, NameEncoding encoding,
                     std::string_view message);

// The system's words for `error` (an errno value) in the language of the texts, the one
// wording of it that every message uses (SystemErrorText). 0: the file could not be read,
// no reason known.
std::string ErrorText(int error);

// Reports the entries whose reading failed, or that could not be opened for want of
// resources; false when there was one.
bool ReportCountErrors(const FileList& list, const std::vector<EntryStatus>& statuses,
                       std::ostream& err);

}  // namespace kelvane
