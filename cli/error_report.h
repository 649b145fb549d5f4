#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/entry_count.h"
#include "cli/terminal_text.h"
#include "cli/text_escape.h"
#include "core/file_list.h"
#include "core/text_encoding.h"
#include "platform/path_probe.h"

namespace kelvane {

inline constexpr const char* kProgramName = "kelvane-cli";

// Standard error as a terminal of `codeset` shows it, for as long as it lives: the messages
// written to `err` (WriteMessage) come in that codeset, what they quote shown as the table
// shows names there, so that on a GBK terminal they read beside the system's own texts.
// Without one, messages keep their bytes: the texts UTF-8, what they quote escaped in its
// own encoding, as the table goes to a pipe.
class MessageTerminal {
  public:
    MessageTerminal(std::ostream& err, const std::string& codeset);
    MessageTerminal(const MessageTerminal&) = delete;
    MessageTerminal& operator=(const MessageTerminal&) = delete;
    ~MessageTerminal();

    // The one that lives for `err`; nullptr when there is none.
    static MessageTerminal* Of(std::ostream& err);

    const std::string& Codeset() const { return m_strCodeset; }

    // Quoted text in its form for a UTF-8 terminal: what a message is made of before
    // Terminal() converts it whole.
    TerminalText& Utf8Form() { return m_utf8Form; }
    TerminalText& Terminal() { return m_terminal; }

  private:
    static int Slot();  // of the stream's pointers, the one that points here

    std::ostream& m_err;
    std::string m_strCodeset;
    TerminalText m_utf8Form;
    TerminalText m_terminal;
};

// Writes `text`, UTF-8 made of the program's texts and MessageForm's, to `err`: as it is, or
// converted for the MessageTerminal that lives for it.
void WriteMessage(std::ostream& err, std::string_view text);

// "kelvane-cli: MESSAGE", a line on standard error.
void ReportError(std::ostream& err, std::string_view message);

// `text`, a path or an argument a message to `err` quotes, as the message shows it: escaped
// in `encoding` as the table escapes names (AppendDisplayText), so that nothing in a name
// moves the cursor, retitles or recolours the terminal, or turns the rest of the line round;
// for a MessageTerminal converted to UTF-8 too, as the table converts names.
std::string MessageForm(std::string_view text, NameEncoding encoding, std::ostream& err);

// How this system's paths show their backslashes, in messages and in the table.
Backslash ShownBackslash();

// "kelvane-cli: PATH: MESSAGE", the path in its message form; `encoding` is the path's.
void ReportPathError(std::ostream& err, std::string_view path, NameEncoding encoding,
                     std::string_view message);

// The system's words for `error` (an errno value) in the language of the texts, the one
// wording of it that every message uses (SystemErrorText). 0: the file could not be read,
// no reason known.
std::string ErrorText(int error);

// Whether all that went to `out` since errno was last cleared reached it; when not, says so
// on `err`, with the system's reason where one is known.
bool CheckWritten(std::ostream& out, std::ostream& err);

// Reports the entries whose reading failed, or that could not be opened for want of
// resources; false when there was one.
bool ReportCountErrors(const FileList& list, const std::vector<EntryStatus>& statuses,
                       std::ostream& err);

}  // namespace kelvane
