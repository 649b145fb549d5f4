// Feeds arbitrary files to the engine reading a row of the language table with the generic
// rule, and to the literal reader model, and stops at the first difference. For the seed's
// three languages the generic rule reading their rows' data must also give what their own
// rules give. The header is the line counter fuzzer's, but for byte 0:
//   byte 0: the row of the language table (value % the number of rows)
//   bytes 1 to 5: as in line_counter_fuzzer.cpp

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/language.h"
#include "core/line_counter.h"
#include "fuzz/count_input.h"
#include "tests/core/fake_byte_sources.h"
#include "tests/core/reader_model.h"

namespace {

using kelvane::LanguageRow;
using kelvane::ModelCount;
using kelvane::fuzz::kBlockSizes;
using kelvane::fuzz::kHeaderSize;

ModelCount Engine(const std::string& file, const LanguageRow& row, std::size_t blockSize,
                  std::optional<std::uint64_t> shortReads, std::optional<std::size_t> errorAt) {
    kelvane::MemoryByteSource source(file, errorAt, shortReads);
    kelvane::TickCounter ticks;
    kelvane::LineCounter counter(blockSize);
    const kelvane::FileCount got = counter.CountAs(source, row, &ticks);
    return {got.m_counts, got.m_status, got.m_nRequests, ticks.m_nTicks};
}

[[noreturn]] void Differ(const char* what, const LanguageRow& row, std::size_t blockSize,
                         const ModelCount& expected, const char* expectedName,
                         const ModelCount& actual, const std::string& file) {
    std::fprintf(stderr, "%s: %.*s, block size %zu\n", what,
                 static_cast<int>(row.m_strComboText.size()), row.m_strComboText.data(), blockSize);
    kelvane::fuzz::Print(expectedName, expected);
    kelvane::fuzz::Print("engine", actual);
    kelvane::fuzz::PrintBytes(file);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) {
        return 0;
    }
    const std::span<const LanguageRow> table = kelvane::LanguageTable();
    const LanguageRow& tableRow = table[data[0] % table.size()];
    LanguageRow generic = tableRow;
    generic.m_family = kelvane::RuleFamily::Generic;
    const std::size_t blockSize = kBlockSizes[data[1] % std::size(kBlockSizes)];
    std::optional<std::uint64_t> shortReads;
    if ((data[2] & 1) != 0) {
        shortReads = data[2] >> 1;
    }
    const std::string file = kelvane::fuzz::MakeFile(
        std::string_view(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize),
        data[5]);
    std::optional<std::size_t> errorAt;
    if ((data[3] & 0x80) != 0) {
        errorAt = ((static_cast<std::size_t>(data[3] & 0x7F) << 8) | data[4]) % (file.size() + 1);
    }

    const ModelCount expected = kelvane::ModelCountFileAs(file, generic, errorAt);
    const ModelCount actual = Engine(file, generic, blockSize, shortReads, errorAt);
    if (!(actual == expected)) {
        Differ("engine and model differ", generic, blockSize, expected, "model ", actual, file);
    }
    if (tableRow.m_family != kelvane::RuleFamily::Generic) {
        const ModelCount own = Engine(file, tableRow, blockSize, shortReads, errorAt);
        if (!(actual == own)) {
            Differ("the generic rule and the row's own differ", tableRow, blockSize, own, "own   ",
                   actual, file);
        }
    }
    return 0;
}
