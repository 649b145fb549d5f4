// The generic rule against the literal model, for every row of the language table: seeded
// random files built from the row's own marks, read whole, in small blocks, in short reads
// and with a read error; then the seed's languages read as data by the generic rule against
// their own rules; then single lines in the rule's two forms. A failure names its seed:
// KELVANE_DIFF_SEED=<seed> KELVANE_GENERIC_FILES=1 rebuilds that file first.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/generic_rule.h"
#include "core/language.h"
#include "core/line_counter.h"
#include "core/text_scan.h"
#include "tests/core/fake_byte_sources.h"
#include "tests/core/reader_model.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// One way of feeding a file to the engine: the counter's block size, whether the source cuts its
// reads short by the seed, and the most bytes one read may give, where SIZE_MAX sets no cap.
struct ReadSetup {
    std::size_t m_nBlockSize;
    bool m_bShortReads;
    std::size_t m_nMaxRead;
};

// The model is never told which setup is in use, so all six must give the same counts, status,
// requests and ticks for the same bytes.
constexpr ReadSetup kSetups[] = {
    {LineCounter::kDefaultBlockSize, false, SIZE_MAX},
    {16, false, SIZE_MAX},
    {64, false, SIZE_MAX},
    {300, false, SIZE_MAX},
    {64, true, SIZE_MAX},
    {16, false, 1},
};

