#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/messages.h"
#include "cli/options.h"

namespace kelvane {

namespace {

// The folders of the version control systems, for --exclude-vcs.
constexpr std::string_view kVcsFolders[] = {".git", ".hg", ".svn", ".bzr"};

// What CLI11 makes the value of an option that takes one after '=' when none is given.
constexpr std::string_view kNoValue = "true";

// A --by-dir=DEPTH: decimal digits only, 1 to kMaxFolderDepth.
std::optional<unsigned> FolderDepth(std::string_view text) {
    unsigned depth = 0;
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
        depth = depth * 10 + static_cast<unsigned>(ch - '0');
    }
    if (depth < 1 || depth > kMaxFolderDepth) {
        return std::nullopt;
    }
    return depth;
}

ResolvedOptions Wrong(std::string option, std::string text) {
    return {std::nullopt, {std::move(option), std::move(text)}};
}

// The languages of --lang in the order given, without repeats; the table's first when none.
// The parse has checked every name.
std::vector<Language> ListedLanguages(const std::vector<std::string>& names) {
    std::vector<Language> languages;
    const auto add = [&](Language language) {
        if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
            languages.push_back(language);
        }
    };
    for (const std::string& name : names) {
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
    return languages;
}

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

// The language an --ext value names before its '=' (the first counted without one), with the
// rest of the value left in `list`; nullptr, with the error's text, when it is not counted.
LanguageExtensions* ExtensionTarget(std::string_view& list,
                                    std::vector<LanguageExtensions>& counted, std::string& wrong) {
    const std::size_t equals = list.find('=');
    if (equals == std::string_view::npos) {
        return &counted.front();
    }
    const std::string_view name = list.substr(0, equals);
    const std::optional<Language> language = ParseLanguage(name);
    if (!language) {
        wrong = FillIn(Translate("%s 中的语言未知"), {list});
        return nullptr;
    }
    list.remove_prefix(equals + 1);
    for (LanguageExtensions& each : counted) {
        if (each.m_language == *language) {
            return &each;
        }
    }
    wrong = FillIn(Translate("%s 不在 --lang 的语言之中"), {name});
    return nullptr;
}

// Adds the extensions of one --ext value; the text of the error when it is wrong.
std::optional<std::string> AddExtensions(std::string_view value,
                                         std::vector<LanguageExtensions>& counted) {
    std::string_view list = value;
    std::string wrong;
    LanguageExtensions* target = ExtensionTarget(list, counted, wrong);
    if (target == nullptr) {
        return wrong;
    }
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string extension = ExtensionText(list.substr(start, end - start));
        if (extension.empty() || extension.find('.') != std::string::npos) {
            return FillIn(Translate("%s 中有不是扩展名的部分"), {value});
        }
        target->m_extensions.push_back(extension);
        start = end + 1;
    }
    return std::nullopt;
}

// The languages with the row's extensions, then those of --ext; the error's text when an
// --ext is wrong. With every language counted a row's related extensions are its own: no
// row has them, and no language is left to pass them over for.
std::optional<std::string> ResolveLanguages(const TypedArguments& typed, Options& options) {
    options.m_languages = ListedLanguages(typed.m_languages);
    const bool all = std::find(typed.m_languages.begin(), typed.m_languages.end(), "all") !=
                     typed.m_languages.end();
    options.m_bAllLanguages = all;
    options.m_scan.m_languages.clear();
    for (Language language : options.m_languages) {
        LanguageExtensions& own = options.m_scan.m_languages.emplace_back();
        own.m_language = language;
        const LanguageRow& row = *FindLanguageRow(language);
        own.m_extensions.assign(row.m_extensions.begin(), row.m_extensions.end());
        if (all) {
            own.m_extensions.insert(own.m_extensions.end(), row.m_relatedExtensions.begin(),
                                    row.m_relatedExtensions.end());
        }
        own.m_fileNames.assign(row.m_fileNames.begin(), row.m_fileNames.end());
    }
    for (const std::string& value : typed.m_extensions) {
        if (std::optional<std::string> wrong = AddExtensions(value, options.m_scan.m_languages)) {
            return wrong;
        }
    }
    return std::nullopt;
}

