#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kelvane {

// Converts text between two codesets through the system's converter.
class CodesetConverter {
  public:
    virtual ~CodesetConverter() = default;

    // Appends `text` in the target codeset and returns true; returns false, appending
    // nothing, when some of it is not valid in the source or has no form in the target.
    virtual bool Convert(std::string_view text, std::string& out) = 0;
};

// A converter from `from` to `to` (codeset names as iconv knows them: "UTF-8", "CP936",
// "GB18030", "ISO-8859-1"); nullptr when the system has none. On Windows the names map to
// code pages and the conversion goes through UTF-16.
std::unique_ptr<CodesetConverter> OpenCodesetConverter(const std::string& from,
                                                       const std::string& to);

}  // namespace kelvane
