#pragma once

// The text of a file as the line rules are to read it, whatever form its first bytes name.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/line_counter.h"

namespace kelvane {

// How a file stores its text, as its first bytes tell.
enum class TextForm {
    Unknown,  // the bytes so far begin a byte-order mark but do not complete one
    Bytes,    // no mark: the bytes are the text
    Utf8Bom,  // EF BB BF, then the text
    Utf16Le,  // FF FE, then UTF-16 code units, low byte first
    Utf16Be,  // FE FF, then UTF-16 code units, high byte first
};

// The form named by the first `size` bytes of a file; `whole` says that the file holds no more,
// so that the start of a mark is only bytes.
TextForm TextFormOf(const char* head, std::size_t size, bool whole);

// A file's bytes with its byte-order mark taken off: the text the text-mode reader is to see.
//  - A UTF-8 mark at the very start is dropped: a Windows editor puts it there, and it is no
//    part of the first line. A file of only the mark is an empty file.
//  - A file that starts with a UTF-16 mark is decoded to UTF-8 as it is read, so that CR, LF,
//    Ctrl-Z and NUL keep their meaning as characters. A surrogate without its partner and an
//    odd last byte stand for no character; each becomes U+FFFD, as UTF-8 readers show them,
//    so a line holding one is not empty.
//  - Any other file passes through untouched: each Read is one Read of the file, into the
//    caller's buffer.
// A mark anywhere but at the start is text. A read error comes after the text read before it;
// a character whose code units (or whose end) did not all come before the error is lost
// with it.
class DecodingSource final : public ByteSource {
  public:
    // `units` keeps a UTF-16 file's code units between reads; its size stays from file to
    // file, at most a block.
    DecodingSource(ByteSource& source, std::vector<char>& units)
        : m_source(source), m_units(units) {}

    std::int64_t Read(char* buffer, std::size_t size) override {
        if (m_mode == Mode::Through) {
            return m_source.Read(buffer, size);
        }
        return ReadSlowly(buffer, size);
    }

  private:
    enum class Mode {
        Start,    // nothing read yet
        Through,  // the file's own reads, nothing held
        Held,     // bytes of the file's start in m_out, or its end or error, before Through
        Decode,   // UTF-16
    };

    std::int64_t ReadSlowly(char* buffer, std::size_t size);
    std::int64_t ReadStart(char* buffer, std::size_t size);
    std::int64_t ReadHeld(char* buffer, std::size_t size);
    std::int64_t ReadDecoded(char* buffer, std::size_t size);
    // Writes the next character's UTF-8 bytes (at most 4) to `out`; 0 when the code units at
    // hand cannot tell it yet.
    std::size_t DecodeNext(char* out);
    void ReadUnits();
    std::size_t TakeOut(char* buffer, std::size_t size);
    void Note(std::int64_t got);

    static constexpr std::size_t kMaxUtf8 = 4;

    ByteSource& m_source;
    std::vector<char>& m_units;
    Mode m_mode = Mode::Start;
    bool m_bBigEndian = false;
    // [m_nUnitAt, m_nUnitLen) of m_units are code unit bytes read but not yet decoded.
    std::size_t m_nUnitAt = 0;
    std::size_t m_nUnitLen = 0;
    // [m_nOutAt, m_nOutLen) of m_out are text bytes to hand out before any other: of a
    // character that did not fit the caller's buffer, or of a start too short to hold a mark.
    char m_out[kMaxUtf8] = {};
    std::size_t m_nOutAt = 0;
    std::size_t m_nOutLen = 0;
    bool m_bEnd = false;    // the file has reported its end; it is not read again
    bool m_bError = false;  // the file has reported a read error; it is not read again
};

}  // namespace kelvane
