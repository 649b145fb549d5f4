/*
 * Holds the command line's options as one table and answers questions about its rows. A row's
 * m_binding ties the option to a member of TypedArguments, or to showing the help or version, and
 * m_values says what kind of value it takes. Callers get the whole table from OptionTable or one
 * row from FindOptionRow; both refer to the static array and copy nothing. The fixed words of a
 * kind are not in the rows: OfferedWords, AcceptsWord and ShownDefault go to the code for
 * languages, formats, sort keys and encodings. A new kind of value therefore needs a place in
 * their switches as well.
 */
#include "cli/option_table.h"

#include <iterator>

#include "cli/entry_order.h"
#include "cli/options.h"
#include "cli/output.h"
#include "core/language.h"
#include "core/text_encoding.h"

namespace kelvane {

namespace {

using A = TypedArguments;
using V = OptionValues;

// Help lines are the catalogs' source texts; the man page's paragraphs are troff.
const OptionRow kOptions[] = {
    {.m_strLong = "help",
     .m_chShort = 'h',
     .m_binding = ShowsHelp{},
     .m_pszHelp = "显示本帮助并退出",
     .m_strSummary = "print the options and exit",
     .m_strManual = "Print the options and exit."},
    {.m_strLong = "version",
     .m_binding = ShowsVersion{},
     .m_pszHelp = "显示程序版本并退出",
     .m_strSummary = "print the version and exit",
     .m_strManual = "Print the version and exit."},
    {.m_strLong = "lang",
     .m_chShort = 'l',
     .m_binding = &A::m_languages,
     .m_values = V::Languages,
     .m_strPlaceholder = "LANG[,LANG...]",
     .m_pszHelp = "语言，先匹配者优先：%s（也可写作 %s），多个以逗号分隔，或 all",
     .m_strSummary = "languages to count, comma-separated, or all",
     .m_strManual = R"(The languages to count: %s,
several separated by commas (or the option repeated), or \fBall\fR.
Default: C/C++.)"},
    {.m_strLong = "ext",
     .m_binding = &A::m_extensions,
     .m_values = V::Text,
     .m_strPlaceholder = "[LANG=]EXT[,EXT...]",
     .m_pszHelp =
         "文件夹扫描时追加的扩展名：LANG=EXT[,EXT...]，或 EXT[,EXT...] 表示第一种语言（可重复）",
     .m_strSummary = "more extensions for a language",
     .m_strManual =
         R"(More extensions a folder scan takes for \fILANG\fR (one of the languages of \fB\-\-lang\fR),
or for the first language without \fILANG\fR=. Extensions are matched after the last dot,
in any case. Repeatable. C/C++ projects: \fB\-\-ext hpp,hh,hxx,cc,cxx,inl\fR;
VB6 projects: \fB\-\-lang basic \-\-ext bas,ctl\fR.)"},
    {.m_strLong = "exclude-dir",
     .m_binding = &A::m_excludeFolders,
     .m_values = V::Text,
     .m_strPlaceholder = "GLOB",
     .m_pszHelp =
         "不进入名称与该 shell 模式匹配的文件夹；含 / 的模式如同在 .gitignore 中（可重复）",
     .m_strSummary = "do not enter folders whose name (or path, with a /) matches",
     .m_strManual = "A folder whose name matches the shell pattern is not entered. Repeatable."},
    {.m_strLong = "exclude",
     .m_chShort = 'e',
     .m_binding = &A::m_excludes,
     .m_values = V::Text,
     .m_strPlaceholder = "GLOB",
     .m_pszHelp = "略去名称或在文件夹参数下的路径与该 shell 模式匹配的文件和文件夹；"
                  "含 / 的模式如同在 .gitignore 中（可重复）",
     .m_strSummary = "leave out files and folders whose name or path matches",
     .m_strManual =
         R"(A file or folder whose name, or whose path below the folder argument, matches the shell
pattern is left out. Patterns follow fnmatch(3) without flags: \fB*\fR matches \fB/\fR too.
Repeatable.
.IP
For both options, a pattern holding a \fB/\fR is written as in a \fB.gitignore\fR file: a
trailing \fB/\fR takes folders only (\fBbuild/\fR: a folder named build at any depth), a
leading \fB./\fR or \fB/\fR anchors it at the folder argument (\fB./build\fR), and a pattern
with a \fB/\fR before its end is matched against the path below the argument
(\fBsrc/thirdparty\fR). An exclude that left nothing out in the whole run is told on
standard error.)"},
    {.m_strLong = "exclude-vcs",
     .m_binding = &A::m_bExcludeVcs,
     .m_pszHelp = "不进入 .git、.hg、.svn 和 .bzr 文件夹",
     .m_strSummary = "do not enter .git, .hg, .svn and .bzr folders",
     .m_strManual =
         R"(Do not enter \fB.git\fR, \fB.hg\fR, \fB.svn\fR and \fB.bzr\fR folders. Off by default, so
that a folder gives the same files as the desktop program's folder pick.)"},
    {.m_strLong = "format",
     .m_chShort = 'f',
     .m_binding = &A::m_format,
     .m_values = V::Formats,
     .m_strPlaceholder = "FORMAT",
     .m_pszHelp = "输出：%s",
     .m_strSummary = "output format",
     .m_strManual =
         R"(\fBtable\fR (default): a row per file under five headings, then four summary lines.
\fBcsv\fR: \fBpath,name,code,comment,blank,total\fR, a row per file, names as they are
(with several languages, a \fBlanguage\fR column behind \fBname\fR); on a terminal they are
escaped as in the table.
\fBjson\fR: \fB{"schema": 1, "program": "kelvane\-cli", "version": ..., "files": [...],
"summary": {...}, "languages": [...]}\fR, described under \fBJSON REPORT\fR below.
\fBmarkdown\fR: a table for a pull request or a wiki, with a row of sums; Markdown's marks
in names are escaped.
\fBcloc\-yaml\fR, \fBcloc\-xml\fR: the shape of \fBcloc \-\-by\-file \-\-yaml\fR and
\fB\-\-xml\fR (per language with \fB\-\-summary\fR, per folder with \fB\-\-by\-dir\fR), see
\fBCLOC FORMATS\fR below.)"},
    {.m_strLong = "encoding",
     .m_binding = &A::m_encoding,
     .m_values = V::Encodings,
     .m_strPlaceholder = "ENCODING",
     .m_pszHelp = "文件名的编码：%s（一个字节一个字符；默认：按区域设置）",
     .m_strSummary = "encoding of file names",
     .m_strManual =
         R"(How file names split into characters, for the name order and the table. Default: the
locale's codeset.)"},
    {.m_strLong = "jobs",
     .m_chShort = 'j',
     .m_binding = &A::m_nJobs,
     .m_values = V::Number,
     .m_strPlaceholder = "N",
     .m_strDefault = "核数",
     .m_nMost = kMaxJobs,
     .m_pszHelp = "同时统计的文件数（默认：处理器核数；1：逐个统计）",
     .m_strSummary = "files counted at once",
     .m_strManual =
         R"(Count \fIN\fR files at once (default: the number of cores; 1: one after another).)"},
    {.m_strLong = "no-progress",
     .m_binding = &A::m_bNoProgress,
     .m_pszHelp = "终端上不显示进度行（否则运行较久时显示）",
     .m_strSummary = "no progress line on the terminal",
     .m_strManual =
         "No progress line on a terminal (shown otherwise when a run takes more than a second)."},
    {.m_strLong = "files-from",
     .m_binding = &A::m_filesFrom,
     .m_values = V::File,
     .m_strPlaceholder = "FILE",
     .m_pszHelp = "统计 FILE（- 为标准输入）中每行一个的路径，文件按扫描的规则取舍",
     .m_strSummary = "count the paths listed in a file, - for standard input",
     .m_strManual =
         R"(Count the paths listed in \fIFILE\fR (\fB\-\fR for standard input), one a line. A listed
file is taken as a folder scan takes the files it finds: when a language's extensions take
it and no exclude matches its name or a folder on its path as listed. A listed folder is
scanned; a missing path is reported. Empty lines are passed over, and a CR before a line's
LF is dropped.)"},
    {.m_strLong = "null",
     .m_chShort = '0',
     .m_binding = &A::m_bNull,
     .m_strNeeds = "files-from",
     .m_pszHelp = "--files-from 的列表以 NUL 字节分隔（git ls-files -z、find -print0）",
     .m_strSummary = "the list of --files-from is NUL-separated",
     .m_strManual =
         R"(The list of \fB\-\-files\-from\fR is separated by NUL bytes, as \fBgit ls\-files \-z\fR and
\fBfind \-print0\fR write it.)"},
    {.m_strLong = "git",
     .m_binding = &A::m_bGit,
     .m_pszHelp = "统计 git 在每个 PATH（默认：当前文件夹）下跟踪的、属于所选语言的文件，"
                  "而不扫描文件夹",
     .m_strSummary = "count the files git tracks under each path",
     .m_strManual =
         R"(Count the files git tracks under each \fIPATH\fR (default: the current folder) that the
languages take, with the excludes applied, instead of scanning the folders. Tracked files
that are not in the work tree, and submodules, are left out, with a note; a \fIPATH\fR with
no work tree (a bare repository) is an error. Runs \fBgit rev\-parse\fR and
\fBgit ls\-files \-z \-\-stage\fR without a shell, with every setting through which the
repository could name a program or hook (\fBcore.fsmonitor\fR, \fBcore.hooksPath\fR,
transports) overridden on git's command line, so that nothing in the counted tree or its
repository makes the counter run any program but git.)"},
    {.m_strLong = "others",
     .m_binding = &A::m_bOthers,
     .m_strNeeds = "git",
     .m_pszHelp = "与 --git 一起：也统计未跟踪且未被 git 忽略的文件",
     .m_strSummary = "with --git: also the untracked files git does not ignore",
     .m_strManual =
         R"(With \fB\-\-git\fR: also count the untracked files that git does not ignore
(\fBls\-files \-\-others \-\-exclude\-standard\fR).)"},
    {.m_strLong = "recurse-submodules",
     .m_binding = &A::m_bRecurseSubmodules,
     .m_strNeeds = "git",
     .m_pszHelp = "与 --git 一起：也统计子模块跟踪的文件",
     .m_strSummary = "with --git: also the files submodules track",
     .m_strManual =
         R"(With \fB\-\-git\fR: also count the files that checked-out submodules track. Without it,
submodules are left out, with a note.)"},
    {.m_strLong = "gitignore",
     .m_binding = &A::m_bGitignore,
     .m_pszHelp = "扫描文件夹时略去 git 在那里会忽略的文件（.gitignore、"
                  ".git/info/exclude、core.excludesFile）",
     .m_strSummary = "leave out of a folder scan what git would ignore",
     .m_strManual =
         R"(Leave out of a folder scan what git would ignore there: \fB.gitignore\fR files in the tree
and above it up to the repository's top, \fB.git/info/exclude\fR and the user's
\fBcore.excludesFile\fR (by default \fB$XDG_CONFIG_HOME/git/ignore\fR or
\fB~/.config/git/ignore\fR), with git's own rules; an ignored folder is not entered, and
neither is any \fB.git\fR folder. A repository inside the tree has its own rules. Git is not
run, so a tracked file that a pattern matches is left out too. Off by default, so that a
folder gives the same files as the desktop program's folder pick.)"},
    {.m_strLong = "quiet",
     .m_chShort = 'q',
     .m_binding = &A::m_bQuiet,
     .m_pszHelp = "标准错误上不输出提示；错误照常报告",
     .m_strSummary = "no notes on standard error",
     .m_strManual =
         R"(Print no notes on standard error (files of related extensions passed over, what
\fB\-\-git\fR left out, excludes that matched nothing, folders \fB\-\-gitignore\fR left out
whole); errors are still reported.)"},
    {.m_strLong = "summary",
     .m_binding = &A::m_bSummary,
     .m_pszHelp = "只输出合计：每种语言一行，附文件数",
     .m_strSummary = "only the sums, one line per language",
     .m_strManual =
         R"(Only the sums: a line per language with its number of files, and a line for all when there
are several, then the four summary lines. CSV: \fBlanguage,files,code,comment,blank,total\fR
and a \fBtotal\fR row. JSON: \fB{"summary": {..., "files": N}, "languages": [...]}\fR.)"},
    {.m_strLong = "by-dir",
     .m_binding = &A::m_byDir,
     .m_values = V::OptionalNumber,
     .m_strPlaceholder = "DEPTH",
     .m_nMost = kMaxFolderDepth,
     .m_pszHelp = "每个文件夹一行（文件数、各项行数、占总行数的比例）；=DEPTH："
                  "只到文件夹参数下 DEPTH 层，更深的计入其上层",
     .m_strSummary = "a line per folder, deeper than DEPTH rolled into its ancestor",
     .m_strManual =
         R"(A line per folder instead of one per file: its files, code, comment, blank and total
lines and its share of all lines, in every format; a folder without counted files of its
own has none. With \fB=\fR\fIDEPTH\fR (the \fB=\fR is
needed), only folders up to \fIDEPTH\fR levels below their folder argument have lines of
their own (the argument itself is level 0); the files of deeper ones count in their ancestor
at that level. For a file named by itself or listed (\fB\-\-files\-from\fR) the levels are
those of its path as given, behind its root and leading \fB.\fR and \fB..\fR names
(\fBsrc/x/a.c\fR and \fB./src/x/a.c\fR go to \fBsrc\fR and \fB./src\fR at depth 1). The lines add up to the
sums of a run without it. Folders come in path order, a folder before those inside it, or
by \fB\-\-sort\fR of a count. \fB\-\-summary\fR goes before it.)"},
    {.m_strLong = "sort",
     .m_chShort = 's',
     .m_binding = &A::m_sort,
     .m_values = V::SortKeys,
     .m_strPlaceholder = "KEY",
     .m_pszHelp = "行的顺序：name、path 或某项行数（code、comment、blank、total：从大到小）；"
                  "键相同时保持名称顺序",
     .m_strSummary = "order of the rows",
     .m_strManual =
         R"(The order of the rows: by name (default, the desktop program's order), by path, or by a
count, largest first. Rows with equal keys keep the name order.)"},
    {.m_strLong = "reverse",
     .m_chShort = 'r',
     .m_binding = &A::m_bReverse,
     .m_pszHelp = "反转 --sort 的顺序",
     .m_strSummary = "reverse the order of --sort",
     .m_strManual = R"(Reverse the order of \fB\-\-sort\fR.)"},
    {.m_strLong = "paths",
     .m_binding = &A::m_bPaths,
     .m_pszHelp = "表格显示每个文件在其文件夹参数下的路径，而不是文件名",
     .m_strSummary = "show paths below their argument instead of names",
     .m_strManual =
         "The table shows each file's path below its folder argument instead of its name."},
    {.m_strLong = "output",
     .m_chShort = 'o',
     .m_binding = &A::m_output,
     .m_values = V::File,
     .m_strPlaceholder = "FILE",
     .m_pszHelp = "把报告写入 FILE：要么完整写入，要么原文件保持不变",
     .m_strSummary = "write the report to a file, whole or not at all",
     .m_strManual =
         R"(Write the report to \fIFILE\fR instead of standard output, in any format, whole or not
at all: it goes to a new file in the same folder, flushed to the disk, which then takes
\fIFILE\fR's place. When that fails (a full disk, a folder of that name) \fIFILE\fR stays as it
was, the reason is told and the exit status is 1. A link at \fIFILE\fR is followed. The
table is written as to a pipe.)"},
    {.m_strLong = "diff",
     .m_binding = &A::m_bDiff,
     .m_pszHelp = "比较而不统计：两个 PATH 为旧、新文件夹（或文件）；与 --git 一起为两个版本 "
                  "REV1 REV2 或 REV1..REV2。按语言给出代码、注释、空行的相同、修改、新增、删除行数",
     .m_strSummary = "compare two folders, or with --git two revisions",
     .m_strManual =
         R"(Compare instead of count: the two \fIPATH\fRs are the old and the new folder (or file),
whose files are paired by their path below each; with \fB\-\-git\fR they are two revisions of
the repository of the current folder, \fIREV1 REV2\fR or \fIREV1\fB..\fIREV2\fR, read from git's
objects without a checkout, and files git finds renamed are paired too. Every line of both
versions is judged by the counting rules, and the lines of each kind (code, comment, blank)
are aligned by a shortest edit script: a kept line is \fBsame\fR, lines that took the place
of others are \fBmodified\fR, the rest \fBadded\fR or \fBremoved\fR. A line that stays but
turns from code to comment (a block comment opened above it) is code removed and comment
added. The report gives, per language, the files and lines of each state; in JSON,
\fBreport.schema.json\fR (in the documentation folder) describes it beside the count's report.)"},
    {.m_strLong = "by-file",
     .m_binding = &A::m_bByFile,
     .m_strNeeds = "diff",
     .m_pszHelp = "与 --diff 一起：也按文件给出",
     .m_strSummary = "with --diff: a report per file too",
     .m_strManual =
         R"(With \fB\-\-diff\fR: the four states of every file as well, under its path (\fIOLD\fB =>
\fINEW\fR after a rename); CSV then has a row per file and state instead of the languages.)"},
};

// Walks a table in its order and lets the callback append words for each row. The result holds
// views of the rows' own texts, so those texts must outlive the list.
template <class Rows, class Name>
std::vector<std::string_view> NamesOf(const Rows& rows, Name name) {
    std::vector<std::string_view> names;
    for (const auto& row : rows) {
        // The callback appends to the list instead of returning a word, because the number of
        // words differs: a language row gives its first name, an encoding row gives all of its
        // names.
        name(row, names);
    }
    return names;
}

}  // namespace

// The order of the rows is visible outside: the completions and the manual page list the options
// in it, so moving a row changes those documents. Each m_strManual goes through FillIn there,
// which means that a "%s" meant to be printed has to be written "%%s".
std::span<const OptionRow> OptionTable() {
    return kOptions;
}

// Takes a long name as the rows hold it, without dashes: "lang" finds its row, while "--lang",
// "Lang" and the shortened "lan" do not. The names in m_strNeeds, such as "files-from", have the
// same form and can be looked up as they are.
const OptionRow* FindOptionRow(std::string_view longName) {
    // The rows are taken by reference because the address of one is returned; a copy for each turn
    // would leave the caller with a pointer to a dead local. The first match wins, so long names
    // have to be unique for every row to be reachable here.
    for (const OptionRow& row : kOptions) {
        if (row.m_strLong == longName) {
            return &row;
        }
    }
    // An unknown name is an ordinary result, not an error, so the caller has to test the pointer
    // before using it.
    return nullptr;
}

// Repeating is not a flag in the row but follows from the binding: an option tied to a list of
// strings has room for several values. Changing the type of the bound member thus changes the
// answer here, and with it the exclusion that ZshArgumentWord writes ("*" for a repeatable
// option).
bool IsRepeatable(const OptionRow& row) {
    // Only this exact member type counts; holds_alternative does not consider conversions, so a
    // member holding a list of another element type would not make its option repeatable.
    return std::holds_alternative<std::vector<std::string> TypedArguments::*>(row.m_binding);
}

// Gives both forms in one string without a space: "-l,--lang" for the row lang, and "--ext" for
// the row ext, which has no short form.
std::string OptionNames(const OptionRow& row) {
    std::string names;
    // The mark for no short form is the NUL character, not the digit: the row named null has '0'
    // as its short form and comes out as "-0,--null".
    if (row.m_chShort != '\0') {
        // The comma is added together with the short form, so a row with a long form alone does
        // not start with one.
        names = std::string{'-', row.m_chShort, ','};
    }
    names += "--";
    names += row.m_strLong;
    return names;
}

// Lists the words to show or to offer in a completion, in the order of the table behind the kind.
// It is not the check of what was typed: AcceptsWord asks the parsers and does not read this list,
// so a name added to a table must also be known to the matching parser.
std::vector<std::string_view> OfferedWords(OptionValues values) {
    using Names = std::vector<std::string_view>;
    switch (values) {
        case OptionValues::Languages: {
            Names names = NamesOf(LanguageTable(), [](const LanguageRow& row, Names& to) {
                // One word per language keeps a completion from offering the same language under
                // several names; ManValueList is where the other names appear. The call to front()
                // needs every language row to have a name.
                to.push_back(row.m_names.front());
            });
            // "all" is not a row of the language table, so it is added by hand, after the
            // languages. AcceptsWord and ManHeading spell it out too, and the three have to change
            // together.
            names.emplace_back("all");
            return names;
        }
        case OptionValues::Formats:
            return NamesOf(OutputFormatTable(), [](const OutputFormatRow& row, Names& to) {
                to.push_back(row.m_strName);
            });
        case OptionValues::SortKeys:
            return NamesOf(SortKeyTable(),
                           [](const SortKeyRow& row, Names& to) { to.push_back(row.m_strName); });
        case OptionValues::Encodings:
            return NamesOf(NameEncodingTable(), [](const NameEncodingRow& row, Names& to) {
                // Every name of an encoding is offered, unlike the languages: a row with two names
                // gives two neighbouring words.
                to.insert(to.end(), row.m_names.begin(), row.m_names.end());
            });
        // The kinds without fixed words are written out instead of using a default label, so that
        // a compiler that checks switches over enums can warn here when a kind is added and
        // forgotten.
        case OptionValues::None:
        case OptionValues::Text:
        case OptionValues::Number:
        case OptionValues::OptionalNumber:
        case OptionValues::File:
            break;
    }
    // An empty list is a normal answer: BashValueCase and ManValueList ask for the words of every
    // row before they know whether its kind has some, and joining none gives an empty string.
    return {};
}

// Tells whether a word may stand as a value of this kind, going by the same parsers that turn
// words into values. It judges one word at a time, so a list such as the one of the lang option
// has to be split at its commas first.
bool AcceptsWord(OptionValues values, std::string_view word) {
    switch (values) {
        case OptionValues::Languages:
            // "all" is compared first and letter for letter, since it names no single language for
            // ParseLanguage to return. Any other spelling is left to that parser.
            return word == "all" || ParseLanguage(word).has_value();
        case OptionValues::Formats:
            // Only whether the parser found something matters here; the parsed value is dropped,
            // and a caller that needs it has to parse the word again.
            return ParseOutputFormat(word).has_value();
        case OptionValues::SortKeys:
            return ParseSortKey(word).has_value();
        case OptionValues::Encodings:
            return ParseNameEncoding(word).has_value();
        case OptionValues::None:
        case OptionValues::Text:
        case OptionValues::Number:
        case OptionValues::OptionalNumber:
        case OptionValues::File:
            break;
    }
    // True here means only that no word list rules the value out. For a number it does not say
    // that the text has digits or stays within m_nMost: "abc" gives true for OptionValues::Number.
    return true;
}

// Gives the default as text to be shown; it does not set anything in TypedArguments. For
// languages, formats and sort keys the first row of the table counts as the default, so the order
// of those tables has a meaning: putting another format first changes the default shown. The
// tables must not be empty, as front() has no answer for that.
std::string_view ShownDefault(const OptionRow& row) {
    switch (row.m_values) {
        case OptionValues::Languages:
            // This is the text for reading, not one of m_names, so it need not be a word that can
            // be typed after the option.
            return LanguageTable().front().m_strComboText;
        case OptionValues::Formats:
            return OutputFormatTable().front().m_strName;
        case OptionValues::SortKeys:
            return SortKeyTable().front().m_strName;
        default:
            // Other kinds show what their own row says, as the jobs row does with its word for the
            // number of cores. Encodings come here although they have a table, because their
            // default follows the locale and is no fixed row.
            return row.m_strDefault;
    }
}

}  // namespace kelvane
