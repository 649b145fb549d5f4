#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <thread>

#include "res/version.h"

namespace kelvane {

namespace {

constexpr const char* kDescription =
    "Counts the code, comment and blank lines of source files. A folder is searched, with "
    "all its sub-folders, for the files of the language; a file is counted whatever its "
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
    return "Usage: kelvane-cli [--lang " + LanguageChoices("|") + "] [--format " + FormatChoices() +
           "] [--encoding utf-8|cp936|single-byte] [--jobs N] [--no-progress] PATH...\n"
           "Run with --help for more information.\n";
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
        "Language: " +
        ListInWords(
            languages, [](const LanguageRow& row) { return row.m_names.front(); }, true) +
        " (also " +
        ListInWords(
            languages, [](const LanguageRow& row) { return row.m_strComboText; }, false) +
        ")";
    std::string language(languages.front().m_strComboText);
    app.add_option("--lang", language, languageHelp)
        ->type_name("LANG")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return ParseLanguage(text) ? std::string() : "unknown language: " + text;
            },
            LanguageChoices("|")))
        ->default_str(language);

    const std::span<const OutputFormatRow> formats = OutputFormatTable();
    std::vector<std::string> formatNames;
    for (const OutputFormatRow& row : formats) {
        formatNames.emplace_back(row.m_strName);
    }
    std::string format = formatNames.front();
    app.add_option("--format", format,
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

    Options options;
    options.m_nJobs = DefaultJobs();
    app.add_option("-j,--jobs", options.m_nJobs,
                   "Files counted at once (default: the number of cores; 1: one after another)")
        ->type_name("N")
        ->check(CLI::Range(1U, kMaxJobs))
        ->default_str("cores");
    bool noProgress = false;
    app.add_flag("--no-progress", noProgress,
                 "No progress line on the terminal (shown otherwise when a run takes a while)");

    app.add_option("PATH", options.m_paths, "Files and folders to count")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return {std::nullopt, code == 0 ? kExitOk : kExitUsage};
    }

    options.m_bProgress = !noProgress;
    options.m_language = *ParseLanguage(language);
    options.m_format = *ParseOutputFormat(format);
    if (!encoding.empty()) {
        options.m_encoding = encoding == "cp936"         ? NameEncoding::Cp936
                             : encoding == "single-byte" ? NameEncoding::SingleByte
                                                         : NameEncoding::Utf8;
    }
    return {std::move(options), kExitOk};
}

}  // namespace kelvane
