// Times the counting engine on files held in memory, without the system's part of reading,
// against the least a line reader does there: copy each block into the buffer and find every
// LF with memchr, and against the generic line rule reading the language's row as data.
//
//   engine_bench [--lang NAME] [--rounds N] PATH...
//
// Prints the median of the rounds as ns per line and MB/s for each, and their ratios.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/line_counter.h"

namespace {

using kelvane::ByteSource;
using kelvane::Language;
using kelvane::LineCounter;

// Serves a string block by block and returns 0 once it is used up: 10 bytes read through a 4-byte
// buffer come as 4, 4, 2, 0. It holds a reference, so the string must outlive it, and a new source
// is needed for each pass.
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(const std::string& bytes) : m_bytes(bytes) {}
    std::int64_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, m_bytes.size() - m_nPos);
        std::memcpy(buffer, m_bytes.data() + m_nPos, n);
        m_nPos += n;
        return static_cast<std::int64_t>(n);
    }

  private:
    const std::string& m_bytes;
    std::size_t m_nPos = 0;
};

// A path that cannot be opened still adds an empty string, so it is counted among the files.
void Load(const std::filesystem::path& path, std::vector<std::string>& files) {
    std::ifstream in(path, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads through the same MemorySource as EnginePass, so the cost of copying is in both timings. It
// counts LFs, not lines: "a\nb" gives 1.
std::uint64_t FloorPass(const std::vector<std::string>& files, std::vector<char>& buffer) {
    std::uint64_t lfs = 0;
    for (const std::string& file : files) {
        MemorySource source(file);
        for (;;) {
            const std::int64_t got = source.Read(buffer.data(), buffer.size());
            if (got <= 0) {
                break;
            }
            const char* p = buffer.data();
            const char* end = p + got;
            // The search resumes one past each LF. When the LF is the block's last byte, p equals
            // end, memchr gets a length of 0 and the loop ends.
            while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
                ++lfs;
                p = static_cast<const char*>(lf) + 1;
            }
        }
    }
    return lfs;
}

// The caller's counter serves every file and round, so building it stays outside the timing. The
// row decides the rule, which lets main time the engine and the generic rule through the same
// code.
std::int64_t EnginePass(const std::vector<std::string>& files, LineCounter& counter,
                        const kelvane::LanguageRow& row) {
    std::int64_t lines = 0;
    for (const std::string& file : files) {
        MemorySource source(file);
        lines += counter.CountAs(source, row).m_counts.Total();
    }
    return lines;
}

// Needs at least one round, since it indexes the sorted times without a check. For an even number
// it takes the upper of the two middle times: of 4 rounds, the third smallest. With one round it
// is a plain stopwatch, which is how main uses it to interleave two passes.
template <class Pass>
double MedianSeconds(int rounds, Pass pass) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Language language = Language::Cpp;
    int rounds = 7;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--lang" && i + 1 < argc) {
            const std::string name = argv[++i];
            const std::optional<Language> parsed = kelvane::ParseLanguage(name);
            if (!parsed) {
                std::fprintf(stderr, "engine_bench: unknown language %s\n", name.c_str());
                return 2;
            }
            language = *parsed;
        } else if (arg == "--rounds" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so the lower bound also turns such an
            // argument into one round.
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    found.push_back(entry.path());
                }
            }
            // Directory iteration has no specified order; sorting makes repeated runs visit the
            // files in the same order.
            std::sort(found.begin(), found.end());
            for (const auto& path : found) {
                Load(path, files);
            }
        } else {
            Load(arg, files);
        }
    }
    if (files.empty()) {
        std::fputs("usage: engine_bench [--lang NAME] [--rounds N] PATH...\n", stderr);
        return 2;
    }
    std::uint64_t bytes = 0;
    for (const std::string& file : files) {
        bytes += file.size();
    }

    // The floor reads in blocks of LineCounter's default size, to match the counter built below
    // without a size of its own.
    std::vector<char> buffer(LineCounter::kDefaultBlockSize);
    LineCounter counter;
    std::uint64_t lfs = 0;
    std::int64_t lines = 0;
    // Each round overwrites lfs with the same total, so it holds the count of one pass, not the
    // sum of all rounds.
    const double floor = MedianSeconds(rounds, [&] { lfs = FloorPass(files, buffer); });
    const kelvane::LanguageRow& row = *kelvane::FindLanguageRow(language);
    // A copy with only the family changed, so both rules work from the same language data.
    kelvane::LanguageRow generic = row;
    generic.m_family = kelvane::RuleFamily::Generic;
    std::int64_t genericLines = 0;
    // The two rules take turns, round by round, so that a machine whose load changes
    // meanwhile weighs on both alike.
    std::vector<double> engineTimes;
    std::vector<double> genericTimes;
    for (int i = 0; i < rounds; ++i) {
        engineTimes.push_back(MedianSeconds(1, [&] { lines = EnginePass(files, counter, row); }));
        genericTimes.push_back(
            MedianSeconds(1, [&] { genericLines = EnginePass(files, counter, generic); }));
    }
    // The times were collected in round order; the median needs them sorted, as in MedianSeconds.
    std::sort(engineTimes.begin(), engineTimes.end());
    std::sort(genericTimes.begin(), genericTimes.end());
    const double engine = engineTimes[engineTimes.size() / 2];
    const double genericTime = genericTimes[genericTimes.size() / 2];

    // Turns the seconds of a pass into ns per LF: with 1,000,000 LFs it is 1000, so a pass of
    // 0.002 s prints as 2.00. The minimum of 1 avoids a division by zero when the files hold no
    // LF.
    const double perLine = 1e9 / static_cast<double>(std::max<std::uint64_t>(lfs, 1));
    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("%zu files, %.1f MB, %llu LFs, %lld lines counted\n", files.size(), megabytes,
                static_cast<unsigned long long>(lfs), static_cast<long long>(lines));
    std::printf("floor   %8.2f ns/LF %9.0f MB/s\n", floor * perLine, megabytes / floor);
    std::printf("engine  %8.2f ns/LF %9.0f MB/s\n", engine * perLine, megabytes / engine);
    // The generic rule's own line total is printed too, so that a disagreement with the engine's
    // total on the first line can be seen.
    std::printf("generic %8.2f ns/LF %9.0f MB/s (%lld lines)\n", genericTime * perLine,
                megabytes / genericTime, static_cast<long long>(genericLines));
    // 1.50 here means that the engine takes half as long again as the floor.
    std::printf("engine / floor %.2f\n", engine / floor);
    std::printf("generic / engine %.2f\n", genericTime / engine);
    return 0;
}
