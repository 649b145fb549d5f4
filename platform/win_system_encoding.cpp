#include <windows.h>

#include "platform/system_encoding.h"

namespace kelvane {

NameEncoding SystemNameEncoding() {
    return GetACP() == CP_UTF8 ? NameEncoding::Utf8 : NameEncoding::Cp936;
}

}  // namespace kelvane
