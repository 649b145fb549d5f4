#include <windows.h>

#include "platform/file_names.h"
#include "platform/win_text.h"

namespace kelvane {
namespace {

constexpr unsigned kGbk = 936;
constexpr unsigned kWesternEurope = 1252;

unsigned CodePageOf(NameEncoding encoding) {
    switch (encoding) {
        case NameEncoding::Utf8:
            return CP_UTF8;
        case NameEncoding::Cp936:
            return kGbk;
        case NameEncoding::SingleByte:
            break;
    }
    // The system's own when it is a single-byte one; chosen by --encoding on a system of
    // another kind, the most common of them.
    const UINT system = GetACP();
    CPINFO info;
    return GetCPInfo(system, &info) && info.MaxCharSize == 1 ? system : kWesternEurope;
}

}  // namespace

NameEncoding PathEncoding(NameEncoding) {
    return NameEncoding::Utf8;
}

char PathSeparator() {
    return '\\';
}

void ToListNames(FoundFiles& found, NameEncoding listEncoding) {
    if (listEncoding == NameEncoding::Utf8) {
        return;
    }
    const unsigned codePage = CodePageOf(listEncoding);
    for (FileRef& file : found) {
        const std::string name = CodePageFromWide(WideFromUtf8(file.Name()), codePage);
        // Most names are the same in both; only the others need bytes of their own.
        if (name != file.Name()) {
            found.Rename(file, name);
        }
    }
}

std::string PathFromList(std::string entry) {
    if (IsUtf8Form(entry)) {
        return entry;
    }
    return Utf8FromCodePage(entry, GetACP());
}

}  // namespace kelvane
