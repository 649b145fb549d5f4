#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>

#include "cli/messages.h"
#include "core/parallel_for.h"
#include "res/version.h"

namespace kelvane {

namespace {

// The texts are the source texts of the catalogs; English locales get their English form.
constexpr const char* kDescription =
    "统计源文件的代码行、注释行和空行。文件夹连同其全部子文件夹一起搜索各语言的文件；"
    "文件不论类型都会统计。所有文件一起列出，按名称排序。";

// "c|java|basic": each language by the name help shows for it.
std::string LanguageChoices(std::string_view separator) {
    std::string text;
    for (const LanguageRow& row : LanguageTable()) {
        text += text.empty() ? "" : separator;
        text += row.m_names.front();
    }
    return text;
}

std::string FormatChoices() {
    std::string text;
    for (const OutputFormatRow& row : OutputFormatTable()) {
        text += text.empty() ? "" : "|";
        text += row.m_strName;
    }
    return text;
}

// "c, java or basic", "C/C++, JAVA, Basic".
template <class Rows, class Text>
std::string ListInWords(const Rows& rows, Text text, bool lastWithOr) {
    std::string words;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            words += lastWithOr && i + 1 == rows.size() ? Translate(" 或 ") : Translate("、");
        }
        words += text(rows[i]);
    }
    return words;
}

std::string Usage() {
    return FillIn(Translate("用法：kelvane-cli [--lang %s|all] [--format %s] [选项] PATH...\n"
                            "运行 --help 查看更多说明。\n"),
                  {LanguageChoices("|"), FormatChoices()});
}

// The folders of the version control systems, for --exclude-vcs.
constexpr std::string_view kVcsFolders[] = {".git", ".hg", ".svn", ".bzr"};

// "hpp", ".hpp" and "HPP" alike; empty when nothing is left.
std::string ExtensionText(std::string_view text) {
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
    }
    std::string extension(text);
    for (char& ch : extension) {
        ch = FoldAsciiLetter(ch);
    }
    return extension;
}

// Fills the languages and their extensions from --lang and --ext; the text of the error
// when an --ext is wrong.
std::optional<std::string> ApplyLanguages(const std::vector<std::string>& languageNames,
                                          const std::vector<std::string>& extensions,
                                          Options& options) {
    std::vector<Language> languages;
    const auto add = [&](Language language) {
        if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
            languages.push_back(language);
        }
    };
    for (const std::string& name : languageNames) {
        if (name == "all") {
            for (const LanguageRow& row : LanguageTable()) {
                add(row.m_language);
            }
        } else {
            add(*ParseLanguage(name));
        }
    }
    if (languages.empty()) {
        languages.push_back(LanguageTable().front().m_language);
    }
    options.m_languages = languages;
    options.m_scan.m_languages.clear();
    for (Language language : languages) {
        LanguageExtensions& own = options.m_scan.m_languages.emplace_back();
        own.m_language = language;
        const std::span<const std::string_view> rowExtensions =
            FindLanguageRow(language)->m_extensions;
        own.m_extensions.assign(rowExtensions.begin(), rowExtensions.end());
    }

    for (const std::string& value : extensions) {
        std::string_view list = value;
        LanguageExtensions* target = &options.m_scan.m_languages.front();
        if (const std::size_t equals = list.find('='); equals != std::string_view::npos) {
            const std::optional<Language> language = ParseLanguage(list.substr(0, equals));
            if (!language) {
                return FillIn(Translate("%s 中的语言未知"), {value});
            }
            target = nullptr;
            for (LanguageExtensions& counted : options.m_scan.m_languages) {
                if (counted.m_language == *language) {
                    target = &counted;
                }
            }
            if (target == nullptr) {
                return FillIn(Translate("%s 不在 --lang 的语言之中"), {list.substr(0, equals)});
            }
            list.remove_prefix(equals + 1);
        }
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(',', start);
            if (end == std::string_view::npos) {
                end = list.size();
            }
            const std::string extension = ExtensionText(list.substr(start, end - start));
            if (extension.empty() || extension.find('.') != std::string::npos) {
                return FillIn(Translate("%s 中有不是扩展名的部分"), {value});
            }
            target->m_extensions.push_back(extension);
            start = end + 1;
        }
    }
    return std::nullopt;
}

