#include "tests/core/reader_model.h"

#include <cstring>
#include <string>
#include <vector>

namespace kelvane {
namespace {

constexpr char kLf = '\x0A';
constexpr char kCr = '\x0D';
constexpr char kCtrlZ = '\x1A';
constexpr std::size_t kFirstBufferSize = 256;
constexpr std::size_t kBufferGrowth = 256;
constexpr int kRequestsPerTick = 100;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == kLf;
}

// The file's text before text mode sees it: its bytes less a UTF-8 byte-order mark at the
// start, or for a file that starts with a UTF-16 mark its code units decoded to UTF-8, with
// U+FFFD for a surrogate without its partner and for an odd last byte. m_nNeed[t] is the raw
// offset that must have been read before m_bytes[t] is known: the last byte of the code units
// of its character, or of the unit behind a surrogate that turned out to have no partner, or
// for what only the end of the file tells (the size), the size.
struct DecodedText {
    std::string m_bytes;
    std::vector<std::size_t> m_nNeed;
    std::size_t m_nEndNeed = 0;  // raw offset read to find the end: the size
};

void AppendUtf8(DecodedText& text, std::uint32_t c, std::size_t need) {
    std::string bytes;
    if (c <= 0x7F) {
        bytes += static_cast<char>(c);
    } else if (c <= 0x7FF) {
        bytes += static_cast<char>(0xC0 + c / 64);
        bytes += static_cast<char>(0x80 + c % 64);
    } else if (c <= 0xFFFF) {
        bytes += static_cast<char>(0xE0 + c / 4096);
        bytes += static_cast<char>(0x80 + c / 64 % 64);
        bytes += static_cast<char>(0x80 + c % 64);
    } else {
        bytes += static_cast<char>(0xF0 + c / 262144);
        bytes += static_cast<char>(0x80 + c / 4096 % 64);
        bytes += static_cast<char>(0x80 + c / 64 % 64);
        bytes += static_cast<char>(0x80 + c % 64);
    }
    for (char b : bytes) {
        text.m_bytes.push_back(b);
        text.m_nNeed.push_back(need);
    }
}

DecodedText Decode(std::string_view raw) {
    DecodedText text;
    text.m_nEndNeed = raw.size();
    const bool littleEndian = raw.substr(0, 2) == "\xFF\xFE";
    const bool bigEndian = raw.substr(0, 2) == "\xFE\xFF";
    if (!littleEndian && !bigEndian) {
        const std::size_t start = raw.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        for (std::size_t i = start; i < raw.size(); ++i) {
            text.m_bytes.push_back(raw[i]);
            text.m_nNeed.push_back(i);
        }
        return text;
    }
    const auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(raw[i]);
        const auto second = static_cast<unsigned char>(raw[i + 1]);
        return bigEndian ? first * 256 + second : second * 256 + first;
    };
    const auto isHigh = [](std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isLow = [](std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::size_t i = 2;
    while (i < raw.size()) {
        if (i + 1 == raw.size()) {
            AppendUtf8(text, 0xFFFD, raw.size());  // an odd last byte
            break;
        }
        const std::uint32_t unit = unitAt(i);
        if (isHigh(unit)) {
            if (i + 3 >= raw.size()) {
                AppendUtf8(text, 0xFFFD, raw.size());  // no unit behind it: the end tells
            } else if (isLow(unitAt(i + 2))) {
                AppendUtf8(text, 0x10000 + (unit - 0xD800) * 1024 + (unitAt(i + 2) - 0xDC00),
                           i + 3);
                i += 4;
                continue;
            } else {
                AppendUtf8(text, 0xFFFD, i + 3);
            }
        } else if (isLow(unit)) {
            AppendUtf8(text, 0xFFFD, i + 1);
        } else {
            AppendUtf8(text, unit, i + 1);
        }
        i += 2;
    }
    return text;
}

// The file as text mode delivers it. m_nNeed[t] is the raw offset that must have been read
// before m_text[t] can be handed out: the byte's own, or for a CR kept as an ordinary byte
// that of the byte after it, which decided that it is not part of a CR LF.
struct TextStream {
    std::string m_text;
    std::vector<std::size_t> m_nNeed;
    std::size_t m_nEndNeed = 0;  // raw offset read to find the end: the Ctrl-Z's, or the size
};

TextStream Translate(std::string_view raw) {
    const DecodedText decoded = Decode(raw);
    const std::string& bytes = decoded.m_bytes;
    const auto needOf = [&](std::size_t i) {
        return i < bytes.size() ? decoded.m_nNeed[i] : decoded.m_nEndNeed;
    };
    TextStream stream;
    std::size_t i = 0;
    for (; i < bytes.size() && bytes[i] != kCtrlZ; ++i) {
        if (bytes[i] == kCr && i + 1 < bytes.size() && bytes[i + 1] == kLf) {
            continue;  // dropped; the LF that follows carries the line end
        }
        stream.m_text.push_back(bytes[i]);
        stream.m_nNeed.push_back(bytes[i] == kCr ? needOf(i + 1) : needOf(i));
    }
    stream.m_nEndNeed = needOf(i);
    return stream;
}

enum class Request { Line, End, Error };

// An fgets-style stream over the translated text; m_nPos is the reading position in it.
class TextFile {
  public:
    TextFile(std::string_view raw, std::optional<std::size_t> errorAt)
        : m_stream(Translate(raw)), m_errorAt(errorAt) {}

    // Reads at most size - 1 bytes into buffer, stopping after the first LF, and ends them
    // with a NUL. No result when not a single byte was read, or when a byte could not be.
    Request Gets(char* buffer, std::size_t size) {
        std::size_t n = 0;
        while (n < size - 1) {
            if (m_nPos == m_stream.m_text.size()) {
                if (!Readable(m_stream.m_nEndNeed)) {
                    return Request::Error;
                }
                break;
            }
            if (!Readable(m_stream.m_nNeed[m_nPos])) {
                return Request::Error;
            }
            const char c = m_stream.m_text[m_nPos++];
            buffer[n++] = c;
            if (c == kLf) {
                break;
            }
        }
        if (n == 0) {
            return Request::End;
        }
        buffer[n] = '\0';
        return Request::Line;
    }

    std::size_t Tell() const { return m_nPos; }
    void Seek(std::size_t pos) { m_nPos = pos; }

  private:
    bool Readable(std::size_t rawOffset) const { return !m_errorAt || rawOffset < *m_errorAt; }

    TextStream m_stream;
    std::optional<std::size_t> m_errorAt;
    std::size_t m_nPos = 0;
};

// The closing-mark search from s on a line whose last byte is at e.
ModelAnswer SearchClose(const char* line, std::size_t s, std::size_t e, bool& blockOpen) {
    for (std::size_t q = s; q + 1 <= e; ++q) {
        if (line[q] == '*' && line[q + 1] == '/') {
            blockOpen = false;
            for (std::size_t k = q + 2; k <= e; ++k) {
                if (!IsBlank(line[k])) {
                    return {true, LineKind::Code, q + 2};
                }
            }
            return {false, LineKind::Comment, 0};
        }
    }
    return {false, LineKind::Comment, 0};
}

// `line` is NUL-terminated after its len bytes, so line[p + 1] is readable for every p < len.
ModelAnswer CFamilyRule(const char* line, std::size_t len, bool& blockOpen) {
    std::size_t p = 0;
    while (p < len && IsBlank(line[p])) {
        ++p;
    }
    if (p == len) {
        return {false, blockOpen ? LineKind::Comment : LineKind::Blank, 0};
    }
    const std::size_t e = len - 1;
    if (line[p] == '/' && line[p + 1] == '/' && !blockOpen) {
        return {false, LineKind::Comment, 0};
    }
    if (line[p] == '/' && line[p + 1] == '*') {
        const std::size_t s = blockOpen ? p : p + 2;
        blockOpen = true;
        return SearchClose(line, s, e, blockOpen);
    }
    if (!blockOpen) {
        return {false, LineKind::Code, 0};
    }
    return SearchClose(line, p, e, blockOpen);
}

LineKind BasicRule(const char* line, std::size_t len) {
    std::size_t p = 0;
    while (p < len && IsBlank(line[p])) {
        ++p;
    }
    if (p == len) {
        return LineKind::Blank;
    }
    const std::size_t e = len - 1;
    if (line[p] == '\'') {
        return LineKind::Comment;
    }
    if (p + 2 > e) {
        return LineKind::Code;
    }
    const bool keyword = (line[p] == 'r' || line[p] == 'R') &&
                         (line[p + 1] == 'e' || line[p + 1] == 'E') &&
                         (line[p + 2] == 'm' || line[p + 2] == 'M');
    if (keyword &&
        (p + 2 == e || line[p + 3] == ' ' || line[p + 3] == '\t' || line[p + 3] == kLf)) {
        return LineKind::Comment;
    }
    return LineKind::Code;
}

// The generic rule, read off its definition: a line is cut to its body (no LF), then
// positions are tried one by one against the marks in the data's order.
class GenericModel {
  public:
    GenericModel(std::string_view line, const RuleData& rule, ModelGenericState& state)
        : m_body(line.substr(0, line.size() - (line.ends_with(kLf) ? 1 : 0))),
          m_rule(rule),
          m_state(state) {}

    ModelAnswer Answer() {
        if (m_state.m_nQuote >= 0) {
            // A line a string spans is code, whatever else it holds.
            const QuoteMark& quote = m_rule.m_quotes[static_cast<std::size_t>(m_state.m_nQuote)];
            bool closed = false;
            const std::size_t behind = EndOfString(0, quote, closed);
            if (!closed) {
                if (!quote.m_bMultiLine) {
                    m_state.m_nQuote = -1;
                }
                return {false, LineKind::Code, 0};
            }
            m_state.m_nQuote = -1;
            ReadCode(behind);
            return {false, LineKind::Code, 0};
        }
        const std::size_t p = FirstNonBlank(0);
        if (m_state.m_nBlock >= 0) {
            return InLineBlock(p);
        }
        if (p == m_body.size()) {
            return {false, LineKind::Blank, 0};
        }
        for (std::size_t b = 0; b < m_rule.m_blocks.size(); ++b) {
            if (At(p, m_rule.m_blocks[b].m_strOpen)) {
                m_state.m_nBlock = static_cast<int>(b);
                m_state.m_nDepth = 1;
                return InLineBlock(p + m_rule.m_blocks[b].m_strOpen.size());
            }
        }
        for (const LineMark& mark : m_rule.m_lineMarks) {
            if (mark.m_bWord ? WordAt(p, mark.m_strText) : At(p, mark.m_strText)) {
                return {false, LineKind::Comment, 0};
            }
        }
        ReadCode(p);
        return {false, LineKind::Code, 0};
    }

  private:
    bool At(std::size_t i, std::string_view mark) const {
        return m_body.substr(i).starts_with(mark);
    }

    bool WordAt(std::size_t i, std::string_view word) const {
        if (m_body.size() - i < word.size()) {
            return false;
        }
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char c = m_body[i + k];
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != word[k]) {
                return false;
            }
        }
        const std::size_t behind = i + word.size();
        return behind == m_body.size() || m_body[behind] == ' ' || m_body[behind] == '\t';
    }

