/*
 * Checks the line rules for the C family and Basic without a reader around them. The Classify
 * functions are tested on single answers; the rule classes have two forms, Judge over a whole line
 * in a buffer and Feed over pieces of it, and both must come to the same Verdict. JudgeWhole and
 * FeedInPieces drive one form each, ExpectBothForms compares them with a stated result, and the
 * last test compares them with each other on random lines.
 */
#include "core/line_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "core/text_scan.h"

namespace kelvane {
namespace {

TEST(LineRulesTest, CFamilyAnswers) {
    const struct {
        const char* m_szBody;
        bool m_bBlockBefore;
        bool m_bStepBack;
        LineKind m_kind;        // when counted
        std::size_t m_nStepTo;  // when stepping back
        bool m_bBlockAfter;
    } rows[] = {
        {"", false, false, LineKind::Blank, 0, false},
        {" \t", true, false, LineKind::Comment, 0, true},
        {"// c", false, false, LineKind::Comment, 0, false},
        {"// c", true, false, LineKind::Comment, 0, true},
        {"// c */ y;", true, true, LineKind::Code, 7, false},
        {"/* a */ x", false, true, LineKind::Code, 7, false},
        {"/* a */", false, false, LineKind::Comment, 0, false},
        {"/*/", false, false, LineKind::Comment, 0, true},
        {"/*/", true, false, LineKind::Comment, 0, false},
        {"/**/", false, false, LineKind::Comment, 0, false},
        {"x /* a", false, false, LineKind::Code, 0, false},
        {"*/", false, false, LineKind::Code, 0, false},
        {"a */  b", true, true, LineKind::Code, 4, false},
    };
    for (const auto& row : rows) {
        // The rule changes the flag in place, so it works on a copy and the result is compared
        // with m_bBlockAfter below.
        bool block = row.m_bBlockBefore;
        const LineAnswer answer = ClassifyCFamilyLine({row.m_szBody, true}, block);
        SCOPED_TRACE(row.m_szBody);
        EXPECT_EQ(answer.m_bStepBack, row.m_bStepBack);
        if (row.m_bStepBack) {
            EXPECT_EQ(answer.m_nStepTo, row.m_nStepTo);
        } else {
            EXPECT_EQ(answer.m_kind, row.m_kind);
        }
        EXPECT_EQ(block, row.m_bBlockAfter);
    }
}

// The end of the text serves as the end of the keyword just as an LF does. A CR that reaches the
// rule is neither blank nor comment, which is why "\r" is code.
TEST(LineRulesTest, BasicKeywordNeedsAnEnd) {
    const struct {
        const char* m_szBody;
        bool m_bLf;
        LineKind m_kind;
    } rows[] = {
        {"rem", false, LineKind::Comment},  {"rem", true, LineKind::Comment},
        {"REM x", true, LineKind::Comment}, {"remx", true, LineKind::Code},
        {"re", false, LineKind::Code},      {"'", false, LineKind::Comment},
        {"", true, LineKind::Blank},        {"\r", true, LineKind::Code},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ClassifyBasicLine({row.m_szBody, row.m_bLf}), row.m_kind) << row.m_szBody;
    }
}

// What a rule made of a line and the rests its step backs brought back.
struct Verdict {
    LineKind m_kind = LineKind::Code;  // the counted part's kind
    std::int64_t m_nStepBacks = 0;
    bool m_bBlockAfter = false;

    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// Lets a failed EXPECT_EQ print the verdict in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Verdict& v) {
    return out << "kind " << static_cast<int>(v.m_kind) << ", " << v.m_nStepBacks
               << " step backs, block " << v.m_bBlockAfter;
}

bool BlockOf(const CFamilyLineRule::FileState& state) {
    return state.m_bBlock;
}
// Basic has no block comments. This overload and the empty SetBlock let the templates below treat
// both rules alike; a block asked for with Basic is ignored.
bool BlockOf(const BasicLineRule::FileState& /*state*/) {
    return false;
}
void SetBlock(CFamilyLineRule::FileState& state, bool block) {
    state.m_bBlock = block;
}
void SetBlock(BasicLineRule::FileState& /*state*/, bool /*block*/) {}

// The whole-line form, over the line in a buffer as the reader's fast path has it: an LF
// behind the text and room for the searches to read ahead.
template <class Rule>
Verdict JudgeWhole(std::string_view body, bool block) {
    std::string text(body);
    text += '\n';
    text.append(kScanPadding, '\0');
    typename Rule::FileState state;
    SetBlock(state, block);
    Verdict verdict;
    // The range ends at body.size(), so the LF and the padding are there to be read but are not
    // part of the line. The pointers are taken after the appends, which may move the buffer.
    verdict.m_kind = Rule::Judge(text.data(), 0, body.size(), PaddedScan{text.data()}, state,
                                 verdict.m_nStepBacks);
    verdict.m_bBlockAfter = BlockOf(state);
    return verdict;
}

// The incremental form, fed the line in pieces of the sizes `nextPiece` gives, as the reader's
// slow path feeds it: a step back begins the rest where the rule stopped.
template <class Rule>
Verdict FeedInPieces(std::string_view body, bool block,
                     const std::function<std::size_t()>& nextPiece) {
    Rule rule;
    rule.BeginFile();
    // Set between BeginFile and BeginLine, as if an earlier line of the same file had left the
    // block open.
    SetBlock(rule.File(), block);
    rule.BeginLine();
    Verdict verdict;
    std::size_t pos = 0;
    bool decided = false;
    while (!decided && pos < body.size()) {
        // SIZE_MAX as a piece does not overflow the sum: it is asked for with pos at 0, and that
        // piece then runs to the end of the body or to a decision.
        const std::size_t end = std::min(body.size(), pos + nextPiece());
        while (!decided && pos < end) {
            FeedResult fed = FeedResult::NeedMore;
            // Feed returns how many bytes it took, which after a step back is less than the piece
            // may hold; the inner loop then feeds the remainder of the same piece before a new one
            // is asked for.
            pos += rule.Feed(body.data() + pos, end - pos, fed);
            if (fed == FeedResult::StepBack) {
                ++verdict.m_nStepBacks;
                // Only the line begins anew. BeginFile here would be wrong, because the state of
                // the block belongs to the file and must outlast the step back.
                rule.BeginLine();
            } else {
                decided = fed == FeedResult::Decided;
            }
        }
    }
    // Needed for lines that end undecided: a lone "/" might still become a comment, and only the
    // end of the line makes it code. An empty body comes here without a single Feed and is blank,
    // or a comment inside a block.
    verdict.m_kind = rule.Finish();
    verdict.m_bBlockAfter = BlockOf(rule.File());
    return verdict;
}

// Each line through both forms: whole, the incremental one byte at a time, all at once and in
// random pieces.
template <class Rule>
void ExpectBothForms(std::string_view body, bool block, const Verdict& expected) {
    SCOPED_TRACE(::testing::Message() << "\"" << body << "\" block " << block);
    EXPECT_EQ(JudgeWhole<Rule>(body, block), expected) << "whole-line form";
    EXPECT_EQ(FeedInPieces<Rule>(body, block, [] { return std::size_t{1}; }), expected)
        << "one byte a piece";
    EXPECT_EQ(FeedInPieces<Rule>(body, block, [] { return SIZE_MAX; }), expected) << "one piece";
    // Fixed seeds give the same pieces on every run, so a failure can be repeated from the seed in
    // its message.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        std::mt19937_64 random(seed);
        const auto piece = [&] { return std::uniform_int_distribution<std::size_t>(1, 5)(random); };
        EXPECT_EQ(FeedInPieces<Rule>(body, block, piece), expected) << "random pieces " << seed;
    }
}

