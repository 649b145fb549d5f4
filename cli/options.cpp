#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <vector>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "cli/option_table.h"
#include "cli/options_parser_texts.h"
#include "cli/terminal_text.h"
#include "core/parallel_for.h"
#include "res/version.h"

namespace kelvane {

namespace {

// The texts are the source texts of the catalogs; English locales get their English form.
constexpr const char* kDescription =
    "统计源文件的代码行、注释行和空行。文件夹连同其全部子文件夹一起搜索各语言的文件；"
    "文件不论类型都会统计。所有文件一起列出，按名称排序。";

constexpr const char* kFooter =
    "退出状态：每个文件都统计完为 0；读取出错或写出报告失败为 1；选项有误或路径不存在为 2。";

std::string Joined(std::span<const std::string_view> words, std::string_view separator) {
    std::string text;
    for (std::string_view word : words) {
        text += text.empty() ? "" : separator;
        text += word;
    }
    return text;
}

// "c, java or basic", "C/C++, JAVA, Basic".
std::string ListInWords(std::span<const std::string_view> words, bool lastWithOr) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            text += lastWithOr && i + 1 == words.size() ? Translate(" 或 ") : Translate("、");
        }
        text += words[i];
    }
    return text;
}

std::string Usage() {
    const std::vector<std::string_view> languages = OfferedWords(OptionValues::Languages);
    // The desktop program's three stand for the many; --help names them all.
    return FillIn(Translate("用法：kelvane-cli [--lang %s|all] [--format %s] [选项] PATH...\n"
                            "运行 --help 查看更多说明。\n"),
                  {Joined(std::span(languages).first(kComboLanguageCount), "|") + "|...",
                   Joined(OfferedWords(OptionValues::Formats), "|")});
}

// The help line of a row: its text with each "%s" filled by a list of the values in words
// (the languages also by their combo texts; an encoding by its first name).
std::string HelpText(const OptionRow& row) {
    std::vector<std::string> lists;
    switch (row.m_values) {
        case OptionValues::Languages: {
            std::vector<std::string_view> names;
            std::vector<std::string_view> comboTexts;
            for (const LanguageRow& language : LanguageTable()) {
                names.push_back(language.m_names.front());
                comboTexts.push_back(language.m_strComboText);
            }
            lists = {ListInWords(names, true), ListInWords(comboTexts, false)};
            break;
        }
        case OptionValues::Encodings: {
            std::vector<std::string_view> names;
            for (const NameEncodingRow& encoding : NameEncodingTable()) {
                names.push_back(encoding.m_names.front());
            }
            lists = {ListInWords(names, true)};
            break;
        }
        case OptionValues::Formats:
            lists = {ListInWords(OfferedWords(row.m_values), true)};
            break;
        default:
            break;
    }
    const std::vector<std::string_view> values(lists.begin(), lists.end());
    return FillInList(Translate(row.m_pszHelp), values);
}

// The check of a value from a table, worded as CLI11 words its own set checks ("xml not in
// {table,csv,json}"); languages, which go comma-separated, as "c|java|basic|all".
CLI::Validator ValueCheck(OptionValues values) {
    const std::vector<std::string_view> words = OfferedWords(values);
    const bool languages = values == OptionValues::Languages;
    std::string shown = languages ? Joined(words, "|") : "{" + Joined(words, ",") + "}";
    return {[values, languages, shown](const std::string& text) {
                if (AcceptsWord(values, text)) {
                    return std::string();
                }
                return languages ? FillIn(Translate("未知的语言：%s"), {text})
                                 : FillIn(Translate("%s 不在 %s 之中"), {text, shown});
            },
            shown};
}

// The check of a count from 1 to `most`, in the catalogs' words; in the help "[1-1024]", which
// reads alike in every language.
CLI::Validator NumberCheck(unsigned most) {
    const std::string highest = std::to_string(most);
    return {[highest, most](const std::string& text) {
                unsigned long value = 0;
                bool number = !text.empty() && text.size() <= highest.size();
                for (const char digit : text) {
                    number = number && digit >= '0' && digit <= '9';
                    value = value * 10 + static_cast<unsigned long>(digit - '0');
                }
                if (number && value >= 1 && value <= most) {
                    return std::string();
                }
                return FillIn(Translate("值 %s 不在 %s 到 %s 之间"), {text, "1", highest});
            },
            "[1-" + highest + "]"};
}

