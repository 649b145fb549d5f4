#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "cli/text_escape.h"
#include "core/text_encoding.h"
#include "platform/codeset_converter.h"

namespace kelvane {

// Text for a terminal in its own codeset: names of any name encoding and the program's UTF-8
// texts alike end up in the one codeset the terminal shows, so that neither is garbled.
class TerminalText {
  public:
    explicit TerminalText(const std::string& codeset);

    // As AppendDisplayText, and each character that passes is converted from `encoding` to
    // the terminal's codeset; a character with no form there is shown as `\xNN` of its
    // bytes. Characters of a single-byte name encoding are taken to be in the terminal's
    // codeset already. Widths are the Unicode widths of the characters.
    std::size_t Append(std::string& out, std::string_view text, NameEncoding encoding,
                       Backslash backslash = Backslash::Doubled);

    // `utf8`, a text already made safe to show (the program's own words, with what they
    // quote in its Append form for a UTF-8 terminal), converted to the terminal's codeset
    // and nothing escaped again: a character with no form there shows as `\xNN` of its
    // bytes, and so does a byte that is not UTF-8, unless the terminal is single-byte, where
    // it is taken as a character of its codeset (what Append leaves of a single-byte name).
    // Characters go in while they fit in `columns`; the result is the columns they take.
    std::size_t AppendConverted(std::string& out, std::string_view utf8,
                                std::size_t columns = static_cast<std::size_t>(-1));

  private:
    bool m_bUtf8;                                  // the terminal is UTF-8
    bool m_bSingleByte;                            // its codeset has a character a byte
    std::unique_ptr<CodesetConverter> m_fromUtf8;  // to the terminal's codeset
    std::unique_ptr<CodesetConverter> m_cp936ToUtf8;
};

}  // namespace kelvane
