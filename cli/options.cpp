#include "cli/options.h"

#include <CLI/CLI.hpp>

namespace kelvane {

namespace {

constexpr const char* kDescription =
    "Counts the code, comment and blank lines of source files. A folder is searched, with "
    "all its sub-folders, for the files of the language; a file is counted whatever its "
    "type. All files are listed together, sorted by name.";

constexpr const char* kUsage =
    "Usage: kelvane-cli [--lang c|java|basic] [--format table|csv|json] "
    "[--encoding utf-8|cp936] PATH...\n"
    "Run with --help for more information.\n";

constexpr const char* kFooter =
    "Exit status: 0 when every file was counted, 1 after a read error or a failed write of "
    "the report, 2 after bad options or a path that does not exist.";

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out,
                           std::ostream& err) {
    CLI::App app(kDescription, "kelvane-cli");
    app.set_version_flag("--version", "kelvane-cli " KELVANE_VERSION);
    app.footer(kFooter);
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("kelvane-cli: ") + error.what() + "\n" + kUsage;
    });

    std::string language = "C/C++";
    app.add_option("--lang", language, "Language: c, java or basic (also C/C++, JAVA, Basic)")
        ->type_name("LANG")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return ParseLanguage(text) ? std::string() : "unknown language: " + text;
            },
            "c|java|basic"))
        ->default_str("C/C++");

    std::string format = "table";
    app.add_option("--format", format, "Output: table, csv or json")
        ->type_name("FORMAT")
        ->transform(CLI::IsMember({"table", "csv", "json"}, CLI::ignore_case))
        ->default_str("table");

    std::string encoding;
    app.add_option("--encoding", encoding,
                   "Encoding of file names: utf-8 or cp936 (default: the locale's)")
        ->type_name("ENCODING")
        ->transform(CLI::IsMember({"utf-8", "utf8", "cp936"}, CLI::ignore_case));

    Options options;
    app.add_option("PATH", options.m_paths, "Files and folders to count")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return {std::nullopt, code == 0 ? kExitOk : kExitUsage};
    }

    options.m_language = *ParseLanguage(language);
    options.m_format = format == "csv"    ? OutputFormat::Csv
                       : format == "json" ? OutputFormat::Json
                                          : OutputFormat::Table;
    if (!encoding.empty()) {
        options.m_encoding = encoding == "cp936" ? NameEncoding::Cp936 : NameEncoding::Utf8;
    }
    return {std::move(options), kExitOk};
}

}  // namespace kelvane