constexpr LineKind kCode = LineKind::Code;
constexpr LineKind kComment = LineKind::Comment;
constexpr LineKind kBlank = LineKind::Blank;

TEST(LineRulesTest, CFamilyBothForms) {
    const struct {
        std::string_view m_body;
        bool m_bBlockBefore;
        Verdict m_expected;
    } rows[] = {
        {"", false, {kBlank, 0, false}},
        {" \t", true, {kComment, 0, true}},
        {"int a;", false, {kCode, 0, false}},
        {"\r", false, {kCode, 0, false}},
        {"\x0C", false, {kCode, 0, false}},
        {"// c", false, {kComment, 0, false}},
        {"  // x */", false, {kComment, 0, false}},
        {"// c", true, {kComment, 0, true}},
        {"// c */ y;", true, {kCode, 1, false}},
        {"/ /", false, {kCode, 0, false}},
        {"/", false, {kCode, 0, false}},
        {"/", true, {kComment, 0, true}},
        {"/*", false, {kComment, 0, true}},
        {"/* a", false, {kComment, 0, true}},
        {"/* a */", false, {kComment, 0, false}},
        {"/* a */ \t", false, {kComment, 0, false}},
        {"/* a */ x = 1;", false, {kCode, 1, false}},
        {"/* a */x", false, {kCode, 1, false}},
        {"/* a */ // b", false, {kComment, 1, false}},
        {"/* a */// b", false, {kComment, 1, false}},
        {"/* a */ /* b", false, {kComment, 1, true}},
        {"/* a */ /* b */", false, {kComment, 1, false}},
        {"/* a */ /* b */ c", false, {kCode, 2, false}},
        {"x = 1; /* a", false, {kCode, 0, false}},
        {"x = 1; /* a */", false, {kCode, 0, false}},
        {" b */", false, {kCode, 0, false}},
        {" b */", true, {kComment, 0, false}},
        {"*/", false, {kCode, 0, false}},
        {"*/x", true, {kCode, 1, false}},
        {"**/", true, {kComment, 0, false}},
        {"/*/", false, {kComment, 0, true}},
        {"/*/", true, {kComment, 0, false}},
        {"/*// x */", false, {kComment, 0, false}},
        {"/**/", false, {kComment, 0, false}},
        {"/***/", false, {kComment, 0, false}},
        {"/* a /* b */ c */", false, {kCode, 1, false}},
        {"/* a */ */", false, {kCode, 1, false}},
        {"a */  b", true, {kCode, 1, false}},
        {"x", true, {kComment, 0, true}},
        {"* /", true, {kComment, 0, true}},
    };
    for (const auto& row : rows) {
        ExpectBothForms<CFamilyLineRule>(row.m_body, row.m_bBlockBefore, row.m_expected);
    }
}

