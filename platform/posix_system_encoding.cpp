#include <langinfo.h>

#include <string_view>

#include "platform/system_encoding.h"

namespace kelvane {

NameEncoding SystemNameEncoding() {
    const std::string_view codeset = nl_langinfo(CODESET);
    // The plain C locale says ASCII, which tells nothing about the bytes above 0x7F; names
    // on such systems are UTF-8 far more often than GBK.
    if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII") {
        return NameEncoding::Utf8;
    }
    return NameEncodingFromCodeset(codeset);
}

bool SpreadsheetsReadUnmarkedCsvAsAnsi() {
    return false;  // LibreOffice and Gnumeric ask, or take UTF-8
}

}  // namespace kelvane
