#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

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
    std::size_t Append(std::string& out, std::string_view text, NameEncoding encoding);

  private:
    bool m_bUtf8;                                  // the terminal is UTF-8
    std::unique_ptr<CodesetConverter> m_fromUtf8;  // to the terminal's codeset
    std::unique_ptr<CodesetConverter> m_cp936ToUtf8;
};

}  // namespace kelvane