// Keeps printable ASCII and writes any other byte as \xNN. The backslash and the double quote are
// escaped too, so an escape in the output can't be mistaken for file text: the bytes a, tab,
// backslash become a\x09\x5C.
std::string Escaped(std::string_view bytes) {
    std::string out;
    // The loop variable is unsigned because a negative char would widen to a negative int, and
    // 0xE4 would print as FFFFFFE4.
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

// An unset or empty variable gives the fallback. Other text is read as decimal, and text that
// doesn't start with a number gives 0, not the fallback.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// The row read by the generic rule, whatever rule it names.
LanguageRow AsGeneric(const LanguageRow& row) {
    // Only the family changes, and only in a copy; the marks in m_rule stay as the table has them,
    // so they are what the generic rule reads.
    LanguageRow generic = row;
    generic.m_family = RuleFamily::Generic;
    return generic;
}

// Runs one file through the given counter with a fresh source and tick counter. The ticks come
// back through the reference because FileCount is returned as the counter made it.
FileCount EngineCount(LineCounter& counter, std::string_view bytes, const LanguageRow& row,
                      const ReadSetup& setup, std::optional<std::size_t> errorAt,
                      std::uint64_t seed, std::int64_t& ticks) {
    // The seed goes to the source only for short reads; other setups pass nullopt and depend on
    // the block size and the cap alone.
    MemoryByteSource source(
        bytes, errorAt, setup.m_bShortReads ? std::optional(seed) : std::nullopt, setup.m_nMaxRead);
    TickCounter tick;
    const FileCount got = counter.CountAs(source, row, &tick);
    ticks = tick.m_nTicks;
    return got;
}

// Compares counts, status, requests and ticks as one value. It returns an AssertionResult instead
// of asserting, so that the caller's ASSERT_TRUE ends the test itself and still prints the setup,
// both answers and the whole file.
testing::AssertionResult EngineMatchesModel(LineCounter& counter, std::string_view bytes,
                                            const LanguageRow& row, const ReadSetup& setup,
                                            std::optional<std::size_t> errorAt,
                                            std::uint64_t seed) {
    const ModelCount expected = ModelCountFileAs(bytes, row, errorAt);
    std::int64_t ticks = 0;
    const FileCount got = EngineCount(counter, bytes, row, setup, errorAt, seed, ticks);
    const ModelCount actual{got.m_counts, got.m_status, got.m_nRequests, ticks};
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << row.m_strComboText << ", block size " << setup.m_nBlockSize
           << (setup.m_bShortReads ? ", short reads" : "")
           << (setup.m_nMaxRead == 1 ? ", one-byte reads" : "") << ", error at "
           << (errorAt ? std::to_string(*errorAt) : "none") << "\n  model:  " << Describe(expected)
           << "\n  engine: " << Describe(actual) << "\n  " << bytes.size() << " bytes: \""
           << Escaped(bytes) << "\"";
}

// Random files from what matters to one row's rule: its marks, each escape before a closing
// mark, doubled closes, word marks in mixed case, blanks, code, CRs and NULs, and lines that
// come to within a few bytes of the reader's buffer limits.
class RowFileGenerator {
  public:
    // Builds the pool that Piece draws from by index. The order and number of entries are
    // therefore part of what a seed means: adding a mark or moving a step gives other files for
    // the same seed.
    RowFileGenerator(const RuleData& rule, std::uint64_t seed) : m_rng(seed) {
        for (const BlockMark& block : rule.m_blocks) {
            m_marks.emplace_back(block.m_strOpen);
            m_marks.emplace_back(block.m_strClose);
        }
        for (const LineMark& mark : rule.m_lineMarks) {
            m_marks.emplace_back(mark.m_strText);
            // For a word mark "rem" the pool gets "rem", "REM", "Rem" and the cut-off "re", which
            // tests that a near miss is told from the word.
            if (mark.m_bWord) {
                std::string upper(mark.m_strText);
                for (char& c : upper) {
                    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                }
                m_marks.push_back(upper);
                m_marks.push_back(upper.substr(0, 1) + std::string(mark.m_strText.substr(1)));
                m_marks.emplace_back(mark.m_strText.substr(0, mark.m_strText.size() - 1));
            }
        }
        for (const QuoteMark& quote : rule.m_quotes) {
            m_marks.emplace_back(quote.m_strOpen);
            m_marks.emplace_back(quote.m_strClose);
            // An escape of 0 means the quote has none. For a backslash and a double quote the pool
            // gets the pair, and then the backslash alone, so it can also land before other bytes.
            if (quote.m_cEscape != 0) {
                m_marks.push_back(std::string(1, quote.m_cEscape) + std::string(quote.m_strClose));
                m_marks.emplace_back(1, quote.m_cEscape);
            }
            if (quote.m_bDoubled) {
                m_marks.push_back(std::string(quote.m_strClose) + std::string(quote.m_strClose));
            }
        }
        // Halves of marks, so that a mark is built of pieces too.
        const std::size_t whole = m_marks.size();
        for (std::size_t i = 0; i < whole; ++i) {
            if (m_marks[i].size() > 1) {
                m_marks.push_back(m_marks[i].substr(0, 1));
                m_marks.push_back(m_marks[i].substr(1));
            }
        }
        // Piece calls Below with the pool's size, which must not be 0, so a rule without marks
        // gets one plain code byte.
        if (m_marks.empty()) {
            m_marks.emplace_back("x");
        }
    }

    // About 3 files in 100 have 95 to 204 lines, the others 0 to 15, so empty files occur as well.
    // Only the last line may go without a line end.
    std::string File() {
        std::string file;
        const std::size_t lines = Chance(3) ? 95 + Below(110) : Below(16);
        for (std::size_t i = 0; i < lines; ++i) {
            file += Line(i + 1 == lines);
        }
        // The position runs from 0 to the file's size, so the byte can also stand at the very end,
        // or be the only byte of an empty file.
        if (Chance(4)) {
            file.insert(Below(file.size() + 1), 1, '\x1A');
        }
        // The UTF-8 byte order mark is put on last, so that it is at the start and the 0x1A byte
        // can't split it.
        if (Chance(10)) {
            file = "\xEF\xBB\xBF" + file;
        }
        return file;
    }

    // Half the offsets lie anywhere from 0 to one past the file's size. A quarter are exactly the
    // size, and a quarter are 255 to 257, or the size if the file is shorter.
    std::size_t ErrorOffset(const std::string& file) {
        if (Chance(50)) {
            return Below(file.size() + 2);
        }
        return Chance(50) ? file.size() : std::min<std::size_t>(255 + Below(3), file.size());
    }

    // Gives 0 to n - 1. n must be at least 1, since n - 1 wraps for 0. How the distribution uses
    // the engine is left to the standard library, so a seed may give other files with another
    // library.
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng);
    }
    // True for percent of the 100 equally likely values: Chance(0) never holds, Chance(100) always
    // does. Each call uses up randomness, so adding one shifts everything drawn after it.
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

  private:
    static constexpr std::string_view kFill[] = {" ",  "\t",     "  ", "\x0C", "\r", "x",
                                                 "ab", "int a;", ":",  "0",    "\\", "\r\r"};
    // Lengths around 256, 512 and 767; Line moves each by up to two bytes either way.
    static constexpr std::size_t kLongLengths[] = {253, 254, 255, 256, 257, 509,
                                                   510, 511, 512, 513, 766, 767};

    // The view points into m_marks or a constant, and stays valid because the pool doesn't change
    // after the constructor.
    std::string_view Piece() {
        // The sv suffix keeps the length of 1; made from a plain C string, the view would end at
        // the NUL and be empty.
        if (Chance(2)) {
            return "\0"sv;
        }
        if (Chance(50)) {
            return m_marks[Below(m_marks.size())];
        }
        return kFill[Below(std::size(kFill))];
    }

    // Up to three blanks, then a long or a short body, then the line end. Pieces may hold CRs, so
    // one call can produce more than one line as the reader sees it.
    std::string Line(bool last) {
        std::string line;
        const std::size_t lead = Below(4);
        for (std::size_t i = 0; i < lead; ++i) {
            line += Chance(50) ? ' ' : '\t';
        }
        if (Chance(15)) {
            // Adding before subtracting keeps the unsigned sum from wrapping: the smallest target
            // is 253 + 0 - 2 = 251, the largest 767 + 4 - 2 = 769. The last piece may carry the
            // line a little past it.
            const std::size_t target = kLongLengths[Below(std::size(kLongLengths))] + Below(5) - 2;
            line += Piece();
            while (line.size() < target) {
                line += Chance(70) ? "x"sv : Piece();
            }
        } else {
            const std::size_t pieces = Below(9);
            for (std::size_t i = 0; i < pieces; ++i) {
                line += Piece();
            }
        }
        if (last && Chance(30)) {
            return line;
        }
        // Of 100 lines about 70 end in LF, 20 in CR LF, 5 in a lone CR and 5 in CR CR LF.
        const int end = static_cast<int>(Below(100));
        line += end < 70 ? "\n"sv : end < 90 ? "\r\n"sv : end < 95 ? "\r"sv : "\r\r\n"sv;
        return line;
    }

    std::mt19937_64 m_rng;
    std::vector<std::string> m_marks;
};

