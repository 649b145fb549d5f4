#pragma once

// The C-family rule's lines taken 64 bytes at a time, for the fast path of the line counter:
// outside a block comment a line's kind is decided by its first two non-blank bytes, and
// inside one by whether it holds a "*/", which bit masks over a word find for every line at
// once. The few lines that open or close a block are judged one by one.

#include <cstddef>
#include <cstdint>

namespace kelvane {

// A run of lines counted together, as the rule's whole-line form (CFamilyLineRule::Judge)
// counts them one by one in the reader's line loop: code lines are the rest. Each line is one
// request of the reader being reproduced, and the run's re-reads for lines that did not fit
// and its step backs are m_nMoreRequests more.
struct BulkRun {
    std::size_t m_nLines = 0;
    std::size_t m_nComment = 0;
    std::size_t m_nBlank = 0;
    std::size_t m_nEnd = 0;  // the index after the run's last LF: the next line's start
    std::int64_t m_nLimit = 0;
    std::int64_t m_nMoreRequests = 0;
    bool m_bBlock = false;  // a block comment is open at m_nEnd
};

// Counts C-family lines of text from `at`, a line start, with the limit `limit` and the
// block flag `block` there, and stops before the first line that
//  - has no LF before `end` (the caller's lines end there: no NUL, no window's edge inside),
//  - lies in a word of 64 bytes (counted from index 0) from which the byte behind the word is
//    at or past `readable`.
// Reads text[at rounded down to 64, ...) and never at or past `readable`, which must lie at
// least 16 bytes past `end` (the rule's searches read that far); what lies at or past `end`
// changes no answer. The run may stop at once: 0 lines.
// CountBulkLines takes the widest form the processor runs, chosen once.
BulkRun CountBulkLines(const char* text, std::size_t at, std::size_t end, std::size_t readable,
                       std::int64_t limit, bool block);
BulkRun CountBulkLinesPortable(const char* text, std::size_t at, std::size_t end,
                               std::size_t readable, std::int64_t limit, bool block);
// Null where the processor lacks the form (or the build for it): for tests to run each.
using BulkForm = BulkRun (*)(const char*, std::size_t, std::size_t, std::size_t, std::int64_t,
                             bool);
BulkForm BulkLinesSse2();
BulkForm BulkLinesAvx2();

}  // namespace kelvane