// Fed one byte at a time, the keyword is split across pieces, so the rule has to remember how much
// of "rem" it has seen.
TEST(LineRulesTest, BasicBothForms) {
    const struct {
        std::string_view m_body;
        LineKind m_kind;
    } rows[] = {
        {"", kBlank},         {"  \t", kBlank},  {"' c", kComment},    {"'", kComment},
        {"\t' c", kComment},  {"rem", kComment}, {"rem x", kComment},  {"REM", kComment},
        {"Rem\tx", kComment}, {"rEm", kComment}, {"   rem", kComment}, {"rem\t", kComment},
        {"remark", kCode},    {"REMARK", kCode}, {"rem:", kCode},      {"rem\rx", kCode},
        {"10 REM x", kCode},  {"re", kCode},     {"r", kCode},         {"x = 1", kCode},
        {"x = 1 ' c", kCode}, {"/*", kCode},     {"*/", kCode},        {"// c", kCode},
    };
    for (const auto& row : rows) {
        ExpectBothForms<BasicLineRule>(row.m_body, false, {row.m_kind, 0, false});
    }
}

// Lines of the bytes the rules look at, with a block open or not: the whole-line form and the
// incremental form in random pieces agree on every one.
TEST(LineRulesTest, BothFormsAgreeOnRandomLines) {
    // Slash, star and space stand twice and are drawn twice as often as the others, which makes
    // comment marks more frequent. There is no LF, since a body is a single line without its end.
    constexpr std::string_view kAlphabet = "//**  \t\rxremREM'";
    std::mt19937_64 random(20261222);
    for (int round = 0; round < 20000; ++round) {
        std::string body(std::uniform_int_distribution<std::size_t>(0, 24)(random), ' ');
        for (char& ch : body) {
            ch = kAlphabet[std::uniform_int_distribution<std::size_t>(
                0, kAlphabet.size() - 1)(random)];
        }
        const bool block = (random() & 1) != 0;
        const auto piece = [&] { return std::uniform_int_distribution<std::size_t>(1, 6)(random); };
        // Only agreement is checked; the right answers are stated in the tables above. ASSERT
        // stops at the first line that differs, and the message shows it with its block flag.
        ASSERT_EQ(FeedInPieces<CFamilyLineRule>(body, block, piece),
                  JudgeWhole<CFamilyLineRule>(body, block))
            << "\"" << body << "\" block " << block;
        ASSERT_EQ(FeedInPieces<BasicLineRule>(body, false, piece),
                  JudgeWhole<BasicLineRule>(body, false))
            << "\"" << body << "\"";
    }
}

}  // namespace
}  // namespace kelvane
