/*
 * Turns a file's raw bytes into the text its caller reads, dropping a byte-order mark and
 * converting UTF-16 to UTF-8 on the way. Start resets the state and stores the bytes already read;
 * the first Read then settles the form, which picks the path for later calls. Plain and UTF-8 text
 * is handed out from m_units first and then read directly from the source, while UTF-16 keeps
 * passing through m_units to be decoded. ReadUnits records the end or an error in flags that are
 * checked before more is asked for.
 */
#include "core/decoding_source.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kelvane {
namespace {

constexpr std::size_t kUtf8MarkSize = 3;
constexpr std::size_t kUtf16MarkSize = 2;

// Code units read from the file at once, unless its first read brought more.
constexpr std::size_t kUnitBlock = std::size_t{64} * 1024;

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighFirst = 0xD800;
constexpr char32_t kLowFirst = 0xDC00;
constexpr char32_t kLowLast = 0xDFFF;

bool IsHigh(char32_t unit) {
    return unit >= kHighFirst && unit < kLowFirst;
}

bool IsLow(char32_t unit) {
    return unit >= kLowFirst && unit <= kLowLast;
}

// The caller must leave room for four bytes and pass no surrogate; neither is checked here. The
// lead byte holds the length and the top bits, each later byte six more: U+20AC gives E2 82 AC.
std::size_t PutUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

// An empty head matches the start of every mark, so it gives Unknown until whole is set, and then
// Bytes. EF alone is Unknown as well, while EF 41 is already Bytes.
TextForm TextFormOf(const char* head, std::size_t size, bool whole) {
    bool begun = false;
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        const std::string_view bytes = mark.m_bytes;
        // Nearly every file is told by its first byte, which begins no mark.
        if (size > 0 && head[0] != bytes[0]) {
            continue;
        }
        const std::size_t n = std::min(size, bytes.size());
        if (std::string_view(head, n) == bytes.substr(0, n)) {
            if (n == bytes.size()) {
                return mark.m_form;
            }
            begun = true;
        }
    }
    return begun && !whole ? TextForm::Unknown : TextForm::Bytes;
}

void DecodingSource::Start(ByteSource& source, std::string_view first) {
    m_pSource = &source;
    m_mode = Mode::Start;
    m_nUnitAt = 0;
    m_nUnitLen = first.size();
    m_nOutAt = 0;
    m_nOutLen = 0;
    m_bEnd = false;
    m_bError = false;
    if (m_units.size() < std::max(kUnitBlock, first.size())) {
        m_units.resize(std::max(kUnitBlock, first.size()));
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!first.empty()) {
        std::memcpy(m_units.data(), first.data(), first.size());
    }
}

std::int64_t DecodingSource::Read(char* buffer, std::size_t size) {
    if (m_mode == Mode::Start) {
        TellForm();
    }
    switch (m_mode) {
        case Mode::Start:
        case Mode::Held:
            return ReadHeld(buffer, size);
        case Mode::Through:
            break;
        case Mode::Decode:
            return ReadDecoded(buffer, size);
    }
    return m_pSource->Read(buffer, size);
}

void DecodingSource::TellForm() {
    TextForm form = TextForm::Unknown;
    // Each round adds bytes or sets a flag, and either flag rules out Unknown, so the loop ends.
    // An error counts as the end here: a file that fails after a lone EF still gives that byte
    // before Read returns -1.
    while ((form = TextFormOf(m_units.data(), m_nUnitLen, m_bEnd || m_bError)) ==
           TextForm::Unknown) {
        ReadUnits();
    }
    switch (form) {
        case TextForm::Utf16Le:
        case TextForm::Utf16Be:
            m_bBigEndian = form == TextForm::Utf16Be;
            m_nUnitAt = kUtf16MarkSize;
            m_mode = Mode::Decode;
            return;
        case TextForm::Utf8Bom:
            m_nUnitAt = kUtf8MarkSize;
            break;
        case TextForm::Unknown:
        case TextForm::Bytes:
            break;
    }
    m_mode = Mode::Held;
}

