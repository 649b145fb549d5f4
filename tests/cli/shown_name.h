#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text_encoding.h"

namespace kelvane::test {

// Undoes the table's escapes as a reader of the shown characters would: "\\\\" is a
// backslash, "\\xNN" a byte, any other character itself (a code page 936 pair whose trail
// byte is 0x5C stays a pair). The tests and the fuzzer read shown names back with it.
inline std::string ReadShownName(std::string_view shown, NameEncoding encoding) {
    std::string bytes;
    for (std::size_t i = 0; i < shown.size();) {
        const std::size_t length = NextNameChar(shown, i, encoding).m_nLength;
        if (length == 1 && shown.substr(i, 2) == "\\\\") {
            bytes += '\\';
            i += 2;
        } else if (length == 1 && shown.substr(i, 2) == "\\x" && i + 3 < shown.size()) {
            bytes += static_cast<char>(std::stoi(std::string(shown.substr(i + 2, 2)), nullptr, 16));
            i += 4;
        } else {
            bytes.append(shown, i, length);
            i += length;
        }
    }
    return bytes;
}

}  // namespace kelvane::test
