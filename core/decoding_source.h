#pragma once

// The text of a file as the line rules are to read it, whatever form its first bytes name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/byte_source.h"

namespace kelvane {

// How a file stores its text, as its first bytes tell.
enum class TextForm {
    Unknown,  // the bytes so far begin a byte-order mark but do not complete one
    Bytes,    // no mark: the bytes are the text
    Utf8Bom,  // EF BB BF, then the text
    Utf16Le,  // FF FE, then UTF-16 code units, low byte first
    Utf16Be,  // FE FF, then UTF-16 code units, high byte first
};

struct ByteOrderMark {
    std::string_view m_bytes;
    TextForm m_form;
};

inline constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", TextForm::Utf8Bom},
    {"\xFF\xFE", TextForm::Utf16Le},
    {"\xFE\xFF", TextForm::Utf16Be},
};

// The form named by the first `size` bytes of a file; `whole` says that the file holds no more,
// so that the start of a mark is only bytes.
TextForm TextFormOf(const char* head, std::size_t size, bool whole);

// The lowest first byte of a mark: a file whose first byte is below it (any ASCII text) is
// plain bytes, told with one comparison.
inline constexpr unsigned char kLowestMarkLead = [] {
    unsigned char lowest = 0xFF;
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        lowest = std::min(lowest, static_cast<unsigned char>(mark.m_bytes[0]));
    }
    return lowest;
}();

constexpr bool BeginsNoMark(char first) {
    return static_cast<unsigned char>(first) < kLowestMarkLead;
}

// A file's bytes with its byte-order mark taken off: the text the text-mode reader is to see.
//  - A UTF-8 mark at the very start is dropped: a Windows editor puts it there, and it is no
//    part of the first line. A file of only the mark is an empty file.
//  - A file that starts with a UTF-16 one (FF FE little-endian, FE FF big-endian) is decoded
//    to UTF-8 as it is read, so that CR, LF, Ctrl-Z and NUL keep their meaning as characters.
//    A surrogate without its partner and an odd last byte stand for no character; each
//    becomes U+FFFD, as UTF-8 readers show them, so a line holding one is not empty.
//  - Any other file gives its bytes as they are: after its first bytes, the file's own reads.
// A mark anywhere but at the start is text. A read error comes after the text read before it;
// a character whose code units (or whose end) did not all come before the error is lost
// with it.
class DecodingSource final : public ByteSource {
  public:
    // Starts on a file: `source` gives its bytes behind `first`, those already read from its
    // start, which are copied. One DecodingSource serves file after file.
    void Start(ByteSource& source, std::string_view first = {});

    std::int64_t Read(char* buffer, std::size_t size) override;

  private:
    enum class Mode {
        Start,    // the form is not known yet
        Held,     // the file's start, in m_units, is handed out before its own reads
        Through,  // the file's own reads
        Decode,   // UTF-16
    };

    void TellForm();
    std::int64_t ReadHeld(char* buffer, std::size_t size);
    std::int64_t ReadDecoded(char* buffer, std::size_t size);
    // Writes the next character's UTF-8 bytes (at most 4) to `out`; 0 when the code units at
    // hand cannot tell it yet.
    std::size_t DecodeNext(char* out);
    void ReadUnits();
    std::size_t TakeOut(char* buffer, std::size_t size);

    static constexpr std::size_t kMaxUtf8 = 4;

    ByteSource* m_pSource = nullptr;
    // The bytes read and not yet handed out; its size stays from file to file, at most a
    // block.
    std::vector<char> m_units;
    Mode m_mode = Mode::Start;
    bool m_bBigEndian = false;
    // [m_nUnitAt, m_nUnitLen) of m_units are bytes read but not yet handed out: the file's
    // start, or code units not yet decoded.
    std::size_t m_nUnitAt = 0;
    std::size_t m_nUnitLen = 0;
    // [m_nOutAt, m_nOutLen) of m_out are the rest of a character that did not fit the
    // caller's buffer, to hand out before any other.
    char m_out[kMaxUtf8] = {};
    std::size_t m_nOutAt = 0;
    std::size_t m_nOutLen = 0;
    bool m_bEnd = false;    // the file has reported its end; it is not read again
    bool m_bError = false;  // the file has reported a read error; it is not read again
};

}  // namespace kelvane