// Adds a row's option, filling its member of `typed`.
CLI::Option* AddOption(CLI::App& app, const OptionRow& row, TypedArguments& typed) {
    const std::string names = OptionNames(row);
    const std::string help = HelpText(row);
    using A = TypedArguments;
    // Each kind of member by the CLI11 call that fills it; the option's words stay as typed.
    struct Adder {
        CLI::App& m_app;
        TypedArguments& m_typed;
        const std::string& m_strNames;
        const std::string& m_strHelp;
        CLI::Option* operator()(ShowsHelp) const {
            return m_app.set_help_flag(m_strNames, m_strHelp);
        }
        CLI::Option* operator()(ShowsVersion) const {
            return m_app.set_version_flag(m_strNames, "kelvane-cli " KELVANE_VERSION, m_strHelp);
        }
        CLI::Option* operator()(bool A::*flag) const {
            return m_app.add_flag(m_strNames, m_typed.*flag, m_strHelp);
        }
        CLI::Option* operator()(std::optional<std::string> A::*value) const {
            return m_app.add_option_function<std::string>(
                m_strNames, [&to = m_typed, value](const std::string& text) { to.*value = text; },
                m_strHelp);
        }
        CLI::Option* operator()(std::optional<unsigned> A::*value) const {
            return m_app.add_option_function<unsigned>(
                m_strNames, [&to = m_typed, value](unsigned number) { to.*value = number; },
                m_strHelp);
        }
        CLI::Option* operator()(std::vector<std::string> A::*list) const {
            return m_app.add_option(m_strNames, m_typed.*list, m_strHelp)->allow_extra_args(false);
        }
    };
    CLI::Option* option = nullptr;
    if (row.m_values == OptionValues::OptionalNumber) {
        // A flag that takes a value after '=' only, so the next word stays what it is.
        const auto* member = std::get_if<std::optional<std::string> A::*>(&row.m_binding);
        option = app.add_flag(names, typed.*(*member), help);
    } else {
        option = std::visit(Adder{app, typed, names, help}, row.m_binding);
    }
    if (row.m_values == OptionValues::OptionalNumber) {
        option->type_name("[=" + std::string(row.m_strPlaceholder) + "]");
    } else if (!row.m_strPlaceholder.empty()) {
        option->type_name(std::string(row.m_strPlaceholder));
    }
    if (row.m_values == OptionValues::Languages) {
        option->delimiter(',');
    }
    if (!OfferedWords(row.m_values).empty()) {
        option->check(ValueCheck(row.m_values));
    }
    if (row.m_values == OptionValues::Number) {
        option->check(NumberCheck(row.m_nMost));
    }
    if (const std::string_view shown = ShownDefault(row); !shown.empty()) {
        option->default_str(Translate(std::string(shown).c_str()));
    }
    return option;
}

// CLI11 pads the help's left column by bytes, so a Chinese word there ("需要", "核数") would
// push the description out of its column; this one pads by the characters' widths.
class ColumnFormatter final : public CLI::Formatter {
  public:
    std::string make_option(const CLI::Option* option, bool positional) const override {
        std::string line = "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        const std::size_t column = get_column_width();
        std::string unused;
        const std::size_t width = TerminalText("UTF-8").AppendConverted(unused, line);
        if (width < column) {
            line.append(column - width, ' ');
        } else if (!description.empty()) {
            line.append("\n").append(column, ' ');
        }
        for (const char ch : description) {
            line += ch;
            if (ch == '\n') {
                line.append(column, ' ');
            }
        }
        return line + "\n";
    }
};

// The words CLI11 puts into the help by itself and lets us name: the usage line's heading
// and placeholder, the heading of the arguments, what an option needs or excludes, a
// required one. Its type names are the rows' placeholders, its ranges and defaults the
// program's own (NumberCheck, ShownDefault), and its error texts ParserErrorText's.
void TranslateHelpLabels(CLI::App& app) {
    app.formatter(std::make_shared<ColumnFormatter>());
    const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
    formatter->label("Usage", Translate("用法"));
    formatter->label("OPTIONS", Translate("选项"));
    formatter->label("Positionals", Translate("位置参数"));
    formatter->label("Needs", Translate("需要"));
    formatter->label("Excludes", Translate("排除"));
    formatter->label("REQUIRED", Translate("必需"));
    app.option_defaults()->group(Translate("可用选项"));
}

// Every row's option in table order, what each needs, and the paths.
void AddOptions(CLI::App& app, TypedArguments& typed) {
    const std::span<const OptionRow> rows = OptionTable();
    std::vector<CLI::Option*> options;
    for (const OptionRow& row : rows) {
        options.push_back(AddOption(app, row, typed));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].m_strNeeds.empty()) {
            options[i]->needs(app.get_option("--" + std::string(rows[i].m_strNeeds)));
        }
    }
    // The name says what it is; CLI11's type word ("TEXT") would add nothing but English.
    app.add_option("PATH", typed.m_paths, Translate("要统计的文件和文件夹"))->type_name("");
}

ParsedOptions Stop(const CLI::App& app, const CLI::Error& error, std::ostream& out,
                   std::ostream& err) {
    if (error.get_exit_code() == 0) {
        // The help or the version.
        app.exit(error, out, err);
        return {std::nullopt, kExitOk};
    }
    // The error quotes arguments as given: escaped as a message shows a path, read as UTF-8
    // as the parser's own texts are.
    WriteMessage(err, std::string(kProgramName) + ": " +
                          MessageForm(ParserErrorText(error.what()), NameEncoding::Utf8, err) +
                          "\n" + Usage());
    return {std::nullopt, kExitUsage};
}

}  // namespace

unsigned DefaultJobs() {
    return std::min(HardwareThreads(), kMaxJobs);
}

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out,
                           std::ostream& err) {
    CLI::App app(Translate(kDescription), "kelvane-cli");
    TranslateHelpLabels(app);
    app.footer(Translate(kFooter));
    TypedArguments typed;
    AddOptions(app, typed);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return Stop(app, error, out, err);
    }

    ResolvedOptions resolved = ResolveOptions(typed);
    if (!resolved.m_options) {
        const OptionError& wrong = resolved.m_error;
        if (wrong.m_strOption.empty()) {
            return Stop(app, CLI::RequiredError(wrong.m_strText, CLI::ExitCodes::RequiredError),
                        out, err);
        }
        return Stop(app, CLI::ValidationError(wrong.m_strOption, wrong.m_strText), out, err);
    }
    return {std::move(resolved.m_options), kExitOk};
}

}  // namespace kelvane
