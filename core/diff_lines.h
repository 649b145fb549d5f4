#pragma once

// What changed between two versions of a file, line by line and kind by kind.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/byte_source.h"
#include "core/language.h"
#include "core/line_counts.h"
#include "core/line_rules.h"

namespace kelvane {

// One line of a version as the counter counts it.
struct JudgedLine {
    // The line before its LF, the CR of a CR LF dropped; what follows a NUL is kept, so that
    // lines that differ only there are told apart. Empty for the blank line behind a final LF.
    std::string_view m_text;
    LineKind m_kind = LineKind::Code;
};

// A version of a file: the text the rules read (a UTF-8 mark dropped, UTF-16 decoded, up to
// a Ctrl-Z) and its lines, which view it. Neither copied nor moved, so the views stay valid.
class JudgedText {
  public:
    JudgedText() = default;
    JudgedText(const JudgedText&) = delete;
    JudgedText& operator=(const JudgedText&) = delete;

    // Reads all of `source` and judges every line with `language`'s rule, in the counter's
    // order, so that the lines of each kind add up to the counter's counts. False on a read
    // error; the text is then empty.
    bool Read(ByteSource& source, Language language);
    // The same for text already in memory, taken as a file's bytes (a mark at its start is one).
    void Judge(std::string_view bytes, Language language);

    std::span<const JudgedLine> Lines() const { return m_lines; }
    std::string_view Text() const { return m_strText; }

  private:
    void JudgeText(Language language);

    std::string m_strText;
    std::vector<JudgedLine> m_lines;  // views into m_strText
};

// The lines of one change, per kind: unchanged, changed in place, new, gone.
struct DiffCounts {
    LineCounts m_same;
    LineCounts m_modified;
    LineCounts m_added;
    LineCounts m_removed;

    DiffCounts& operator+=(const DiffCounts& other) {
        m_same += other.m_same;
        m_modified += other.m_modified;
        m_added += other.m_added;
        m_removed += other.m_removed;
        return *this;
    }
    friend bool operator==(const DiffCounts&, const DiffCounts&) = default;
};

// A longest common subsequence finder: the library that aligns lines lives behind it, so that
// core needs nothing but the standard library.
class LineAligner {
  public:
    virtual ~LineAligner() = default;
    // The index pairs (i, j), a[i] == b[j], of a longest common subsequence, both indexes
    // rising, appended to `kept`.
    virtual void Match(std::span<const std::string_view> a, std::span<const std::string_view> b,
                       std::vector<std::pair<std::size_t, std::size_t>>& kept) = 0;
};

// What changed from `before` to `after`. Each kind is aligned on its own, so a line that
// stays as it was but turns from code to comment (a block opened above it) is code removed
// and comment added. Between two kept lines, the gone and the new lines pair up as modified,
// the rest are added or removed. Blank lines are alike whatever their spaces and tabs.
DiffCounts CompareVersions(std::span<const JudgedLine> before, std::span<const JudgedLine> after,
                           LineAligner& aligner);

// The counts of every line by its kind.
LineCounts CountKinds(std::span<const JudgedLine> lines);

}  // namespace kelvane
