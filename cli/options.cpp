#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <vector>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "cli/option_table.h"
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
    return FillIn(Translate("用法：kelvane-cli [--lang %s|all] [--format %s] [选项] PATH...\n"
                            "运行 --help 查看更多说明。\n"),
                  {Joined(std::span(languages).first(languages.size() - 1), "|"),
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
                                 : text + " not in " + shown;
            },
            shown};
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
        option->check(CLI::Range(1U, row.m_nMost));
    }
    if (const std::string_view shown = ShownDefault(row); !shown.empty()) {
        option->default_str(std::string(shown));
    }
    return option;
}

// The words CLI11 puts into the help by itself and lets us name: the usage line's heading
// and placeholder, the heading of the arguments, the needs of an option. Its type names and
// range words, and its error texts, have no such hook and stay English.
void TranslateHelpLabels(CLI::App& app) {
    const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
    formatter->label("Usage", Translate("用法"));
    formatter->label("OPTIONS", Translate("选项"));
    formatter->label("Positionals", Translate("位置参数"));
    formatter->label("Needs", Translate("需要"));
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
    app.add_option("PATH", typed.m_paths, Translate("要统计的文件和文件夹"));
}

ParsedOptions Stop(const CLI::App& app, const CLI::Error& error, std::ostream& out,
                   std::ostream& err) {
    const int code = app.exit(error, out, err);
    return {std::nullopt, code == 0 ? kExitOk : kExitUsage};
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
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        // The error quotes arguments as given: escaped as a message shows a path, read as
        // UTF-8 as the parser's own texts are.
        return std::string("kelvane-cli: ") + MessageForm(error.what(), NameEncoding::Utf8) + "\n" +
               Usage();
    });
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
