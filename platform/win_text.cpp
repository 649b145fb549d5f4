#include "platform/win_text.h"

#include <windows.h>

#include <cstdint>

namespace kelvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogate values take the three-byte branch like their neighbours: 0xD800 becomes ED A0 80,
// which DecodeAt reads back. An ordinary case is U+20AC, which becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Relies on DecodeAt giving nothing above 0x10FFFF. U+1F600 less 0x10000 is 0xF600, whose top ten
// bits make D83D and low ten DE00.
void AppendUtf16(std::wstring& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<wchar_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    }
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the sequence at text[pos], surrogate values included (they stand for lone
// surrogates); `length` gets its size, 1 for a byte that starts no sequence.
char32_t DecodeAt(std::string_view text, std::size_t pos, std::size_t& length) {
    // Read as unsigned, because a signed char would make bytes from 0x80 up negative and fail the
    // range tests.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    // Stays 1 on every failure, so callers step over one byte and try again at the next: a text
    // ending in E2 82 gives two replacements.
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t need = 0;
    char32_t cp = 0;
    char32_t least = 0;
    // C0 and C1 are left out, as they could only spell values below 0x80 in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        return kReplacement;
    }
    if (text.size() - pos <= need) {
        return kReplacement;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        if (!IsContinuation(byte(i))) {
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Turns away values spelt longer than needed, such as E0 80 80 for 0, and those past the end
    // of Unicode, such as F4 90 80 80 for 0x110000.
    if (cp < least || cp > 0x10FFFF) {
        return kReplacement;
    }
    length = need + 1;
    return cp;
}

// substr stops at the end of the text, so one shorter than the prefix simply compares unequal.
bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Never fails: each broken byte becomes one U+FFFD. The reserve is enough, since no sequence
// yields more UTF-16 units than it has bytes.
std::wstring WideFromUtf8(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t length = 1;
        AppendUtf16(wide, DecodeAt(utf8, pos, length));
        pos += length;
    }
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<char32_t>(wide[i]);
        // A high surrogate joins only with a low one right after it: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. One at the very end has no partner and falls through.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
            const auto next = static_cast<char32_t>(wide[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(utf8, unit);  // a lone surrogate keeps its value
    }
    return utf8;
}

std::wstring LongPathForm(std::string_view utf8Path) {
    std::wstring path = WideFromUtf8(utf8Path);
    if (path.empty() || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) {
        return path;
    }
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // On success the count leaves out the NUL and is below size; a larger one means the path
    // outgrew the buffer, as when the current folder changed between the calls.
    if (got == 0 || got >= size) {
        return {};
    }
    full.resize(got);
    if (StartsWith(full, L"\\\\.\\") || StartsWith(full, L"\\\\?\\")) {
        return full;  // a device name such as NUL or CON, wherever it was written
    }
    // Must come after the device test, as those forms also begin with two backslashes.
    // "\\srv\share" becomes "\\?\UNC\srv\share".
    if (StartsWith(full, L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

// Only the part before listedFrom is normalised. The names after it are kept exactly, since
// GetFullPathNameW would strip a trailing dot or space and lead to another file.
std::wstring LongPathForm(std::string_view utf8Path, std::size_t listedFrom) {
    if (listedFrom == 0 || listedFrom >= utf8Path.size()) {
        return LongPathForm(utf8Path);
    }
    std::wstring path = LongPathForm(utf8Path.substr(0, listedFrom));
    if (!path.empty()) {
        AppendListedNames(path, utf8Path.substr(listedFrom));
    }
    return path;
}

// The names should not begin with a separator: one is added here if needed, and a doubled
// backslash is not folded under \\?\.
void AppendListedNames(std::wstring& form, std::string_view names) {
    if (form.empty() || form.back() != L'\\') {
        form += L'\\';
    }
    const std::size_t namesAt = form.size();
    for (std::size_t pos = 0; pos < names.size();) {
        std::size_t length = 1;
        AppendUtf16(form, DecodeAt(names, pos, length));
        pos += length;
    }
    for (std::size_t i = namesAt; i < form.size(); ++i) {
        if (form[i] == L'/') {
            form[i] = L'\\';  // git lists with '/'; no Windows name holds one
        }
    }
}

// A real U+FFFD in the text has length 3 and passes, as do encoded surrogates and an empty text.
bool IsUtf8Form(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = 1;
        // Only a byte that starts no sequence decodes as the replacement at length 1.
        if (DecodeAt(text, pos, length) == kReplacement && length == 1) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string CodePageFromWide(std::wstring_view wide, unsigned codePage) {
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    // UTF-8 takes no default character; every other code page gets '?' for what it lacks.
    const bool utf8 = codePage == CP_UTF8;
    // Without this flag, a character the code page lacks could turn into a lookalike instead of
    // '?'.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    const int size =
        WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, fallback, nullptr);
    // When the conversion fails, the text keeps its length as one '?' per UTF-16 unit.
    if (size <= 0) {
        return std::string(wide.size(), '?');
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), length, out.data(), size, fallback, nullptr);
    return out;
}

std::string Utf8FromCodePage(std::string_view text, unsigned codePage) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    // A code page the system cannot convert from gives one U+FFFD per byte, so three bytes of text
    // become nine of UTF-8.
    if (size <= 0) {
        return Utf8FromWide(std::wstring(text.size(), static_cast<wchar_t>(kReplacement)));
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), size);
    return Utf8FromWide(wide);
}

}  // namespace kelvane