constexpr const char* kFooter =
    "退出状态：每个文件都统计完为 0；读取出错或写出报告失败为 1；选项有误或路径不存在为 2。";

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
    app.set_help_flag("-h,--help", Translate("显示本帮助并退出"));
}

}  // namespace

unsigned DefaultJobs() {
    return std::min(HardwareThreads(), kMaxJobs);
}

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out,
                           std::ostream& err) {
    CLI::App app(Translate(kDescription), "kelvane-cli");
    TranslateHelpLabels(app);
    app.set_version_flag("--version", "kelvane-cli " KELVANE_VERSION,
                         Translate("显示程序版本并退出"));
    app.footer(Translate(kFooter));
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("kelvane-cli: ") + error.what() + "\n" + Usage();
    });

    const std::span<const LanguageRow> languages = LanguageTable();
    const std::string languageHelp =
        FillIn(Translate("语言，先匹配者优先：%s（也可写作 %s），多个以逗号分隔，或 all"),
               {ListInWords(
                    languages, [](const LanguageRow& row) { return row.m_names.front(); }, true),
                ListInWords(
                    languages, [](const LanguageRow& row) { return row.m_strComboText; }, false)});
    std::vector<std::string> languageNames;
    app.add_option("-l,--lang", languageNames, languageHelp)
        ->type_name("LANG[,LANG...]")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](const std::string& text) {
                return text == "all" || ParseLanguage(text)
                           ? std::string()
                           : FillIn(Translate("未知的语言：%s"), {text});
            },
            LanguageChoices("|") + "|all"))
        ->default_str(std::string(languages.front().m_strComboText));

    std::vector<std::string> extensions;
    app.add_option("--ext", extensions,
                   Translate("文件夹扫描时追加的扩展名：LANG=EXT[,EXT...]，或 EXT[,EXT...] "
                             "表示第一种语言（可重复）"))
        ->type_name("[LANG=]EXT[,EXT...]")
        ->allow_extra_args(false);
    Options options;
    app.add_option("--exclude-dir", options.m_scan.m_excludeFolders,
                   Translate("不进入名称与该 shell 模式匹配的文件夹；含 / 的模式如同在 "
                             ".gitignore 中（可重复）"))
        ->type_name("GLOB")
        ->allow_extra_args(false);
    app.add_option("-e,--exclude", options.m_scan.m_excludes,
                   Translate("略去名称或在文件夹参数下的路径与该 shell 模式匹配的文件和文件夹；"
                             "含 / 的模式如同在 .gitignore 中（可重复）"))
        ->type_name("GLOB")
        ->allow_extra_args(false);
    bool excludeVcs = false;
    app.add_flag("--exclude-vcs", excludeVcs, Translate("不进入 .git、.hg、.svn 和 .bzr 文件夹"));

    const std::span<const OutputFormatRow> formats = OutputFormatTable();
    std::vector<std::string> formatNames;
    for (const OutputFormatRow& row : formats) {
        formatNames.emplace_back(row.m_strName);
    }
    std::string format = formatNames.front();
    app.add_option(
           "-f,--format", format,
           FillIn(Translate("输出：%s"),
                  {ListInWords(
                      formats, [](const OutputFormatRow& row) { return row.m_strName; }, true)}))
        ->type_name("FORMAT")
        ->transform(CLI::IsMember(formatNames, CLI::ignore_case))
        ->default_str(format);

    std::string encoding;
    app.add_option("--encoding", encoding,
                   Translate("文件名的编码：utf-8、cp936 或 single-byte（一个字节一个字符；"
                             "默认：按区域设置）"))
        ->type_name("ENCODING")
        ->transform(CLI::IsMember({"utf-8", "utf8", "cp936", "single-byte"}, CLI::ignore_case));

    options.m_nJobs = DefaultJobs();
    app.add_option("-j,--jobs", options.m_nJobs,
                   Translate("同时统计的文件数（默认：处理器核数；1：逐个统计）"))
        ->type_name("N")
        ->check(CLI::Range(1U, kMaxJobs))
        ->default_str("cores");
    bool noProgress = false;
    app.add_flag("--no-progress", noProgress,
                 Translate("终端上不显示进度行（否则运行较久时显示）"));

    std::string filesFrom;
    CLI::Option* filesFromOption =
        app.add_option(
               "--files-from", filesFrom,
               Translate("统计 FILE 中列出的路径（- 表示标准输入），每行一个，如同命令行参数"))
            ->type_name("FILE");
    app.add_flag("-0,--null", options.m_bNullSeparated,
                 Translate("--files-from 的列表以 NUL 字节分隔（git ls-files -z、find -print0）"))
        ->needs(filesFromOption);
    CLI::Option* gitOption = app.add_flag(
        "--git", options.m_bGit,
        Translate("统计 git 在每个 PATH（默认：当前文件夹）下跟踪的、属于所选语言的文件，"
                  "而不扫描文件夹"));
    app.add_flag("--others", options.m_bOthers,
                 Translate("与 --git 一起：也统计未跟踪且未被 git 忽略的文件"))
        ->needs(gitOption);
    app.add_flag("--recurse-submodules", options.m_bRecurseSubmodules,
                 Translate("与 --git 一起：也统计子模块跟踪的文件"))
        ->needs(gitOption);
    app.add_flag("--gitignore", options.m_bGitignore,
                 Translate("扫描文件夹时略去 git 在那里会忽略的文件（.gitignore、"
                           ".git/info/exclude、core.excludesFile）"));
    app.add_flag("-q,--quiet", options.m_bQuiet, Translate("标准错误上不输出提示；错误照常报告"));

    app.add_flag("--summary", options.m_bSummary, Translate("只输出合计：每种语言一行，附文件数"));
    std::vector<std::string> sortNames;
    for (const SortKeyRow& row : SortKeyTable()) {
        sortNames.emplace_back(row.m_strName);
    }
    std::string sort = sortNames.front();
    app.add_option("-s,--sort", sort,
                   Translate("行的顺序：name、path 或某项行数（code、comment、blank、total："
                             "从大到小）；键相同时保持名称顺序"))
        ->type_name("KEY")
        ->transform(CLI::IsMember(sortNames, CLI::ignore_case))
        ->default_str(sort);
    app.add_flag("-r,--reverse", options.m_bReverse, Translate("反转 --sort 的顺序"));
    app.add_flag("--paths", options.m_bPaths,
                 Translate("表格显示每个文件在其文件夹参数下的路径，而不是文件名"));

    app.add_option("PATH", options.m_paths, Translate("要统计的文件和文件夹"));

    try {
        app.parse(argc, argv);
        if (options.m_paths.empty() && filesFromOption->count() == 0 && !options.m_bGit) {
            throw CLI::RequiredError(Translate("缺少 PATH"), CLI::ExitCodes::RequiredError);
        }
        if (const std::optional<std::string> wrong =
                ApplyLanguages(languageNames, extensions, options)) {
            throw CLI::ValidationError("--ext", *wrong);
        }
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return {std::nullopt, code == 0 ? kExitOk : kExitUsage};
    }

    options.m_bProgress = !noProgress;
    options.m_format = *ParseOutputFormat(format);
    options.m_sort = *ParseSortKey(sort);
    if (filesFromOption->count() > 0) {
        options.m_filesFrom = filesFrom;
    }
    if (options.m_bGit && options.m_paths.empty()) {
        options.m_paths.emplace_back(".");
    }
    if (excludeVcs) {
        for (std::string_view folder : kVcsFolders) {
            options.m_scan.m_excludeFolders.emplace_back(folder);
        }
        options.m_nVcsExcludeFolders = std::size(kVcsFolders);
    }
    if (!encoding.empty()) {
        options.m_encoding = encoding == "cp936"         ? NameEncoding::Cp936
                             : encoding == "single-byte" ? NameEncoding::SingleByte
                                                         : NameEncoding::Utf8;
    }
    return {std::move(options), kExitOk};
}

}  // namespace kelvane
