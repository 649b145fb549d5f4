#include "core/text_encoding.h"

#include "core/word_lookup.h"

namespace kelvane {

namespace {

constexpr std::string_view kUtf8Names[] = {"utf-8", "utf8"};
constexpr std::string_view kCp936Names[] = {"cp936"};
constexpr std::string_view kSingleByteNames[] = {"single-byte"};
constexpr NameEncodingRow kNameEncodings[] = {
    {NameEncoding::Utf8, kUtf8Names},
    {NameEncoding::Cp936, kCp936Names},
    {NameEncoding::SingleByte, kSingleByteNames},
};

unsigned char ByteAt(std::string_view text, std::size_t pos) {
    return static_cast<unsigned char>(text[pos]);
}

bool IsContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// Length of the well-formed UTF-8 sequence at text[pos], or 0 when the bytes there form
// none (a stray continuation byte, an overlong form, a surrogate, a code past U+10FFFF or a
// sequence cut short).
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
    const unsigned char lead = ByteAt(text, pos);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : secondMin;
        secondMax = lead == 0xED ? 0x9F : secondMax;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : secondMin;
        secondMax = lead == 0xF4 ? 0x8F : secondMax;
    } else {
        return 0;
    }
    if (text.size() - pos < length) {
        return 0;
    }
    const unsigned char second = ByteAt(text, pos + 1);
    if (second < secondMin || second > secondMax) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(ByteAt(text, pos + i))) {
            return 0;
        }
    }
    return length;
}

bool IsCp936Lead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// A byte below 0x40, 0x7F or 0xFF can never end a pair: so a '.' or a '/' behind a lead byte
// is always a character of its own, and the lead byte before it stands alone.
bool IsCp936Trail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// Folds a codeset name for comparison: ASCII letters in lower case, '-' and '_' dropped.
// False when the name is longer than any name looked for.
template <std::size_t N>
bool FoldCodeset(std::string_view codeset, char (&folded)[N], std::string_view& name) {
    std::size_t kept = 0;
    for (const char ch : codeset) {
        if (ch == '-' || ch == '_') {
            continue;
        }
        if (kept == N) {
            return false;
        }
        folded[kept++] = FoldAsciiLetter(ch);
    }
    name = std::string_view(folded, kept);
    return true;
}

}  // namespace

NameChar NextNameChar(std::string_view name, std::size_t pos, NameEncoding encoding) {
    const unsigned char byte = ByteAt(name, pos);
    switch (encoding) {
        case NameEncoding::Utf8: {
            const std::size_t length = Utf8Length(name, pos);
            return length == 0 ? NameChar{1, false} : NameChar{length, true};
        }
        case NameEncoding::Cp936:
            if (byte < 0x80) {
                return {1, true};
            }
            if (IsCp936Lead(byte) && pos + 1 < name.size() && IsCp936Trail(ByteAt(name, pos + 1))) {
                return {2, true};
            }
            // 0x80, 0xFF, and a lead byte without its trail.
            return {1, false};
        case NameEncoding::SingleByte:
            break;
    }
    return {1, true};
}

std::size_t FindLastChar(std::string_view text, char ch, NameEncoding encoding) {
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size();) {
        // Below 0x80 a byte is a character of its own in every encoding here: most names are
        // such bytes, and every file name of a scan comes here.
        if (ByteAt(text, pos) < 0x80) {
            if (text[pos] == ch) {
                found = pos;
            }
            ++pos;
            continue;
        }
        const std::size_t length = CharLength(text, pos, encoding);
        if (length == 1 && text[pos] == ch) {
            found = pos;
        }
        pos += length;
    }
    return found;
}

ShownForm ShownFormOf(std::string_view name, std::size_t pos, NameChar ch, NameEncoding encoding) {
    if (!ch.m_bValid) {
        return ShownForm::ByteEscapes;
    }
    const unsigned char byte = ByteAt(name, pos);
    if (ch.m_nLength == 1) {
        if (byte == '\\') {
            return ShownForm::Backslash;
        }
        // In a single-byte codeset 0x80..0x9F are the C1 controls, or letters of a code page
        // whose fonts a terminal may lack; an escape keeps them visible either way.
        const bool c1 = encoding == NameEncoding::SingleByte && byte >= 0x80 && byte <= 0x9F;
        return IsControlByte(byte) || c1 ? ShownForm::ByteEscapes : ShownForm::AsIs;
    }
    if (encoding != NameEncoding::Utf8) {
        return ShownForm::AsIs;
    }
    // U+0080..U+009F, the C1 controls, are the two-byte sequences C2 80..C2 9F.
    if (ch.m_nLength == 2 && byte == 0xC2 && ByteAt(name, pos + 1) <= 0x9F) {
        return ShownForm::ByteEscapes;
    }
    if (ch.m_nLength == 3 && byte == 0xE2) {
        const char32_t codePoint = Utf8CodePoint(name, pos, ch.m_nLength);
        const bool separates = codePoint == 0x2028 || codePoint == 0x2029;
        const bool reorders = (codePoint >= 0x202A && codePoint <= 0x202E) ||
                              (codePoint >= 0x2066 && codePoint <= 0x2069);
        if (separates || reorders) {
            return ShownForm::ByteEscapes;
        }
    }
    return ShownForm::AsIs;
}

char32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t codePoint = ByteAt(text, pos) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        codePoint = (codePoint << 6) | (ByteAt(text, pos + i) & 0x3F);
    }
    return codePoint;
}

std::span<const NameEncodingRow> NameEncodingTable() {
    return kNameEncodings;
}

std::optional<NameEncoding> ParseNameEncoding(std::string_view name) {
    const NameEncodingRow* row =
        FindRowByWord(NameEncodingTable(), name, &NameEncodingRow::m_names);
    return row != nullptr ? std::optional(row->m_encoding) : std::nullopt;
}

NameEncoding NameEncodingFromCodeset(std::string_view codeset) {
    char folded[16] = {};
    std::string_view name;
    if (!FoldCodeset(codeset, folded, name)) {
        return NameEncoding::SingleByte;
    }
    // "UTF-8", "utf8", "UTF_8" and Windows' code page 65001 all name the same encoding.
    if (name == "utf8" || name == "65001" || name == "cp65001") {
        return NameEncoding::Utf8;
    }
    // GB18030's two-byte characters are GBK's; its four-byte ones have digits as second and
    // fourth bytes, which are no trail bytes, so they fall apart into bytes that stand alone
    // (shown escaped) and never hide a '.' or a separator.
    constexpr std::string_view kCp936Codesets[] = {"gbk",   "gb2312", "cp936",   "936",
                                                   "ms936", "euccn",  "gb18030", "54936"};
    for (const std::string_view cp936 : kCp936Codesets) {
        if (name == cp936) {
            return NameEncoding::Cp936;
        }
    }
    return NameEncoding::SingleByte;
}

}  // namespace kelvane