    std::size_t FirstNonBlank(std::size_t i) const {
        while (i < m_body.size() && (m_body[i] == ' ' || m_body[i] == '\t')) {
            ++i;
        }
        return i;
    }

    // The close of the open line-start block, searched from `from`.
    ModelAnswer InLineBlock(std::size_t from) {
        const BlockMark& block = m_rule.m_blocks[static_cast<std::size_t>(m_state.m_nBlock)];
        const std::size_t behind = SkipBlock(from, block, m_state.m_nDepth);
        if (m_state.m_nDepth > 0) {
            return {false, LineKind::Comment, 0};
        }
        m_state.m_nBlock = -1;
        if (FirstNonBlank(behind) == m_body.size()) {
            return {false, LineKind::Comment, 0};
        }
        return {true, LineKind::Code, behind};
    }

    // Where a block's close leaves depth 0, or the body's end with depth above 0.
    std::size_t SkipBlock(std::size_t i, const BlockMark& block, int& depth) const {
        while (i < m_body.size()) {
            if (At(i, block.m_strClose)) {
                i += block.m_strClose.size();
                if (--depth == 0) {
                    return i;
                }
            } else if (block.m_bNests && At(i, block.m_strOpen)) {
                i += block.m_strOpen.size();
                ++depth;
            } else {
                ++i;
            }
        }
        return i;
    }

