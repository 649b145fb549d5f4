#pragma once

// A deliberately literal, slow model of counting one file: its byte-order mark taken off (a
// UTF-8 one dropped, a UTF-16 file decoded whole to UTF-8), a text-mode stream read with
// fgets-style requests into a growing line buffer, and the two line rules applied to that
// buffer with their byte positions. It exists only to check the fast engine against; it
// copies, re-reads and re-scans exactly as the reader it imitates would.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "core/line_counter.h"
#include "core/line_rules.h"

namespace kelvane {

struct ModelCount {
    LineCounts m_counts;
    CountStatus m_status = CountStatus::Ok;
    std::int64_t m_nRequests = 0;
    std::int64_t m_nTicks = 0;

    friend bool operator==(const ModelCount&, const ModelCount&) = default;
};

// Counts the raw bytes of one file. With `errorAt` the file delivers the raw bytes before
// that offset and then fails (an offset equal to the size fails instead of reporting the end);
// a request that needs any byte at or beyond it fails. Offsets past the size mean no error.
ModelCount ModelCountFile(std::string_view raw, Language language,
                          std::optional<std::size_t> errorAt = std::nullopt);

// The same with the rule a row names, read with the row's data: any row, one of the table
// or not (the seed's languages as data for the generic rule).
ModelCount ModelCountFileAs(std::string_view raw, const LanguageRow& row,
                            std::optional<std::size_t> errorAt = std::nullopt);

// "code / comment / blank, status, requests, ticks", for test messages.
void PrintTo(const ModelCount& count, std::ostream* os);

// The answer of a line rule in the model's own terms.
struct ModelAnswer {
    bool m_bStepBack = false;
    LineKind m_kind = LineKind::Code;
    std::size_t m_nStepTo = 0;  // step back: offset of the next line's first byte in this one

    friend bool operator==(const ModelAnswer&, const ModelAnswer&) = default;
};

// The line rules on one accepted line: its text up to its first NUL, with its LF if it has
// one (and nothing after the LF).
ModelAnswer ModelClassifyCFamilyLine(std::string_view text, bool& blockOpen);

// What the generic rule carries from line to line, in the model's terms: indexes into the
// row's lists, -1 for none.
struct ModelGenericState {
    int m_nBlock = -1;
    int m_nDepth = 0;
    int m_nQuote = -1;

    friend bool operator==(const ModelGenericState&, const ModelGenericState&) = default;
};

ModelAnswer ModelClassifyGenericLine(std::string_view text, const RuleData& rule,
                                     ModelGenericState& state);
LineKind ModelClassifyBasicLine(std::string_view text);

}  // namespace kelvane
