#include "platform/system_encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>

#include <string_view>
#endif

namespace kelvane {

NameEncoding SystemNameEncoding() {
#ifdef _WIN32
    constexpr unsigned kUtf8CodePage = 65001;
    return GetACP() == kUtf8CodePage ? NameEncoding::Utf8 : NameEncoding::Cp936;
#else
    const std::string_view codeset = nl_langinfo(CODESET);
    // The plain C locale says ASCII, which tells nothing about the bytes above 0x7F; names
    // on such systems are UTF-8 far more often than GBK.
    if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII") {
        return NameEncoding::Utf8;
    }
    return NameEncodingFromCodeset(codeset);
#endif
}

}  // namespace kelvane