// What is counted besides the languages: the excludes, the lists, git's files.
void ResolveSelection(const TypedArguments& typed, Options& options) {
    options.m_scan.m_excludeFolders = typed.m_excludeFolders;
    if (typed.m_bExcludeVcs) {
        options.m_scan.m_excludeFolders.insert(options.m_scan.m_excludeFolders.end(),
                                               std::begin(kVcsFolders), std::end(kVcsFolders));
        options.m_nVcsExcludeFolders = std::size(kVcsFolders);
    }
    options.m_scan.m_excludes = typed.m_excludes;
    options.m_paths = typed.m_paths;
    if (typed.m_bGit && !typed.m_bDiff && options.m_paths.empty()) {
        options.m_paths.emplace_back(".");
    }
    options.m_filesFrom = typed.m_filesFrom;
    options.m_bNullSeparated = typed.m_bNull;
    options.m_bGit = typed.m_bGit;
    options.m_bOthers = typed.m_bOthers;
    options.m_bRecurseSubmodules = typed.m_bRecurseSubmodules;
    options.m_bGitignore = typed.m_bGitignore;
}

// How the run reports: format, order, names, threads and notes. The parse has checked the
// words, so each finds its row.
void ResolveReport(const TypedArguments& typed, Options& options) {
    if (typed.m_format) {
        options.m_format = *ParseOutputFormat(*typed.m_format);
    }
    if (typed.m_sort) {
        options.m_sort = *ParseSortKey(*typed.m_sort);
    }
    if (typed.m_encoding) {
        options.m_encoding = ParseNameEncoding(*typed.m_encoding);
    }
    options.m_bSummary = typed.m_bSummary;
    options.m_bReverse = typed.m_bReverse;
    options.m_bPaths = typed.m_bPaths;
    options.m_outputFile = typed.m_output;
    options.m_bDiff = typed.m_bDiff;
    options.m_bByFile = typed.m_bByFile;
    options.m_nJobs = typed.m_nJobs.value_or(DefaultJobs());
    options.m_bProgress = !typed.m_bNoProgress;
    options.m_bQuiet = typed.m_bQuiet;
}

// What --diff takes: two folders or files, or with --git the revisions; none of the options
// that shape a count's list of files. The error when the command line is not such.
std::optional<OptionError> CheckDiff(const TypedArguments& typed) {
    const std::pair<bool, std::string_view> unfit[] = {
        {typed.m_filesFrom.has_value(), "--files-from"},
        {typed.m_bOthers, "--others"},
        {typed.m_bRecurseSubmodules, "--recurse-submodules"},
        {typed.m_bSummary, "--summary"},
        {typed.m_sort.has_value(), "--sort"},
        {typed.m_bReverse, "--reverse"},
        {typed.m_bPaths, "--paths"},
        {typed.m_byDir.has_value(), "--by-dir"},
    };
    for (const auto& [given, option] : unfit) {
        if (given) {
            return OptionError{std::string(option),
                               FillIn(Translate("%s 不能与 --diff 同用"), {option})};
        }
    }
    // A difference has its own shapes in these formats only.
    if (typed.m_format) {
        const std::optional<OutputFormat> format = ParseOutputFormat(*typed.m_format);
        if (format != OutputFormat::Table && format != OutputFormat::Csv &&
            format != OutputFormat::Json) {
            return OptionError{"--format", FillIn(Translate("%s 不能与 --diff 同用"),
                                                  {"--format " + *typed.m_format})};
        }
    }
    if (!typed.m_bGit && typed.m_paths.size() != 2) {
        return OptionError{"--diff", Translate("--diff 需要两个路径：OLD NEW")};
    }
    if (typed.m_bGit && typed.m_paths.size() != 1 && typed.m_paths.size() != 2) {
        return OptionError{"--diff",
                           Translate("--git --diff 需要两个版本：REV1 REV2 或 REV1..REV2")};
    }
    return std::nullopt;
}

}  // namespace

ResolvedOptions ResolveOptions(const TypedArguments& typed) {
    if (typed.m_bDiff) {
        if (std::optional<OptionError> wrong = CheckDiff(typed)) {
            return {std::nullopt, std::move(*wrong)};
        }
    }
    if (typed.m_paths.empty() && !typed.m_filesFrom && !typed.m_bGit) {
        return Wrong("", Translate("缺少 PATH"));
    }
    Options options;
    if (std::optional<std::string> wrong = ResolveLanguages(typed, options)) {
        return Wrong("--ext", std::move(*wrong));
    }
    ResolveSelection(typed, options);
    ResolveReport(typed, options);
    if (typed.m_byDir) {
        options.m_bByFolder = true;
        if (*typed.m_byDir != kNoValue) {
            const std::optional<unsigned> depth = FolderDepth(*typed.m_byDir);
            if (!depth) {
                return Wrong("--by-dir", FillIn(Translate("深度应为 1 到 %s 之间的整数"),
                                                {std::to_string(kMaxFolderDepth)}));
            }
            options.m_nFolderDepth = *depth;
        }
    }
    return {std::move(options), {}};
}

}  // namespace kelvane