std::int64_t DecodingSource::ReadHeld(char* buffer, std::size_t size) {
    if (m_nUnitAt < m_nUnitLen) {
        const std::size_t n = std::min(size, m_nUnitLen - m_nUnitAt);
        std::memcpy(buffer, m_units.data() + m_nUnitAt, n);
        m_nUnitAt += n;
        return static_cast<std::int64_t>(n);
    }
    if (m_bError) {
        return -1;
    }
    if (m_bEnd) {
        return 0;
    }
    // The held bytes are used up and neither flag is set, so from now on reads go straight into
    // the caller's buffer without a copy.
    m_mode = Mode::Through;
    return m_pSource->Read(buffer, size);
}

std::int64_t DecodingSource::ReadDecoded(char* buffer, std::size_t size) {
    std::size_t n = TakeOut(buffer, size);
    while (n < size) {
        std::size_t wrote = 0;
        // A character is decoded in place only when its longest form fits; otherwise it goes
        // through m_out. With one byte free, U+20AC gives E2 now and 82 AC at the start of the
        // next call.
        if (size - n >= kMaxUtf8) {
            wrote = DecodeNext(buffer + n);
            n += wrote;
        } else {
            wrote = DecodeNext(m_out);
            m_nOutAt = 0;
            m_nOutLen = wrote;
            n += TakeOut(buffer + n, size - n);
        }
        if (wrote > 0) {
            continue;
        }
        // What is decoded goes out before the file is read again, so that an error behind it
        // cannot take it along.
        if (n > 0 || m_bEnd || m_bError) {
            break;
        }
        ReadUnits();
    }
    if (n > 0) {
        return static_cast<std::int64_t>(n);
    }
    return m_bError ? -1 : 0;
}

// When it returns 0, m_nUnitAt has not moved, so the same units are tried again once ReadUnits has
// added more.
std::size_t DecodingSource::DecodeNext(char* out) {
    const std::size_t available = m_nUnitLen - m_nUnitAt;
    const auto* const p = reinterpret_cast<const unsigned char*>(m_units.data() + m_nUnitAt);
    const auto unitAt = [&](std::size_t at) {
        return m_bBigEndian ? static_cast<char32_t>(p[at] << 8 | p[at + 1])
                            : static_cast<char32_t>(p[at + 1] << 8 | p[at]);
    };
    if (available < 2) {
        if (available == 1 && m_bEnd) {
            m_nUnitAt += 1;  // an odd last byte
            return PutUtf8(kReplacement, out);
        }
        return 0;
    }
    const char32_t unit = unitAt(0);
    char32_t c = unit;
    std::size_t used = 2;
    if (IsHigh(unit)) {
        // Only the next code unit, or the end, tells whether this one has its partner.
        if (available >= 4 && IsLow(unitAt(2))) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((unit - kHighFirst) << 10) + (unitAt(2) - kLowFirst);
            used = 4;
        } else if (available >= 4 || m_bEnd) {
            // Only the lone high unit is used up, and the one behind it is decoded on its own:
            // D800 0041 becomes U+FFFD, then A.
            c = kReplacement;
        } else {
            return 0;
        }
    } else if (IsLow(unit)) {
        c = kReplacement;
    }
    m_nUnitAt += used;
    return PutUtf8(c, out);
}

void DecodingSource::ReadUnits() {
    // What is left is less than a character: it goes to the front, the new units behind it.
    const std::size_t left = m_nUnitLen - m_nUnitAt;
    // The two ranges can overlap, and are the same while TellForm is still gathering a mark, hence
    // memmove.
    std::memmove(m_units.data(), m_units.data() + m_nUnitAt, left);
    m_nUnitAt = 0;
    m_nUnitLen = left;
    // At most three bytes are left over, so room is never 0; a read of size 0 could be taken for
    // the end of the file.
    const std::size_t room = m_units.size() - left;
    const std::int64_t got = m_pSource->Read(m_units.data() + left, room);
    m_bError = got < 0;
    m_bEnd = got == 0;
    if (got > 0) {
        // The min keeps m_nUnitLen inside m_units even if a source reports more than it was asked
        // for.
        m_nUnitLen += std::min(static_cast<std::size_t>(got), room);
    }
}

std::size_t DecodingSource::TakeOut(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, m_nOutLen - m_nOutAt);
    std::memcpy(buffer, m_out + m_nOutAt, n);
    m_nOutAt += n;
    return n;
}

}  // namespace kelvane