    std::size_t EndOfString(std::size_t i, const QuoteMark& quote, bool& closed) const {
        closed = false;
        while (i < m_body.size()) {
            if (quote.m_cEscape != 0 && m_body[i] == quote.m_cEscape) {
                i += i + 1 < m_body.size() ? 2 : 1;
            } else if (At(i, quote.m_strClose)) {
                i += quote.m_strClose.size();
                if (quote.m_bDoubled && At(i, quote.m_strClose)) {
                    i += quote.m_strClose.size();
                } else {
                    closed = true;
                    return i;
                }
            } else {
                ++i;
            }
        }
        return i;
    }

    // Behind code: comments that end with the line and strings, up to a string left open.
    void ReadCode(std::size_t i) {
        while (i < m_body.size()) {
            const std::size_t at = i;
            for (const BlockMark& block : m_rule.m_blocks) {
                if (!block.m_bLineStartOnly && At(i, block.m_strOpen)) {
                    int depth = 1;
                    i = SkipBlock(i + block.m_strOpen.size(), block, depth);
                    break;
                }
            }
            if (i != at) {
                continue;
            }
            for (const LineMark& mark : m_rule.m_lineMarks) {
                if (!mark.m_bWord && At(i, mark.m_strText)) {
                    return;
                }
            }
            for (std::size_t q = 0; q < m_rule.m_quotes.size() && i == at; ++q) {
                const QuoteMark& quote = m_rule.m_quotes[q];
                if (!At(i, quote.m_strOpen)) {
                    continue;
                }
                bool closed = false;
                i = EndOfString(i + quote.m_strOpen.size(), quote, closed);
                if (!closed) {
                    if (quote.m_bMultiLine) {
                        m_state.m_nQuote = static_cast<int>(q);
                    }
                    return;
                }
            }
            if (i == at) {
                ++i;
            }
        }
    }