constexpr std::uint64_t kBaseSeed = 20261225;

TEST(GenericRuleDifferentialTest, EveryRowCountsAsTheModelDoes) {
    const std::uint64_t baseSeed = EnvNumber("KELVANE_DIFF_SEED", kBaseSeed);
    const std::uint64_t files = EnvNumber("KELVANE_GENERIC_FILES", 120);
    // One counter per setup serves all rows and files, so anything it wrongly carried from one
    // file to the next would show as a mismatch.
    std::vector<LineCounter> counters;
    for (const ReadSetup& setup : kSetups) {
        counters.emplace_back(setup.m_nBlockSize);
    }
    for (const LanguageRow& tableRow : LanguageTable()) {
        const LanguageRow row = AsGeneric(tableRow);
        SCOPED_TRACE(std::string(row.m_strComboText));
        for (std::uint64_t n = 0; n < files; ++n) {
            const std::uint64_t seed = baseSeed + n;
            SCOPED_TRACE("seed " + std::to_string(seed));
            RowFileGenerator generator(row.m_rule, seed);
            const std::string file = generator.File();
            for (std::size_t i = 0; i < std::size(kSetups); ++i) {
                ASSERT_TRUE(
                    EngineMatchesModel(counters[i], file, row, kSetups[i], std::nullopt, seed));
            }
            // The error run uses one drawn setup, not all six. It draws from the generator after
            // File, so the file itself is the same with or without this step.
            const std::size_t setup = generator.Below(std::size(kSetups));
            ASSERT_TRUE(EngineMatchesModel(counters[setup], file, row, kSetups[setup],
                                           generator.ErrorOffset(file), seed));
        }
    }
}

