#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <thread>

#include "res/version.h"

namespace kelvane {

namespace {

constexpr const char* kDescription =
    "Counts the code, comment and blank lines of source files. A folder is searched, with "
    "all its sub-folders, for the files of the languages; a file is counted whatever its "
    "type. All files are listed together, sorted by name.";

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
            words += lastWithOr && i + 1 == rows.size() ? " or " : ", ";
        }
        words += text(rows[i]);
    }
    return words;
}

std::string Usage() {
    return "Usage: kelvane-cli [--lang " + LanguageChoices("|") + "|all] [--format " +
           FormatChoices() +
           "] [OPTIONS] PATH...\n"
           "Run with --help for more information.\n";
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
                return "unknown language in " + value;
            }
            target = nullptr;
            for (LanguageExtensions& counted : options.m_scan.m_languages) {
                if (counted.m_language == *language) {
                    target = &counted;
                }
            }
            if (target == nullptr) {
                return std::string(list.substr(0, equals)) +
                       " is not among the languages of --lang";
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
                return "not an extension in " + value;
            }
            target->m_extensions.push_back(extension);
            start = end + 1;
        }
    }
    return std::nullopt;
}

constexpr const char* kFooter =
    "Exit status: 0 when every file was counted, 1 after a read error or a failed write of "
    "the report, 2 after bad options or a path that does not exist.";

}  // namespace

unsigned DefaultJobs() {
    return std::clamp(std::thread::hardware_concurrency(), 1U, kMaxJobs);
}

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out,
                           std::ostream& err) {
    CLI::App app(kDescription, "kelvane-cli");
    app.set_version_flag("--version", "kelvane-cli " KELVANE_VERSION);
    app.footer(kFooter);
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("kelvane-cli: ") + error.what() + "\n" + Usage();
    });

    const std::span<const LanguageRow> languages = LanguageTable();
    const std::string languageHelp =
        "Languages, first match first: " +
        ListInWords(
            languages, [](const LanguageRow& row) { return row.m_names.front(); }, true) +
        " (also " +
        ListInWords(
            languages, [](const LanguageRow& row) { return row.m_strComboText; }, false) +
        "), several separated by commas, or all";
    std::vector<std::string> languageNames;
    app.add_option("-l,--lang", languageNames, languageHelp)
        ->type_name("LANG[,LANG...]")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](const std::string& text) {
                return text == "all" || ParseLanguage(text) ? std::string()
                                                            : "unknown language: " + text;
            },
            LanguageChoices("|") + "|all"))
        ->default_str(std::string(languages.front().m_strComboText));

    std::vector<std::string> extensions;
    app.add_option("--ext", extensions,
                   "More extensions for a folder scan: LANG=EXT[,EXT...], or EXT[,EXT...] for "
                   "the first language (repeatable)")
        ->type_name("[LANG=]EXT[,EXT...]")
        ->allow_extra_args(false);
    Options options;
    app.add_option("--exclude-dir", options.m_scan.m_excludeFolders,
                   "Do not enter folders whose name matches the shell pattern (repeatable)")
        ->type_name("GLOB")
        ->allow_extra_args(false);
    app.add_option("-e,--exclude", options.m_scan.m_excludes,
                   "Leave out files and folders whose name, or path below the folder "
                   "argument, matches the shell pattern (repeatable)")
        ->type_name("GLOB")
        ->allow_extra_args(false);
    bool excludeVcs = false;
    app.add_flag("--exclude-vcs", excludeVcs, "Do not enter .git, .hg, .svn and .bzr folders");

    const std::span<const OutputFormatRow> formats = OutputFormatTable();
    std::vector<std::string> formatNames;
    for (const OutputFormatRow& row : formats) {
        formatNames.emplace_back(row.m_strName);
    }
    std::string format = formatNames.front();
    app.add_option("-f,--format", format,
                   "Output: " +
                       ListInWords(
                           formats, [](const OutputFormatRow& row) { return row.m_strName; }, true))
        ->type_name("FORMAT")
        ->transform(CLI::IsMember(formatNames, CLI::ignore_case))
        ->default_str(format);

    std::string encoding;
    app.add_option("--encoding", encoding,
                   "Encoding of file names: utf-8, cp936 or single-byte (one byte a character; "
                   "default: the locale's)")
        ->type_name("ENCODING")
        ->transform(CLI::IsMember({"utf-8", "utf8", "cp936", "single-byte"}, CLI::ignore_case));

    options.m_nJobs = DefaultJobs();
    app.add_option("-j,--jobs", options.m_nJobs,
                   "Files counted at once (default: the number of cores; 1: one after another)")
        ->type_name("N")
        ->check(CLI::Range(1U, kMaxJobs))
        ->default_str("cores");
    bool noProgress = false;
    app.add_flag("--no-progress", noProgress,
                 "No progress line on the terminal (shown otherwise when a run takes a while)");

    std::string filesFrom;
    CLI::Option* filesFromOption =
        app.add_option("--files-from", filesFrom,
                       "Count the paths listed in FILE (- for standard input), one a line, as if "
                       "they were arguments")
            ->type_name("FILE");
    app.add_flag("-0,--null", options.m_bNullSeparated,
                 "The list of --files-from is separated by NUL bytes (git ls-files -z, find "
                 "-print0)")
        ->needs(filesFromOption);
    app.add_flag("--git", options.m_bGit,
                 "Count the files git tracks under each PATH (default: the current folder) "
                 "that the languages take, instead of scanning the folders");

    app.add_flag("--summary", options.m_bSummary,
                 "Only the sums: one line per language, with the number of files");
    std::vector<std::string> sortNames;
    for (const SortKeyRow& row : SortKeyTable()) {
        sortNames.emplace_back(row.m_strName);
    }
    std::string sort = sortNames.front();
    app.add_option("-s,--sort", sort,
                   "Order of the rows: name, path, or a count (code, comment, blank, total: "
                   "largest first); equal keys keep the name order")
        ->type_name("KEY")
        ->transform(CLI::IsMember(sortNames, CLI::ignore_case))
        ->default_str(sort);
    app.add_flag("-r,--reverse", options.m_bReverse, "Reverse the order of --sort");
    app.add_flag("--paths", options.m_bPaths,
                 "The table shows each file's path below its folder argument, not its name");

    app.add_option("PATH", options.m_paths, "Files and folders to count");

    try {
        app.parse(argc, argv);
        if (options.m_paths.empty() && filesFromOption->count() == 0 && !options.m_bGit) {
            throw CLI::RequiredError("PATH");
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
    }
    if (!encoding.empty()) {
        options.m_encoding = encoding == "cp936"         ? NameEncoding::Cp936
                             : encoding == "single-byte" ? NameEncoding::SingleByte
                                                         : NameEncoding::Utf8;
    }
    return {std::move(options), kExitOk};
}

}  // namespace kelvane