    std::string_view m_body;
    const RuleData& m_rule;
    ModelGenericState& m_state;
};

void Add(LineCounts& counts, LineKind kind) {
    switch (kind) {
        case LineKind::Code:
            ++counts.m_nCode;
            break;
        case LineKind::Comment:
            ++counts.m_nComment;
            break;
        case LineKind::Blank:
            ++counts.m_nBlank;
            break;
    }
}

}  // namespace

ModelCount ModelCountFile(std::string_view raw, Language language,
                          std::optional<std::size_t> errorAt) {
    const LanguageRow* row = FindLanguageRow(language);
    if (row == nullptr) {
        ModelCount result;
        result.m_status = CountStatus::NotCounted;  // the file is passed over, not opened
        return result;
    }
    return ModelCountFileAs(raw, *row, errorAt);
}

ModelCount ModelCountFileAs(std::string_view raw, const LanguageRow& row,
                            std::optional<std::size_t> errorAt) {
    ModelCount result;
    TextFile file(raw, errorAt);
    ModelGenericState generic;
    std::vector<char> buffer(kFirstBufferSize);
    int readCounter = 0;
    bool finalLf = false;
    bool blockOpen = false;

    for (;;) {
        const std::size_t lineStart = file.Tell();
        Request request;
        for (;;) {
            const std::size_t limit = buffer.size() - 1;
            request = file.Gets(buffer.data(), buffer.size());
            ++result.m_nRequests;
            if (++readCounter == kRequestsPerTick) {
                readCounter = 0;
                ++result.m_nTicks;
            }
            if (request != Request::Line) {
                break;
            }
            const std::size_t len = std::strlen(buffer.data());
            if (len == limit && buffer[len - 1] != kLf) {
                buffer.resize(buffer.size() + kBufferGrowth);
                file.Seek(lineStart);
                continue;
            }
            break;
        }
        if (request == Request::Error) {
            result.m_status = CountStatus::ReadError;
            break;
        }
        if (request == Request::End) {
            break;
        }

        const std::size_t len = std::strlen(buffer.data());
        // A line that begins with a NUL has no last byte: it is empty and ends with no LF.
        finalLf = len > 0 && buffer[len - 1] == kLf;
        if (row.m_family == RuleFamily::Generic) {
            const ModelAnswer answer =
                GenericModel(std::string_view(buffer.data(), len), row.m_rule, generic).Answer();
            if (answer.m_bStepBack) {
                file.Seek(lineStart + answer.m_nStepTo);
            } else {
                Add(result.m_counts, answer.m_kind);
            }
        } else if (row.m_family == RuleFamily::CFamily) {
            const ModelAnswer answer = CFamilyRule(buffer.data(), len, blockOpen);
            if (answer.m_bStepBack) {
                file.Seek(lineStart + answer.m_nStepTo);
            } else {
                Add(result.m_counts, answer.m_kind);
            }
        } else {
            Add(result.m_counts, BasicRule(buffer.data(), len));
        }
    }
    if (finalLf) {
        ++result.m_counts.m_nBlank;
    }
    return result;
}

void PrintTo(const ModelCount& count, std::ostream* os) {
    static const char* const kStatus[] = {"Ok", "NotCounted", "ReadError"};
    *os << count.m_counts.m_nCode << " / " << count.m_counts.m_nComment << " / "
        << count.m_counts.m_nBlank << ", " << kStatus[static_cast<int>(count.m_status)] << ", "
        << count.m_nRequests << " requests, " << count.m_nTicks << " ticks";
}

ModelAnswer ModelClassifyCFamilyLine(std::string_view text, bool& blockOpen) {
    const std::string line(text);
    return CFamilyRule(line.c_str(), line.size(), blockOpen);
}

LineKind ModelClassifyBasicLine(std::string_view text) {
    const std::string line(text);
    return BasicRule(line.c_str(), line.size());
}

}  // namespace kelvane

namespace kelvane {

ModelAnswer ModelClassifyGenericLine(std::string_view text, const RuleData& rule,
                                     ModelGenericState& state) {
    return GenericModel(text, rule, state).Answer();
}

}  // namespace kelvane