// C/C++, JAVA and Basic keep rules of their own (the C-family one is the faster); their
// rows' data read by the generic rule give the very same counts, requests and ticks, in the
// engine and in the model alike.
TEST(GenericRuleDifferentialTest, SeedLanguagesAsDataCountAsTheirOwnRules) {
    const std::uint64_t baseSeed = EnvNumber("KELVANE_DIFF_SEED", kBaseSeed);
    const std::uint64_t files = EnvNumber("KELVANE_GENERIC_FILES", 600);
    std::vector<LineCounter> counters;
    for (const ReadSetup& setup : kSetups) {
        counters.emplace_back(setup.m_nBlockSize);
    }
    for (const LanguageRow& row : ComboLanguages()) {
        const LanguageRow generic = AsGeneric(row);
        SCOPED_TRACE(std::string(row.m_strComboText));
        for (std::uint64_t n = 0; n < files; ++n) {
            const std::uint64_t seed = baseSeed + n;
            SCOPED_TRACE("seed " + std::to_string(seed));
            RowFileGenerator generator(row.m_rule, seed);
            const std::string file = generator.File();
            const std::size_t pick = generator.Below(std::size(kSetups));
            const std::optional<std::size_t> errorAt =
                generator.Chance(30) ? std::optional(generator.ErrorOffset(file)) : std::nullopt;
            // The two models are compared before the engine runs, so a failure here points to the
            // row's data or the model's rules, not to the engine.
            ASSERT_EQ(ModelCountFileAs(file, generic, errorAt),
                      ModelCountFile(file, row.m_language, errorAt))
                << Escaped(file);
            std::int64_t ownTicks = 0;
            std::int64_t genericTicks = 0;
            // Both runs share the counter, setup, error offset and seed; the row's family is the
            // only difference.
            const FileCount own =
                EngineCount(counters[pick], file, row, kSetups[pick], errorAt, seed, ownTicks);
            const FileCount asData = EngineCount(counters[pick], file, generic, kSetups[pick],
                                                 errorAt, seed, genericTicks);
            ASSERT_EQ(asData.m_counts, own.m_counts) << Escaped(file);
            ASSERT_EQ(asData.m_status, own.m_status) << Escaped(file);
            ASSERT_EQ(asData.m_nRequests, own.m_nRequests) << Escaped(file);
            ASSERT_EQ(genericTicks, ownTicks) << Escaped(file);
        }
    }
}

// A byte-by-byte scanner handed to Judge. Its searches take offsets into m_pText and look at from
// up to, but not including, end; the two written out here return end when nothing is found.
struct PlainScan {
    const char* m_pText;
    std::size_t NonBlank(std::size_t from, std::size_t end) const {
        while (from < end && (m_pText[from] == ' ' || m_pText[from] == '\t')) {
            ++from;
        }
        return from;
    }
    std::size_t AnyOf4(std::size_t from, std::size_t end, const char (&set)[4]) const {
        return FindAnyOf4Portable(m_pText, from, end, set);
    }
    std::size_t Close(std::size_t from, std::size_t end) const {
        for (std::size_t q = from; q + 1 < end; ++q) {
            if (m_pText[q] == '*' && m_pText[q + 1] == '/') {
                return q;
            }
        }
        return end;
    }
};

