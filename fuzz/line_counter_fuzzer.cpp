// Feeds arbitrary files to the engine and to the literal reader model and stops at the first
// difference. The first five input bytes choose how the file is counted; the rest is the file.
//   byte 0: language (value % 3)
//   byte 1: the engine's block size, from kBlockSizes
//   byte 2: bit 0 set: the source returns 1 to 7 bytes a read, seeded by the other bits
//   bytes 3, 4: bit 7 of byte 3 set: the file fails after ((byte 3 & 0x7F) << 8 | byte 4)
//               % (size + 1) bytes

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/line_counter.h"
#include "tests/core/fake_byte_sources.h"
#include "tests/core/reader_model.h"

namespace {

using kelvane::CountStatus;
using kelvane::Language;
using kelvane::ModelCount;

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kBlockSizes[] = {
    16,  17,  31,   64,   100,
    254, 255, 256,  257,  300,
    511, 512, 1000, 4096, kelvane::LineCounter::kDefaultBlockSize};

const char* StatusName(CountStatus status) {
    switch (status) {
        case CountStatus::Ok:
            return "Ok";
        case CountStatus::NotCounted:
            return "NotCounted";
        case CountStatus::ReadError:
            return "ReadError";
        case CountStatus::NoResources:
            return "NoResources";
    }
    return "?";
}

void Print(const char* who, const ModelCount& count) {
    std::fprintf(stderr, "  %s: %lld / %lld / %lld, %s, %lld requests, %lld ticks\n", who,
                 static_cast<long long>(count.m_counts.m_nCode),
                 static_cast<long long>(count.m_counts.m_nComment),
                 static_cast<long long>(count.m_counts.m_nBlank), StatusName(count.m_status),
                 static_cast<long long>(count.m_nRequests), static_cast<long long>(count.m_nTicks));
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
    const std::string_view file(reinterpret_cast<const char*>(data) + kHeaderSize,
                                size - kHeaderSize);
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
        return 0;
    }
    std::fprintf(stderr, "engine and model differ: language %d, block size %zu, %s, error at ",
                 static_cast<int>(language), blockSize, shortReads ? "short reads" : "full reads");
    if (errorAt) {
        std::fprintf(stderr, "%zu\n", *errorAt);
    } else {
        std::fprintf(stderr, "none\n");
    }
    Print("model ", expected);
    Print("engine", actual);
    std::fprintf(stderr, "  %zu bytes: \"", file.size());
    for (unsigned char c : file) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", c);
        }
    }
    std::fprintf(stderr, "\"\n");
    std::abort();
}
