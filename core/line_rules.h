#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvane {

enum class LineKind { Code, Comment, Blank };

// One accepted line as a rule sees it: its text before the LF (the CR of a CR LF line end
// is already gone, the text stops at its first NUL) and whether an LF ends it. The LF is a
// blank byte and never part of a comment mark.
struct LineText {
    std::string_view m_body;
    bool m_bLf = false;
};

// A rule's answer for one line: count it as a kind, or count nothing and have the reader
// start the next line m_nStepTo bytes after this line's first byte.
struct LineAnswer {
    bool m_bStepBack = false;
    LineKind m_kind = LineKind::Code;
    std::size_t m_nStepTo = 0;
};

// Whole-line forms of the two rules. `blockOpen` is the file's block-comment flag.
LineAnswer ClassifyCFamilyLine(LineText line, bool& blockOpen);
LineKind ClassifyBasicLine(LineText line);

// Why a rule stopped taking bytes of a line.
enum class FeedResult {
    NeedMore,  // every byte was taken; the verdict needs more of the line or its end
    Decided,   // the verdict is known; the rest of the line does not matter
    StepBack,  // nothing is counted for this line; see StepOffset()
};

// Incremental forms, for the reader: a line arrives in pieces (a line may be far longer than
// any buffer), and the verdict is asked for with Finish() at the end of its text. Bytes are
// never looked at twice except the blanks behind a closing "*/", which begin the next line.
class CFamilyLineRule {
  public:
    void BeginFile(bool blockOpen = false) { m_bBlock = blockOpen; }
    void BeginLine();

    // Takes bytes of the current line and returns how many it took. On StepBack the next line
    // starts StepOffset() bytes after the current line's first byte, and data[returned value]
    // is that next line's first non-blank byte.
    std::size_t Feed(const char* data, std::size_t size, FeedResult& result);
    LineKind Finish() const;

    std::uint64_t StepOffset() const { return m_nStepOffset; }
    bool BlockOpen() const { return m_bBlock; }

  private:
    enum class State { Start, Slash, Search, AfterClose, Decided };

    bool m_bBlock = false;  // a block comment is open; belongs to the file, not the line
    State m_state = State::Start;
    bool m_bStar = false;  // Search: the byte before the next one was a usable '*'
    LineKind m_decided = LineKind::Code;
    std::uint64_t m_nTaken = 0;       // bytes of the current line taken so far
    std::uint64_t m_nStepOffset = 0;  // AfterClose: offset of the byte behind the "*/"
};

class BasicLineRule {
  public:
    void BeginFile() {}
    void BeginLine();
    std::size_t Feed(const char* data, std::size_t size, FeedResult& result);
    LineKind Finish() const;
    std::uint64_t StepOffset() const { return 0; }

  private:
    // Start: before the first non-blank; R, RE, REM: that many letters of "rem" matched.
    enum class State { Start, R, RE, REM, Decided };
    State m_state = State::Start;
    LineKind m_decided = LineKind::Code;
};

}  // namespace kelvane
