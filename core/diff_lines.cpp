#include "core/diff_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>

#include "core/decoding_source.h"
#include "core/generic_rule.h"

namespace kelvane {

namespace {

constexpr char kCtrlZ = 0x1A;

// A file's bytes as a ByteSource, for text already in memory.
class BytesSource final : public ByteSource {
  public:
    explicit BytesSource(std::string_view bytes) : m_bytes(bytes) {}
    std::int64_t Read(char* buffer, std::size_t size) override {
        const std::size_t taken = std::min(size, m_bytes.size());
        std::copy_n(m_bytes.data(), taken, buffer);
        m_bytes.remove_prefix(taken);
        return static_cast<std::int64_t>(taken);
    }

  private:
    std::string_view m_bytes;  // what is still to be read
};

// The kind of one line's text, with the rests its step backs bring back: the last rest is
// the part that counts, as in the counter.
template <class Rule>
LineKind JudgeLine(Rule& rule, std::string_view body) {
    for (;;) {
        rule.BeginLine();
        FeedResult result = FeedResult::NeedMore;
        rule.Feed(body.data(), body.size(), result);
        if (result != FeedResult::StepBack) {
            return rule.Finish();
        }
        body.remove_prefix(static_cast<std::size_t>(rule.StepOffset()));
    }
}

// The lines of `text` with their kinds. A line's text stops at its first NUL for the rule;
// such a line ends without the LF the reader saw, so no blank line follows it at the end.
template <class Rule>
void JudgeAll(const LanguageRow& row, std::string_view text, std::vector<JudgedLine>& lines) {
    Rule rule = RuleOfRow<Rule>(row);
    rule.BeginFile();
    bool finalLf = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lf = text.find('\n', start);
        const bool hasLf = lf != std::string_view::npos;
        const std::size_t end = hasLf ? lf : text.size();
        const std::size_t bodyEnd = hasLf && end > start && text[end - 1] == '\r' ? end - 1 : end;
        const std::string_view whole = text.substr(start, bodyEnd - start);
        const std::size_t nul = whole.find('\0');
        lines.push_back({whole, JudgeLine(rule, whole.substr(0, nul))});
        finalLf = hasLf && nul == std::string_view::npos;
        start = end + 1;
    }
    if (finalLf) {
        lines.push_back({std::string_view(), LineKind::Blank});
    }
}

// The same, unchanged, new and gone lines of one kind.
struct KindChanges {
    std::int64_t m_nSame = 0;
    std::int64_t m_nModified = 0;
    std::int64_t m_nAdded = 0;
    std::int64_t m_nRemoved = 0;
};

// The texts of the lines of one kind, in order; blank lines all alike.
std::vector<std::string_view> TextsOfKind(std::span<const JudgedLine> lines, LineKind kind) {
    std::vector<std::string_view> texts;
    for (const JudgedLine& line : lines) {
        if (line.m_kind == kind) {
            texts.push_back(kind == LineKind::Blank ? std::string_view() : line.m_text);
        }
    }
    return texts;
}

// Indexes of the lines of `from` that occur somewhere in `other`: no other line can be kept,
// and leaving them out before the alignment makes a file rewritten whole cost linear time.
std::vector<std::size_t> Matchable(const std::vector<std::string_view>& from,
                                   const std::vector<std::string_view>& other) {
    const std::unordered_set<std::string_view> present(other.begin(), other.end());
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (present.count(from[i]) != 0) {
            indexes.push_back(i);
        }
    }
    return indexes;
}

KindChanges CompareKind(const std::vector<std::string_view>& a,
                        const std::vector<std::string_view>& b, LineAligner& aligner) {
    const std::vector<std::size_t> inA = Matchable(a, b);
    const std::vector<std::size_t> inB = Matchable(b, a);
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    if (!inA.empty() && !inB.empty()) {
        std::vector<std::string_view> left;
        std::vector<std::string_view> right;
        left.reserve(inA.size());
        right.reserve(inB.size());
        for (const std::size_t i : inA) {
            left.push_back(a[i]);
        }
        for (const std::size_t j : inB) {
            right.push_back(b[j]);
        }
        aligner.Match(left, right, kept);
        for (auto& [i, j] : kept) {
            i = inA[i];
            j = inB[j];
        }
    }
    KindChanges changes;
    std::size_t nextA = 0;
    std::size_t nextB = 0;
    const auto gap = [&](std::size_t endA, std::size_t endB) {
        const auto gone = static_cast<std::int64_t>(endA - nextA);
        const auto come = static_cast<std::int64_t>(endB - nextB);
        const std::int64_t paired = std::min(gone, come);
        changes.m_nModified += paired;
        changes.m_nRemoved += gone - paired;
        changes.m_nAdded += come - paired;
    };
    for (const auto& [i, j] : kept) {
        gap(i, j);
        ++changes.m_nSame;
        nextA = i + 1;
        nextB = j + 1;
    }
    gap(a.size(), b.size());
    return changes;
}

// Where each kind's count sits in LineCounts.
constexpr std::array<std::pair<LineKind, std::int64_t LineCounts::*>, 3> kKindMembers = {{
    {LineKind::Code, &LineCounts::m_nCode},
    {LineKind::Comment, &LineCounts::m_nComment},
    {LineKind::Blank, &LineCounts::m_nBlank},
}};

}  // namespace

bool JudgedText::Read(ByteSource& source, Language language) {
    DecodingSource text;
    text.Start(source);
    m_strText.clear();
    m_lines.clear();
    constexpr std::size_t kBlock = std::size_t{64} * 1024;
    for (;;) {
        const std::size_t had = m_strText.size();
        m_strText.resize(had + kBlock);
        const std::int64_t got = text.Read(m_strText.data() + had, kBlock);
        m_strText.resize(had + static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
        if (got < 0) {
            m_strText.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
    }
    JudgeText(language);
    return true;
}

void JudgedText::Judge(std::string_view bytes, Language language) {
    BytesSource source(bytes);
    Read(source, language);
}

void JudgedText::JudgeText(Language language) {
    // A Ctrl-Z ends the text.
    m_strText.resize(std::min(m_strText.find(kCtrlZ), m_strText.size()));
    m_strText.shrink_to_fit();
    const LanguageRow* row = FindLanguageRow(language);
    if (row == nullptr) {
        return;
    }
    WithRuleOf(row->m_family,
               [&](auto tag) { JudgeAll<typename decltype(tag)::Type>(*row, m_strText, m_lines); });
}

DiffCounts CompareVersions(std::span<const JudgedLine> before, std::span<const JudgedLine> after,
                           LineAligner& aligner) {
    DiffCounts counts;
    for (const auto& [kind, member] : kKindMembers) {
        const KindChanges changes =
            CompareKind(TextsOfKind(before, kind), TextsOfKind(after, kind), aligner);
        counts.m_same.*member = changes.m_nSame;
        counts.m_modified.*member = changes.m_nModified;
        counts.m_added.*member = changes.m_nAdded;
        counts.m_removed.*member = changes.m_nRemoved;
    }
    return counts;
}

LineCounts CountKinds(std::span<const JudgedLine> lines) {
    LineCounts counts;
    for (const JudgedLine& line : lines) {
        for (const auto& [kind, member] : kKindMembers) {
            if (line.m_kind == kind) {
                ++(counts.*member);
            }
        }
    }
    return counts;
}

}  // namespace kelvane
