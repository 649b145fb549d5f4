// The engine against the literal reader model: the known cases, then seeded random files
// built from the bytes the reader and the rules treat specially, some behind a UTF-8 mark or
// as UTF-16, read whole, in small blocks, in short reads and with a read error. A failure
// names the seed that rebuilds its file: KELVANE_DIFF_SEED=<seed> KELVANE_DIFF_FILES=1 runs
// that file alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/chunked_count.h"
#include "core/line_counter.h"
#include "core/line_rules.h"
#include "core/worker_pool.h"
#include "tests/core/fake_byte_sources.h"
#include "tests/core/reader_cases.h"
#include "tests/core/reader_model.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// How the engine is fed: its block size, and whether the source returns 1 to 7 bytes a read,
// or one byte a read, so that every line reaches the engine in pieces.
enum class Reads { Full, Short, OneByte };

struct EngineSetup {
    std::size_t m_nBlockSize;
    Reads m_reads;
};

constexpr EngineSetup kSetups[] = {
    {LineCounter::kDefaultBlockSize, Reads::Full},
    {16, Reads::Full},
    {64, Reads::Full},
    {300, Reads::Full},
    {LineCounter::kDefaultBlockSize, Reads::Short},
    {64, Reads::Short},
    {16, Reads::OneByte},
};

const char* ReadsName(Reads reads) {
    switch (reads) {
        case Reads::Full:
            return ", full reads";
        case Reads::Short:
            return ", short reads";
        case Reads::OneByte:
            return ", one-byte reads";
    }
    return "";
}

