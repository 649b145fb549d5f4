#pragma once

// What the line counter's fuzzers share: the file the header's byte 5 makes of the rest of an
// input, the block sizes byte 1 picks, and how a difference is printed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/line_counter.h"
#include "tests/core/reader_model.h"

namespace kelvane::fuzz {

using kelvane::CountStatus;
using kelvane::ModelCount;

inline constexpr std::size_t kHeaderSize = 6;
inline constexpr std::size_t kBlockSizes[] = {
    16,  17,  31,   64,   100,
    254, 255, 256,  257,  300,
    511, 512, 1000, 4096, kelvane::LineCounter::kDefaultBlockSize};

inline const char* StatusName(CountStatus status) {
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
inline std::string MakeFile(std::string_view rest, std::uint8_t start) {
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

inline void Print(const char* who, const ModelCount& count) {
    std::fprintf(stderr, "  %s: %lld / %lld / %lld, %s, %lld requests, %lld ticks\n", who,
                 static_cast<long long>(count.m_counts.m_nCode),
                 static_cast<long long>(count.m_counts.m_nComment),
                 static_cast<long long>(count.m_counts.m_nBlank), StatusName(count.m_status),
                 static_cast<long long>(count.m_nRequests), static_cast<long long>(count.m_nTicks));
}

// The file's bytes, every byte outside printable ASCII as \xNN.
inline void PrintBytes(const std::string& file) {
    std::fprintf(stderr, "  %zu bytes: \"", file.size());
    for (unsigned char c : file) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", c);
        }
    }
    std::fprintf(stderr, "\"\n");
}

}  // namespace kelvane::fuzz
