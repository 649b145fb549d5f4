// Walks arbitrary names the way the name order, the extension, the separator search and the
// escapes for showing do, and stops where one of them breaks its promise: a character that
// reaches past the name, a code page 936 pair whose second byte is no trail byte, a shown
// name that does not read back to its bytes or holds a control byte (on a terminal of UTF-8 or
// GB18030 as well), a bidi control or line separator shown as it is, an order that is not
// antisymmetric. Byte 0 chooses the encoding (value % 3); the rest is split at its first NUL
// byte into two names.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/terminal_text.h"
#include "cli/text_escape.h"
#include "core/file_list.h"
#include "core/text_encoding.h"
#include "tests/cli/shown_name.h"

namespace {

using kelvane::NameChar;
using kelvane::NameEncoding;

[[noreturn]] void Fail(const char* what, std::string_view name) {
    std::fprintf(stderr, "name walk: %s:", what);
    for (const char ch : name) {
        std::fprintf(stderr, " %02X", static_cast<unsigned>(static_cast<unsigned char>(ch)));
    }
    std::fputc('\n', stderr);
    std::abort();
}

bool IsTrail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

void CheckWalk(std::string_view name, NameEncoding encoding) {
    for (std::size_t pos = 0; pos < name.size();) {
        const NameChar ch = kelvane::NextNameChar(name, pos, encoding);
        if (ch.m_nLength == 0 || ch.m_nLength > 4 || ch.m_nLength > name.size() - pos) {
            Fail("a character reaches past the name", name);
        }
        const auto lead = static_cast<unsigned char>(name[pos]);
        if (encoding == NameEncoding::Cp936 && ch.m_nLength == 2 &&
            !(lead >= 0x81 && lead <= 0xFE && IsTrail(static_cast<unsigned char>(name[pos + 1])))) {
            Fail("a pair without a lead and a trail byte", name);
        }
        if (encoding != NameEncoding::Utf8 && ch.m_nLength > 2) {
            Fail("a character longer than a pair", name);
        }
        if (!ch.m_bValid && ch.m_nLength != 1) {
            Fail("an invalid character longer than a byte", name);
        }
        pos += ch.m_nLength;
    }
}

void CheckNoControlByte(std::string_view shown, std::string_view name) {
    for (const char ch : shown) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) {
            Fail("a control byte is shown", name);
        }
    }
}

// Text meant for a UTF-8 reader holds no C1 control, bidi embedding, override or isolate,
// and no line or paragraph separator.
void CheckNoActiveCodePoint(std::string_view shown, std::string_view name) {
    for (std::size_t pos = 0; pos < shown.size();) {
        const NameChar ch = kelvane::NextNameChar(shown, pos, NameEncoding::Utf8);
        if (ch.m_bValid && ch.m_nLength > 1) {
            const char32_t c = kelvane::Utf8CodePoint(shown, pos, ch.m_nLength);
            if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
                (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
                Fail("a C1 control, bidi control or separator is shown", name);
            }
        }
        pos += ch.m_nLength;
    }
}

void CheckOnTerminals(std::string_view name, NameEncoding encoding) {
    static kelvane::TerminalText utf8Terminal("UTF-8");
    static kelvane::TerminalText gbTerminal("GB18030");
    std::string shown;
    utf8Terminal.Append(shown, name, encoding);
    CheckNoControlByte(shown, name);
    if (encoding != NameEncoding::SingleByte) {
        // Single-byte names are taken to be in the terminal's codeset already.
        CheckNoActiveCodePoint(shown, name);
    }
    shown.clear();
    gbTerminal.Append(shown, name, encoding);
    CheckNoControlByte(shown, name);
}

void CheckShown(std::string_view name, NameEncoding encoding) {
    std::string shown;
    kelvane::AppendDisplayText(shown, name, encoding);
    CheckNoControlByte(shown, name);
    if (encoding == NameEncoding::Utf8) {
        CheckNoActiveCodePoint(shown, name);
    }
    CheckOnTerminals(name, encoding);
    if (kelvane::test::ReadShownName(shown, encoding) != name) {
        Fail("the shown name does not read back", name);
    }
    // As a Windows path shows, its separators once.
    std::string path;
    kelvane::AppendDisplayText(path, name, encoding, kelvane::Backslash::Separator);
    CheckNoControlByte(path, name);
    if (encoding == NameEncoding::Utf8) {
        CheckNoActiveCodePoint(path, name);
    }
    std::string json;
    if (kelvane::AppendJsonSafeText(json, name)) {
        for (std::size_t i = 0; i < json.size();) {
            const NameChar ch = kelvane::NextNameChar(json, i, NameEncoding::Utf8);
            if (!ch.m_bValid) {
                Fail("escaped JSON text is no UTF-8", name);
            }
            i += ch.m_nLength;
        }
        if (kelvane::test::ReadShownName(json, NameEncoding::Utf8) != name) {
            Fail("the JSON text does not read back", name);
        }
    } else if (json != name) {
        Fail("valid UTF-8 was changed for JSON", name);
    }
}

void CheckLastDot(std::string_view name, NameEncoding encoding) {
    const std::size_t dot = kelvane::FindLastChar(name, '.', encoding);
    std::size_t expected = std::string_view::npos;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t length = kelvane::NextNameChar(name, pos, encoding).m_nLength;
        if (length == 1 && name[pos] == '.') {
            expected = pos;
        }
        pos += length;
    }
    if (dot != expected) {
        Fail("the last dot is not the last dot character", name);
    }
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    constexpr NameEncoding kEncodings[] = {NameEncoding::Utf8, NameEncoding::Cp936,
                                           NameEncoding::SingleByte};
    const NameEncoding encoding = kEncodings[data[0] % 3];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = rest.find('\0');
    const std::string_view a = rest.substr(0, split);
    const std::string_view b = split == std::string_view::npos ? "" : rest.substr(split + 1);
    for (const std::string_view name : {a, b}) {
        CheckWalk(name, encoding);
        CheckShown(name, encoding);
        CheckLastDot(name, encoding);
    }
    if (Sign(kelvane::CompareFileNames(a, b, encoding)) !=
        -Sign(kelvane::CompareFileNames(b, a, encoding))) {
        Fail("the order is not antisymmetric", rest);
    }
    if (kelvane::CompareFileNames(a, a, encoding) != 0) {
        Fail("a name differs from itself", a);
    }
    return 0;
}