std::string Escaped(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string Describe(const ModelCount& count) {
    std::ostringstream out;
    PrintTo(count, &out);
    return out.str();
}

// Counts with the engine and compares everything the model predicts.
testing::AssertionResult EngineMatchesModel(LineCounter& counter, std::string_view bytes,
                                            Language language, const EngineSetup& setup,
                                            std::optional<std::size_t> errorAt,
                                            std::uint64_t shortReadSeed) {
    const ModelCount expected = ModelCountFile(bytes, language, errorAt);
    MemoryByteSource source(
        bytes, errorAt, setup.m_reads == Reads::Short ? std::optional(shortReadSeed) : std::nullopt,
        setup.m_reads == Reads::OneByte ? std::size_t{1} : SIZE_MAX);
    TickCounter ticks;
    const FileCount got = counter.Count(source, language, &ticks);
    const ModelCount actual{got.m_counts, got.m_status, got.m_nRequests, ticks.m_nTicks};
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "language " << LanguageTag(language) << ", block size " << setup.m_nBlockSize
           << ReadsName(setup.m_reads) << ", error at "
           << (errorAt ? std::to_string(*errorAt) : "none") << "\n  model:  " << Describe(expected)
           << "\n  engine: " << Describe(actual) << "\n  " << bytes.size() << " bytes: \""
           << Escaped(bytes) << "\"";
}

// Counts in pieces of `chunkSize` bytes on `workers` threads and compares everything the
// model predicts for the file read from its start.
testing::AssertionResult ChunksMatchModel(LineCounter& counter, WorkerPool& pool,
                                          std::string_view bytes, Language language,
                                          std::int64_t chunkSize, std::int64_t markStep,
                                          unsigned workers, std::optional<std::size_t> errorAt) {
    const ModelCount expected = ModelCountFile(bytes, language, errorAt);
    MemoryPositionalSource file(bytes, errorAt);
    ChunkPlan plan;
    plan.m_nChunkSize = chunkSize;
    plan.m_nWorkers = workers;
    plan.m_pPool = workers > 1 ? &pool : nullptr;
    plan.m_nBlockSize = 16;
    plan.m_nMarkStep = markStep;
    TickCounter ticks;
    const FileCount got = CountInChunks(file, static_cast<std::int64_t>(bytes.size()), language,
                                        plan, counter, &ticks);
    const ModelCount actual{got.m_counts, got.m_status, got.m_nRequests, ticks.m_nTicks};
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "language " << LanguageTag(language) << ", in pieces of " << chunkSize
           << ", marks every " << markStep << ", on " << workers << " workers, error at "
           << (errorAt ? std::to_string(*errorAt) : "none") << "\n  model:  " << Describe(expected)
           << "\n  pieces: " << Describe(actual) << "\n  " << bytes.size() << " bytes: \""
           << Escaped(bytes) << "\"";
}

class EngineCasesTest : public testing::TestWithParam<CaseRow> {};

TEST_P(EngineCasesTest, GivesKnownCounts) {
    const ReaderCase& row = ReaderCases()[GetParam().m_nCase];
    for (const EngineSetup& setup : kSetups) {
        LineCounter counter(setup.m_nBlockSize);
        EXPECT_TRUE(EngineMatchesModel(counter, row.m_strBytes, GetParam().m_language, setup,
                                       row.m_errorAt, 1));
    }
}

// Every known case in pieces of one byte up to the whole file.
TEST_P(EngineCasesTest, GivesKnownCountsInPieces) {
    const ReaderCase& row = ReaderCases()[GetParam().m_nCase];
    WorkerPool pool;
    LineCounter counter(16);
    for (const std::int64_t chunkSize : {1, 2, 5, 64, 1 << 20}) {
        EXPECT_TRUE(ChunksMatchModel(counter, pool, row.m_strBytes, GetParam().m_language,
                                     chunkSize, 1 + chunkSize % 3, 3, row.m_errorAt));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineCasesTest, testing::ValuesIn(CaseRows()),
                         [](const testing::TestParamInfo<CaseRow>& info) {
                             return CaseRowName(info.param);
                         });

// One counter serves file after file: neither an open block comment, a grown buffer nor a
// file's form may reach the next file.
TEST(EngineStateTest, NothingCarriesOverToTheNextFile) {
    const std::string longLine(300, 'x');
    const std::string files[] = {"/* a\n",
                                 "x\n",
                                 longLine + "\n",
                                 std::string(255, 'y') + "\n",
                                 Utf16(u"/* \x4E2D\xD83D"),
                                 "\xFF\xFE",
                                 "// b\n",
                                 std::string(kUtf8Bom) + "/* c",
                                 "x"};
    for (const EngineSetup& setup : kSetups) {
        LineCounter counter(setup.m_nBlockSize);
        for (const std::string& file : files) {
            EXPECT_TRUE(EngineMatchesModel(counter, file, Language::Cpp, setup, std::nullopt, 1));
        }
    }
}

// Builds files from the pieces that matter to the reader and the rules, with lines whose
// lengths lie around multiples of the buffer growth so that marks straddle the limits.
class FileGenerator {
  public:
    explicit FileGenerator(std::uint64_t seed) : m_rng(seed) {}

    std::string File() {
        std::string file;
        const std::size_t lines = Chance(3) ? 95 + Below(110) : Below(16);
        for (std::size_t i = 0; i < lines; ++i) {
            file += Line(i + 1 == lines);
        }
        if (Chance(5)) {
            file.insert(Below(file.size() + 1), 1, '\x1A');
        }
        return WithStart(file);
    }

    // Where a read error is put: anywhere (past the end: none), in place of the end, or at
    // a buffer limit counted from the start of a line, where a request may stop just short.
    std::size_t ErrorOffset(const std::string& file) {
        const int where = static_cast<int>(Below(100));
        if (where < 40) {
            return Below(file.size() + 2);
        }
        if (where < 70) {
            return file.size();
        }
        std::size_t lineStart = 0;
        if (const std::size_t lf = file.find('\n', Below(file.size() + 1)); lf != file.npos) {
            lineStart = lf + 1;
        }
        static constexpr std::size_t kLimits[] = {254, 255, 256, 510, 511, 512};
        return std::min(lineStart + kLimits[Below(std::size(kLimits))], file.size() + 1);
    }

    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng);
    }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

  private:
    static constexpr std::string_view kMarks[] = {"/*",  "*/",  "//",  "/",   "*",  "'",
                                                  "rem", "REM", "Rem", "rEm", "re", "r"};
    static constexpr std::string_view kFill[] = {" ", "\t", "  ",     "\x0C", "\v", "\r",
                                                 "x", "ab", "int a;", ":",    "0",  "\r\r"};
    static constexpr std::size_t kLongLengths[] = {253, 254, 255, 256, 257, 509, 510,
                                                   511, 512, 513, 765, 766, 767, 768};

    // The file as it is, or behind a UTF-8 byte-order mark, or as UTF-16 behind its mark in
    // either byte order: each byte a code unit, other code units strewn in (surrogates paired
    // and not, characters of two and three UTF-8 bytes, the mark again), now and then an odd
    // last byte.
    std::string WithStart(const std::string& file) {
        const int start = static_cast<int>(Below(100));
        if (start < 70) {
            return file;
        }
        if (start < 80) {
            return "\xEF\xBB\xBF" + file;
        }
        const bool bigEndian = start >= 90;
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        const auto put = [&](std::size_t unit) {
            const auto high = static_cast<char>(unit >> 8);
            const auto low = static_cast<char>(unit & 0xFF);
            out += bigEndian ? high : low;
            out += bigEndian ? low : high;
        };
        for (const char c : file) {
            if (Chance(3)) {
                StrayUnits(put);
            }
            put(static_cast<unsigned char>(c));
        }
        if (Chance(10)) {
            StrayUnits(put);
        }
        if (Chance(15)) {
            out += static_cast<char>(Below(256));
        }
        return out;
    }

    template <class Put>
    void StrayUnits(Put put) {
        static constexpr std::size_t kUnits[] = {0xE9, 0x4E2D, 0xFEFF, 0xFFFD, 0xFFFF};
        const int kind = static_cast<int>(Below(5));
        if (kind == 0) {
            put(0xD800 + Below(0x400));  // a high surrogate, and its partner
            put(0xDC00 + Below(0x400));
        } else if (kind == 1) {
            put(0xD800 + Below(0x400));
        } else if (kind == 2) {
            put(0xDC00 + Below(0x400));
        } else if (kind == 3) {
            put(kUnits[Below(std::size(kUnits))]);
        } else {
            put(Below(0x10000));
        }
    }

    std::string_view Piece() {
        if (Chance(2)) {
            return "\0"sv;
        }
        if (Chance(45)) {
            return kMarks[Below(std::size(kMarks))];
        }
        return kFill[Below(std::size(kFill))];
    }

    std::string Line(bool last) {
        std::string line;
        const std::size_t lead = Below(4);
        for (std::size_t i = 0; i < lead; ++i) {
            line += Chance(50) ? ' ' : '\t';
        }
        if (Chance(25)) {
            LongBody(line);
        } else {
            const std::size_t pieces = Below(9);
            for (std::size_t i = 0; i < pieces; ++i) {
                line += Piece();
            }
        }
        if (last && Chance(30)) {
            return line;
        }
        const int end = static_cast<int>(Below(100));
        if (end < 65) {
            line += '\n';
        } else if (end < 85) {
            line += "\r\n";
        } else if (end < 90) {
            line += '\r';
        } else if (end < 95) {
            line += "\r\r\n";
        }
        return line;
    }

    // A body whose line, with its end, comes to within a few bytes of a buffer limit, with
    // marks both at its start and right before that limit.
    void LongBody(std::string& line) {
        std::size_t target =
            Chance(10) ? 990 + Below(40) : kLongLengths[Below(std::size(kLongLengths))];
        target = target + Below(5) - 2;
        const std::size_t head = Below(3);
        for (std::size_t i = 0; i < head; ++i) {
            line += kMarks[Below(std::size(kMarks))];
        }
        const int style = static_cast<int>(Below(3));
        std::string tail;
        const std::size_t tailPieces = Below(4);
        for (std::size_t i = 0; i < tailPieces; ++i) {
            tail += Piece();
        }
        while (line.size() + tail.size() < target) {
            if (style == 0) {
                line += 'x';
            } else if (style == 1) {
                line += Chance(80) ? ' ' : '\t';
            } else {
                line += Piece();
            }
        }
        line += tail;
    }

    std::mt19937_64 m_rng;
};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

