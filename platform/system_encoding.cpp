#include "platform/system_encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#endif

namespace kelvane {

NameEncoding SystemNameEncoding() {
#ifdef _WIN32
    constexpr unsigned kUtf8CodePage = 65001;
    return GetACP() == kUtf8CodePage ? NameEncoding::Utf8 : NameEncoding::Cp936;
#else
    const char* codeset = nl_langinfo(CODESET);
    return NameEncodingFromCodeset(codeset != nullptr ? codeset : "");
#endif
}

}  // namespace kelvane
