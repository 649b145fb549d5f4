#include "cli/options_parser_texts.h"

#include <optional>
#include <vector>

#include "cli/messages.h"

namespace kelvane {

namespace {

// One of the parser's texts: its English as the parser builds it, each value it puts in
// as "%s", and the catalogs' source text of the same message, with the values in the same
// order.
struct ParserText {
    std::string_view m_strParser;
    const char* m_pszSource;
};

// The texts CLI11 2.1 words for the options this program has (no subcommands, files or
// groups), the more specific ones first.
constexpr ParserText kParserTexts[] = {
    {"The following argument was not expected: %s", "多余的参数：%s"},
    {"The following arguments were not expected: %s", "多余的几个参数：%s"},
    {"%s: %s required %s missing", "%s: 缺少 %s 个 %s 值"},
    {"%s: At Most %s required but received %s", "%s: 最多可给 %s 次，却给了 %s 次"},
    {"%s: At least %s required but received %s", "%s: 至少要给 %s 次，却只给了 %s 次"},
    {"Expected exactly %s arguments to %s, got %s", "需要正好 %s 个值给 %s，却给了 %s 个"},
    {"Expected at least %s arguments to %s, got %s", "需要至少 %s 个值给 %s，却给了 %s 个"},
    {"%s was given a disallowed flag override", "%s 不取值"},
    {"Could not convert: %s = %s", "%s 的值无效：%s"},
    {"The value %s is not an allowed value for %s", "%s 不是 %s 可取的值"},
    {"%s requires %s", "%s 需要与 %s 一起用"},
    {"%s excludes %s", "%s 不能与 %s 一起用"},
    {"%s is required", "缺少 %s"},
};

// The values `text` holds where `pattern` has "%s", when the rest of it is the pattern's;
// each value is taken as short as the text after it allows.
std::optional<std::vector<std::string_view>> MatchPattern(std::string_view pattern,
                                                          std::string_view text) {
    constexpr std::string_view kHole = "%s";
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t hole = pattern.find(kHole, start);
        pieces.push_back(pattern.substr(start, hole - start));
        if (hole == std::string_view::npos) {
            break;
        }
        start = hole + kHole.size();
    }
    if (text.substr(0, pieces.front().size()) != pieces.front()) {
        return std::nullopt;
    }
    std::vector<std::string_view> values;
    std::size_t pos = pieces.front().size();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        // The last piece ends the text; an empty one (a pattern that ends in a value) too.
        const std::size_t at =
            last ? (text.size() >= pieces[i].size() && text.size() - pieces[i].size() >= pos &&
                            text.substr(text.size() - pieces[i].size()) == pieces[i]
                        ? text.size() - pieces[i].size()
                        : std::string_view::npos)
                 : text.find(pieces[i], pos);
        if (at == std::string_view::npos || at == pos) {
            // No value is empty: an option's name, a number or an argument is always there.
            return std::nullopt;
        }
        values.push_back(text.substr(pos, at - pos));
        pos = at + pieces[i].size();
    }
    return pos == text.size() ? std::optional(values) : std::nullopt;
}

}  // namespace

std::string ParserErrorText(std::string_view text) {
    for (const ParserText& known : kParserTexts) {
        if (const std::optional<std::vector<std::string_view>> values =
                MatchPattern(known.m_strParser, text)) {
            return FillInList(Translate(known.m_pszSource), *values);
        }
    }
    return std::string(text);
}

}  // namespace kelvane