constexpr std::uint64_t kBaseSeed = 20240611;
constexpr std::uint64_t kFiles = 2500;
constexpr Language kLanguages[] = {Language::Cpp, Language::Java, Language::Basic};

TEST(DifferentialTest, RandomFilesCountAsTheModelDoes) {
    const std::uint64_t baseSeed = EnvNumber("KELVANE_DIFF_SEED", kBaseSeed);
    const std::uint64_t files = EnvNumber("KELVANE_DIFF_FILES", kFiles);
    std::vector<LineCounter> counters;
    for (const EngineSetup& setup : kSetups) {
        counters.emplace_back(setup.m_nBlockSize);
    }
    WorkerPool pool;
    LineCounter chunkCounter(16);
    for (std::uint64_t n = 0; n < files; ++n) {
        const std::uint64_t seed = baseSeed + n;
        SCOPED_TRACE("seed " + std::to_string(seed));
        FileGenerator generator(seed);
        const std::string file = generator.File();
        // The pieces' choices come from a generator of their own, so that the files and the
        // choices above stay what each seed made of them before.
        FileGenerator pieces(~seed);
        for (Language language : kLanguages) {
            for (std::size_t i = 0; i < std::size(kSetups); ++i) {
                ASSERT_TRUE(EngineMatchesModel(counters[i], file, language, kSetups[i],
                                               std::nullopt, seed));
            }
            const std::size_t setup = generator.Below(std::size(kSetups));
            const std::size_t errorAt = generator.ErrorOffset(file);
            ASSERT_TRUE(
                EngineMatchesModel(counters[setup], file, language, kSetups[setup], errorAt, seed));
            // In pieces: a few bytes each now and then (every piece searches its start, so
            // one-byte pieces of long lines cost more), else up to the whole file.
            const std::int64_t chunkSize =
                pieces.Chance(20) ? static_cast<std::int64_t>(1 + pieces.Below(8))
                                  : static_cast<std::int64_t>(1 + pieces.Below(file.size() + 1));
            const unsigned workers = pieces.Chance(50) ? 1 : 4;
            const auto markStep = static_cast<std::int64_t>(1 + pieces.Below(64));
            ASSERT_TRUE(ChunksMatchModel(chunkCounter, pool, file, language, chunkSize, markStep,
                                         workers, std::nullopt));
            if (pieces.Chance(20)) {
                ASSERT_TRUE(ChunksMatchModel(chunkCounter, pool, file, language, chunkSize,
                                             markStep, workers, errorAt));
            }
        }
    }
}