// One line in each form from one start state: the whole-line form, the incremental form fed
// in random pieces, and the model must agree on the kind, the step backs and what the line
// leaves open.
TEST(GenericRuleDifferentialTest, BothFormsAnswerAsTheModelDoes) {
    const std::uint64_t baseSeed = EnvNumber("KELVANE_DIFF_SEED", kBaseSeed);
    for (const LanguageRow& row : LanguageTable()) {
        SCOPED_TRACE(std::string(row.m_strComboText));
        RowFileGenerator generator(row.m_rule, baseSeed);
        GenericLineRule rule(row.m_rule);
        for (int n = 0; n < 3000; ++n) {
            std::string body = generator.File();
            // Cuts the file to its first line, without its end and free of NULs. If neither search
            // finds anything, both give npos and the whole text stays; the body may be empty.
            body = body.substr(0, std::min(body.find_first_of("\n\r"sv), body.find('\0')));
            // Judge gets body.size() as the end; the newlines behind it keep a read of up to eight
            // bytes past that end inside the string.
            std::string padded = body + std::string(8, '\n');
            ModelGenericState start;
            const std::size_t blocks = row.m_rule.m_blocks.size();
            const std::size_t quotes = row.m_rule.m_quotes.size();
            // 0 starts with nothing open, 1 inside a block, 2 inside a quote. A row without blocks
            // or quotes falls back to nothing open, and the two are never open together.
            const std::size_t pick = generator.Below(3);
            if (pick == 1 && blocks > 0) {
                start.m_nBlock = static_cast<int>(generator.Below(blocks));
                start.m_nDepth =
                    row.m_rule.m_blocks[start.m_nBlock].m_bNests ? 1 + generator.Below(2) : 1;
            } else if (pick == 2 && quotes > 0) {
                start.m_nQuote = static_cast<int>(generator.Below(quotes));
            }
            SCOPED_TRACE("line \"" + Escaped(body) + "\"");
            // The model numbers marks from 0 and has a negative index for none; the engine keeps 0
            // for none. So the model's block 0 is the engine's 1, and fromEngine takes the one off
            // again.
            const auto toEngine = [&](GenericLineRule::FileState& state) {
                state.m_nBlock = static_cast<std::uint8_t>(start.m_nBlock + 1);
                state.m_nDepth =
                    start.m_nBlock >= 0 ? static_cast<std::uint32_t>(start.m_nDepth) : 0;
                state.m_nQuote = static_cast<std::uint8_t>(start.m_nQuote + 1);
            };
            const auto fromEngine = [](const GenericLineRule::FileState& state) {
                ModelGenericState out;
                out.m_nBlock = state.m_nBlock - 1;
                out.m_nDepth = state.m_nBlock != 0 ? static_cast<int>(state.m_nDepth) : 0;
                out.m_nQuote = state.m_nQuote - 1;
                return out;
            };
            // The model: step backs read the rest as a line of its own.
            ModelGenericState model = start;
            std::int64_t modelSteps = 0;
            std::size_t from = 0;
            LineKind modelKind;
            for (;;) {
                const ModelAnswer answer = ModelClassifyGenericLine(
                    std::string_view(body).substr(from), row.m_rule, model);
                if (!answer.m_bStepBack) {
                    modelKind = answer.m_kind;
                    break;
                }
                // The model state is not reset here, so what the line opened or closed before the
                // step back still holds for the rest. The offset is relative to the substring,
                // hence the sum.
                ++modelSteps;
                from += answer.m_nStepTo;
            }
            // Depth means nothing without an open block. fromEngine gives 0 for it, so the model's
            // is set to 0 too, or equal states could compare as different.
            if (model.m_nBlock < 0) {
                model.m_nDepth = 0;
            }
            // The whole-line form.
            GenericLineRule::FileState whole = rule.File();
            toEngine(whole);
            std::int64_t wholeSteps = 0;
            const LineKind wholeKind = GenericLineRule::Judge(
                padded.data(), 0, body.size(), PlainScan{padded.data()}, whole, wholeSteps);
            ASSERT_EQ(wholeKind, modelKind);
            ASSERT_EQ(wholeSteps, modelSteps);
            ASSERT_EQ(fromEngine(whole), model);
            // The incremental form, in pieces of 1 to 4 bytes.
            rule.BeginFile();
            toEngine(rule.File());
            rule.BeginLine();
            std::int64_t feedSteps = 0;
            std::size_t at = 0;
            bool decided = false;
            while (at < body.size() && !decided) {
                const std::size_t piece =
                    std::min<std::size_t>(1 + generator.Below(4), body.size() - at);
                std::size_t taken = 0;
                // Feed may take less than it is offered, as at a step back, so the rest of the
                // piece is offered again. After a step back BeginLine starts a new line at the
                // next byte, while the file state carries on.
                while (taken < piece && !decided) {
                    FeedResult result = FeedResult::NeedMore;
                    taken += rule.Feed(body.data() + at + taken, piece - taken, result);
                    if (result == FeedResult::StepBack) {
                        ++feedSteps;
                        rule.BeginLine();
                    }
                    decided = result == FeedResult::Decided;
                }
                at += taken;
            }
            // Finish comes before the state is compared, and it is called even if Feed has already
            // decided and left bytes unread. For an empty body Feed never runs, and Finish alone
            // gives the answer.
            ASSERT_EQ(rule.Finish(), modelKind);
            ASSERT_EQ(feedSteps, modelSteps);
            ASSERT_EQ(fromEngine(rule.File()), model);
        }
    }
}

}  // namespace
}  // namespace kelvane
