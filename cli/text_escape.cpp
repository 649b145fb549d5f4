#include "cli/text_escape.h"

#include <cstdint>

namespace kelvane {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendByteEscape(std::string& out, unsigned char byte) {
    out += '\\';
    out += 'x';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Length of the well-formed UTF-8 sequence at text[pos], with its code point; 0 when the
// byte there starts none. Which sequences are well-formed is the name walk's own rule.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    const std::size_t length = CharLength(text, pos, NameEncoding::Utf8);
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1 && lead >= 0x80) {
        return 0;
    }
    codePoint = lead & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    return length;
}

bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

// East Asian wide and full-width ranges, enough for the scripts file names use.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsCp936Trail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

std::size_t AppendDisplayUtf8(std::string& out, std::string_view text) {
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(text, pos, codePoint);
        if (length == 0 || IsControl(codePoint)) {
            const std::size_t escaped = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < escaped; ++i) {
                AppendByteEscape(out, static_cast<unsigned char>(text[pos + i]));
            }
            width += 4 * escaped;
            pos += escaped;
            continue;
        }
        out.append(text, pos, length);
        width += IsWide(codePoint) ? 2 : 1;
        pos += length;
    }
    return width;
}

// A double-byte character of code page 936 shows two columns wide.
std::size_t AppendDisplayCp936(std::string& out, std::string_view text) {
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x81 && byte <= 0xFE && pos + 1 < text.size() &&
            IsCp936Trail(static_cast<unsigned char>(text[pos + 1]))) {
            out.append(text, pos, 2);
            width += 2;
            pos += 2;
        } else if (byte >= 0x80 || IsControl(byte)) {
            AppendByteEscape(out, byte);
            width += 4;
            ++pos;
        } else {
            out += static_cast<char>(byte);
            ++width;
            ++pos;
        }
    }
    return width;
}

}  // namespace

std::size_t AppendDisplayText(std::string& out, std::string_view text, NameEncoding encoding) {
    return encoding == NameEncoding::Utf8 ? AppendDisplayUtf8(out, text)
                                          : AppendDisplayCp936(out, text);
}

bool AppendJsonSafeText(std::string& out, std::string_view text) {
    char32_t codePoint = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = DecodeUtf8(text, pos, codePoint);
        if (length == 0) {
            break;
        }
        pos += length;
    }
    if (pos == text.size()) {
        out.append(text);
        return false;
    }

    for (pos = 0; pos < text.size();) {
        const std::size_t length = DecodeUtf8(text, pos, codePoint);
        if (length == 0) {
            AppendByteEscape(out, static_cast<unsigned char>(text[pos]));
            ++pos;
        } else {
            if (codePoint == '\\') {
                out += '\\';
            }
            out.append(text, pos, length);
            pos += length;
        }
    }
    return true;
}

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char ch : field) {
        if (ch == '"') {
            out += '"';
        }
        out += ch;
    }
    out += '"';
}

}  // namespace kelvane