// Builds files of many short lines in which what the fast path takes 64 bytes at a time
// falls on the edges of those words: a mark split by the edge, a CR LF across it, runs of
// blanks over it, lines a byte either side of the buffer limit, with now and then a NUL, a
// lone CR or a Ctrl-Z.
class WordEdgeGenerator {
  public:
    explicit WordEdgeGenerator(std::uint64_t seed) : m_rng(seed) {}

    std::string File() {
        std::string file;
        const std::size_t size = 200 + Below(3000);
        while (file.size() < size) {
            Line(file);
        }
        if (Chance(3)) {
            file.insert(Below(file.size() + 1), 1, '\x1A');
        }
        return file;
    }

    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng);
    }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

  private:
    static constexpr std::string_view kPieces[] = {"/*", "*/", "//", "/",  "*",   " ",  "\t",
                                                   "x",  "ab", ";",  "\r", "**/", "/*/"};

    // Fills up to `back` bytes before the end of the current word.
    void UpToEdge(std::string& file, std::size_t back, char fill) {
        const std::size_t edge = (file.size() / 64 + 1) * 64;
        while (file.size() + back < edge) {
            file += fill;
        }
    }

    void Line(std::string& file) {
        const std::size_t start = file.size();
        const int kind = static_cast<int>(Below(100));
        if (kind < 15) {
            // The first non-blank byte, a mark or not, right at a word's last byte.
            UpToEdge(file, 1 + Below(2), Chance(50) ? ' ' : '\t');
        } else if (kind < 20) {
            file.append(60 + Below(10), Chance(70) ? ' ' : '\t');  // blanks across a word
        } else if (kind < 25) {
            // Up to a buffer limit: 254 to 257 bytes with the line's end.
            file.append(252 + Below(4) - Below(2), Chance(50) ? 'x' : ' ');
        } else {
            file.append(Below(4), Chance(50) ? ' ' : '\t');
        }
        const std::size_t pieces = Below(5);
        for (std::size_t i = 0; i < pieces; ++i) {
            if (Chance(10)) {
                UpToEdge(file, 1, 'y');
            }
            file += kPieces[Below(std::size(kPieces))];
        }
        if (Chance(2)) {
            file.insert(start + Below(file.size() - start + 1), 1, '\0');
        }
        if (Chance(10)) {
            UpToEdge(file, 1, Chance(50) ? 'z' : ' ');  // the line's end across the edge
        }
        const int end = static_cast<int>(Below(100));
        if (end < 60) {
            file += '\n';
        } else if (end < 90) {
            file += "\r\n";
        } else if (end < 95) {
            file += "\r\r\n";
        } else {
            file += '\r';
        }
    }

    std::mt19937_64 m_rng;
};

