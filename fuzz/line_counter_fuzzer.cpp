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

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/line_counter.h"
#include "tests/core/fake_byte_sources.h"
#include "tests/core/reader_model.h"

namespace {

using kelvane::CountStatus;
using kelvane::Language;
using kelvane::ModelCount;

constexpr std::size_t kHeaderSize = 6;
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

// The file that byte 5 of the header makes of the rest of the input.
std::string MakeFile(std::string_view rest, std::uint8_t start) {
    const int form = start & 3;
    if (form == 0) {
        return std::string(rest);
    }
    if (form == 1) {
        return "\xEF\xBB\xBF" + std::string(rest);
    }
    const bool bigEndian = form == 3;
    std::string file = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto byteAt = [&](std::size_t i) {
        return i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0U;
    };
    for (std::size_t i = 0; i < rest.size(); ++i) {
        unsigned unit = byteAt(i);
        if (unit >= 0x80) {
            unit = byteAt(i + 1) << 8 | byteAt(i + 2);
            i += 2;
        }
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        file += bigEndian ? high : low;
        file += bigEndian ? low : high;
    }
    if ((start & 4) != 0) {
        file += static_cast<char>(start);
    }
    return file;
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
