#include <windows.h>

#include "platform/system_encoding.h"

namespace kelvane {

NameEncoding SystemNameEncoding() {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        return NameEncoding::Utf8;
    }
    CPINFO info;
    if (GetCPInfo(codePage, &info) && info.MaxCharSize == 1) {
        return NameEncoding::SingleByte;  // 1252 and the other Windows 125x, 874, ...
    }
    // Code page 936 itself; the other double-byte ones (932, 949, 950) get its rule, the
    // nearest the name walk knows.
    return NameEncoding::Cp936;
}

bool SpreadsheetsReadUnmarkedCsvAsAnsi() {
    return true;
}

}  // namespace kelvane
