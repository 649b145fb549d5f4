// Feeds arbitrary files to the engine and to the literal reader model and stops at the first
// difference. The first six input bytes choose how the file is counted; the rest makes the
// file.
//   byte 0: language (value % 3)
//   byte 1: the engine's block size, from kBlockSizes
//   byte 2: bit 0 set: the source returns 1 to 7 bytes a read, seeded by the other bits
//   bytes 3, 4: bit 7 of byte 3 set: the file fails after ((byte 3 & 0x7F) << 8 | byte 4)
//               % (size + 1) bytes
//   byte 5: bits 0, 1: the file's start: 0 the rest as it is, 1 the rest behind a UTF-8
//           byte-order mark, 2 and 3 UTF-16 behind its mark, low and high byte first, with
//           the rest as code units: a byte below 0x80 is a unit, one from 0x80 on is followed
//           by the unit's two bytes, high first; bit 2 set (UTF-16): an odd last byte
// The file is then counted again in pieces, of 1 + (byte 1 ^ byte 2) % 97 bytes with marks
// every 1 + byte 0 / 3 % 64 bytes, with the same read error, and must give what the model
// gives too.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/chunked_count.h"
#include "core/line_counter.h"
#include "fuzz/count_input.h"
#include "tests/core/fake_byte_sources.h"
#include "tests/core/reader_model.h"

namespace {

using kelvane::CountStatus;
using kelvane::Language;
using kelvane::ModelCount;
using kelvane::fuzz::kBlockSizes;
using kelvane::fuzz::kHeaderSize;
using kelvane::fuzz::MakeFile;
using kelvane::fuzz::Print;
using kelvane::fuzz::PrintBytes;

void PrintError(const std::optional<std::size_t>& errorAt) {
    if (errorAt) {
        std::fprintf(stderr, "%zu\n", *errorAt);
    } else {
        std::fprintf(stderr, "none\n");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) {
        return 0;
    }
    const auto language = static_cast<Language>(data[0] % 3);
    const std::size_t blockSize = kBlockSizes[data[1] % std::size(kBlockSizes)];
    std::optional<std::uint64_t> shortReads;
    if ((data[2] & 1) != 0) {
        shortReads = data[2] >> 1;
    }
    const std::string file = MakeFile(
        std::string_view(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize),
        data[5]);
    std::optional<std::size_t> errorAt;
    if ((data[3] & 0x80) != 0) {
        errorAt = ((static_cast<std::size_t>(data[3] & 0x7F) << 8) | data[4]) % (file.size() + 1);
    }

    const ModelCount expected = kelvane::ModelCountFile(file, language, errorAt);
    kelvane::MemoryByteSource source(file, errorAt, shortReads);
    kelvane::TickCounter ticks;
    kelvane::LineCounter counter(blockSize);
    const kelvane::FileCount got = counter.Count(source, language, &ticks);
    const ModelCount actual{got.m_counts, got.m_status, got.m_nRequests, ticks.m_nTicks};
    if (actual == expected) {
        kelvane::MemoryPositionalSource whole(file, errorAt);
        kelvane::ChunkPlan plan;
        plan.m_nChunkSize = 1 + (data[1] ^ data[2]) % 97;
        plan.m_nBlockSize = blockSize;
        plan.m_nMarkStep = 1 + data[0] / 3 % 64;
        kelvane::TickCounter pieceTicks;
        const kelvane::FileCount inPieces = kelvane::CountInChunks(
            whole, static_cast<std::int64_t>(file.size()), language, plan, counter, &pieceTicks);
        const ModelCount joined{inPieces.m_counts, inPieces.m_status, inPieces.m_nRequests,
                                pieceTicks.m_nTicks};
        if (joined == expected) {
            return 0;
        }
        std::fprintf(stderr, "pieces of %lld bytes and model differ: language %d, error at ",
                     static_cast<long long>(plan.m_nChunkSize), static_cast<int>(language));
        PrintError(errorAt);
        Print("model ", expected);
        Print("pieces", joined);
        PrintBytes(file);
        std::abort();
    }
    std::fprintf(stderr, "engine and model differ: language %d, block size %zu, %s, error at ",
                 static_cast<int>(language), blockSize, shortReads ? "short reads" : "full reads");
    PrintError(errorAt);
    Print("model ", expected);
    Print("engine", actual);
    PrintBytes(file);
    std::abort();
}