TEST(DifferentialTest, WordEdgesCountAsTheModelDoes) {
    const std::uint64_t baseSeed = EnvNumber("KELVANE_DIFF_SEED", kBaseSeed);
    const std::uint64_t files = EnvNumber("KELVANE_DIFF_FILES", 2000);
    std::vector<LineCounter> counters;
    for (const EngineSetup& setup : kSetups) {
        counters.emplace_back(setup.m_nBlockSize);
    }
    WorkerPool pool;
    LineCounter chunkCounter(16);
    for (std::uint64_t n = 0; n < files; ++n) {
        const std::uint64_t seed = baseSeed + n;
        SCOPED_TRACE("seed " + std::to_string(seed));
        WordEdgeGenerator generator(seed);
        const std::string file = generator.File();
        for (Language language : {Language::Cpp, Language::Java}) {
            for (std::size_t i = 0; i < std::size(kSetups); ++i) {
                ASSERT_TRUE(EngineMatchesModel(counters[i], file, language, kSetups[i],
                                               std::nullopt, seed));
            }
            const std::size_t errorAt = generator.Below(file.size() + 2);
            ASSERT_TRUE(EngineMatchesModel(counters[0], file, language, kSetups[0], errorAt, seed));
            const auto chunkSize = static_cast<std::int64_t>(1 + generator.Below(file.size()));
            const auto markStep = static_cast<std::int64_t>(1 + generator.Below(200));
            ASSERT_TRUE(ChunksMatchModel(chunkCounter, pool, file, language, chunkSize, markStep,
                                         generator.Chance(50) ? 1 : 4, std::nullopt));
        }
    }
}

// The whole-line forms of the rules against the model's, on single random lines.
TEST(DifferentialTest, WholeLineRulesAnswerAsTheModelDoes) {
    const std::uint64_t baseSeed = EnvNumber("KELVANE_DIFF_SEED", kBaseSeed);
    static constexpr std::string_view kPieces[] = {"/*",  "*/",   "//",  "/",  "*", "'",
                                                   "rem", "REM",  "rEm", "re", " ", "\t",
                                                   "\r",  "\x0C", "x",   ":"};
    std::mt19937_64 rng(baseSeed);
    for (int n = 0; n < 20000; ++n) {
        std::string body;
        const std::size_t pieces = std::uniform_int_distribution<std::size_t>(0, 7)(rng);
        for (std::size_t i = 0; i < pieces; ++i) {
            body +=
                kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
        }
        for (bool lf : {false, true}) {
            const std::string text = lf ? body + "\n" : body;
            SCOPED_TRACE("line \"" + Escaped(text) + "\"");
            for (bool open : {false, true}) {
                bool modelOpen = open;
                bool engineOpen = open;
                const ModelAnswer expected = ModelClassifyCFamilyLine(text, modelOpen);
                const LineAnswer got = ClassifyCFamilyLine(LineText{body, lf}, engineOpen);
                ASSERT_EQ(got.m_bStepBack, expected.m_bStepBack) << "block open " << open;
                if (got.m_bStepBack) {
                    ASSERT_EQ(got.m_nStepTo, expected.m_nStepTo) << "block open " << open;
                } else {
                    ASSERT_EQ(got.m_kind, expected.m_kind) << "block open " << open;
                }
                ASSERT_EQ(engineOpen, modelOpen) << "block open " << open;
            }
            ASSERT_EQ(ClassifyBasicLine(LineText{body, lf}), ModelClassifyBasicLine(text));
        }
    }
}

}  // namespace
}  // namespace kelvane
