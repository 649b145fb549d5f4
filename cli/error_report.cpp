/*
 * Builds the program's messages and writes them to an error stream in the form its reader can
 * show. A MessageTerminal registers itself in a pointer slot of the stream, and the functions here
 * look it up there, so callers pass only the stream. Quoted text goes through MessageForm first,
 * then the whole line through WriteMessage, which converts it once to the terminal's codeset.
 */
#include "cli/error_report.h"

#include <cerrno>
#include <ostream>
#include <string>

#include "cli/messages.h"
#include "cli/text_escape.h"
#include "platform/file_names.h"
#include "platform/message_catalog.h"

namespace kelvane {

// Where the backslash is no separator, it is an ordinary character of a name and is shown doubled.
Backslash ShownBackslash() {
    return PathSeparator() == '\\' ? Backslash::Separator : Backslash::Doubled;
}

MessageTerminal::MessageTerminal(std::ostream& err, const std::string& codeset)
    : m_err(err), m_strCodeset(codeset), m_utf8Form("UTF-8"), m_terminal(codeset) {
    // The stream holds one such pointer, so only one MessageTerminal at a time may live for it,
    // and the stream must outlive it, as the destructor clears the slot.
    m_err.pword(Slot()) = this;
}

MessageTerminal::~MessageTerminal() {
    m_err.pword(Slot()) = nullptr;
}

MessageTerminal* MessageTerminal::Of(std::ostream& err) {
    return static_cast<MessageTerminal*>(err.pword(Slot()));
}

int MessageTerminal::Slot() {
    // xalloc gives a new index at each call; the static keeps one for storing and looking up
    // alike.
    static const int slot = std::ios_base::xalloc();
    return slot;
}

void WriteMessage(std::ostream& err, std::string_view text) {
    MessageTerminal* terminal = MessageTerminal::Of(err);
    if (terminal == nullptr) {
        err << text;
        return;
    }
    std::string shown;
    terminal->Terminal().AppendConverted(shown, text);
    err << shown;
}

void ReportError(std::ostream& err, std::string_view message) {
    if (MessageTerminal::Of(err) == nullptr) {
        // Allocates nothing: it also says that memory ran out.
        err << kProgramName << ": " << message << '\n';
        return;
    }
    std::string line = kProgramName;
    line.append(": ").append(message) += '\n';
    WriteMessage(err, line);
}

std::string MessageForm(std::string_view text, NameEncoding encoding, std::ostream& err) {
    std::string shown;
    if (MessageTerminal* terminal = MessageTerminal::Of(err)) {
        // Still UTF-8, not the terminal's codeset: WriteMessage converts the finished line, and
        // text converted here already would be converted twice.
        terminal->Utf8Form().Append(shown, text, encoding, ShownBackslash());
    } else {
        AppendDisplayText(shown, text, encoding, ShownBackslash());
    }
    return shown;
}

void ReportPathError(std::ostream& err, std::string_view path, NameEncoding encoding,
                     std::string_view message) {
    std::string line = kProgramName;
    line.append(": ").append(MessageForm(path, encoding, err)).append(": ").append(message) += '\n';
    WriteMessage(err, line);
}

std::string ErrorText(int error) {
    if (error == 0) {
        return Translate("无法读取");
    }
    return SystemErrorText(error);
}

bool ReportCountErrors(const FileList& list, const std::vector<EntryStatus>& statuses,
                       std::ostream& err) {
    bool allRead = true;
    const NameEncoding encoding = PathEncoding(list.GetEncoding());
    // statuses[i] belongs to the list's entry i, so the list must keep its order between counting
    // and this.
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const CountStatus status = statuses[i].m_status;
        const FileEntry& entry = list.GetAt(static_cast<std::int64_t>(i));
        std::string why;
        if (status == CountStatus::ReadError) {
            why = "Read file error";
        } else if (status == CountStatus::NoResources ||
                   (status == CountStatus::NotCounted && statuses[i].m_nError != 0)) {
            // Not counted for a reason: its 0, 0, 0 would pass for an empty file.
            why = ErrorText(statuses[i].m_nError);
        } else if (status == CountStatus::NotCounted && entry.m_bNamed) {
            why = Translate("不是普通文件，未读取");
        } else {
            // Also passes over a found entry that is NotCounted with error 0; it leaves the result
            // true.
            continue;
        }
        ReportPathError(err, entry.Path(), encoding, why);
        allRead = false;
    }
    return allRead;
}

bool CheckWritten(std::ostream& out, std::ostream& err) {
    // Buffered output may fail only when flushed, so the stream's state is tested after this.
    out.flush();
    if (out) {
        return true;
    }
    // Taken before Translate and the string work, which may change errno.
    const int error = errno;
    std::string message = Translate("写标准输出出错");
    if (error != 0) {
        message += ": ";
        message += ErrorText(error);
    }
    ReportError(err, message);
    return false;
}

}  // namespace kelvane
