#include "core/text_encoding.h"

namespace kelvane {

namespace {

unsigned char ByteAt(std::string_view text, std::size_t pos) {
    return static_cast<unsigned char>(text[pos]);
}

bool IsContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// Length of the well-formed UTF-8 sequence at text[pos], or 1 when the bytes there form
// none (a stray continuation byte, an overlong form, a surrogate, a code past U+10FFFF or a
// sequence cut short all stand alone, byte by byte).
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
    const unsigned char lead = ByteAt(text, pos);
    std::size_t length = 1;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            secondMin = 0xA0;
        } else if (lead == 0xED) {
            secondMax = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            secondMin = 0x90;
        } else if (lead == 0xF4) {
            secondMax = 0x8F;
        }
    } else {
        return 1;
    }
    if (text.size() - pos < length) {
        return 1;
    }
    const unsigned char second = ByteAt(text, pos + 1);
    if (second < secondMin || second > secondMax) {
        return 1;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(ByteAt(text, pos + i))) {
            return 1;
        }
    }
    return length;
}

}  // namespace

std::size_t CharLength(std::string_view text, std::size_t pos, NameEncoding encoding) {
    if (encoding == NameEncoding::Utf8) {
        return Utf8Length(text, pos);
    }
    const unsigned char lead = ByteAt(text, pos);
    // A lead byte with nothing behind it stands alone rather than reach past the end.
    return (lead >= 0x81 && lead <= 0xFE && pos + 1 < text.size()) ? 2 : 1;
}

std::size_t FindLastChar(std::string_view text, char ch, NameEncoding encoding) {
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharLength(text, pos, encoding);
        if (length == 1 && text[pos] == ch) {
            found = pos;
        }
        pos += length;
    }
    return found;
}

NameEncoding NameEncodingFromCodeset(std::string_view codeset) {
    // "UTF-8", "utf8", "UTF_8" and Windows' code page 65001 all name the same encoding.
    std::string_view::size_type kept = 0;
    char folded[16] = {};
    for (char ch : codeset) {
        if (ch == '-' || ch == '_') {
            continue;
        }
        if (kept == sizeof folded) {
            return NameEncoding::Cp936;
        }
        folded[kept++] = FoldAsciiLetter(ch);
    }
    const std::string_view name(folded, kept);
    if (name == "utf8" || name == "65001" || name == "cp65001") {
        return NameEncoding::Utf8;
    }
    return NameEncoding::Cp936;
}

}  // namespace kelvane
