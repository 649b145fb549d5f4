/*
 * Keeps the table of known languages and answers lookups on it by index, by name and by the
 * program in a "#!" line. The arrays of names, extensions and marks come first, then the rows,
 * whose spans point into those arrays. All of it is constant and fixed at compile time, so nothing
 * has to be set up before a lookup and lookups share no changing state. Finding a row by index
 * relies on row i describing Language(i), which a static assertion enforces. The marks are plain
 * data here: the functions hand the rows out and read no source text by them.
 */
#include "core/language.h"

#include <cstddef>
#include <iterator>

#include "core/word_lookup.h"

namespace kelvane {

namespace {

using SV = std::string_view;

// Marks shared by many rows.
constexpr BlockMark kSlashStar[] = {{"/*", "*/"}};
constexpr BlockMark kSlashStarNested[] = {{"/*", "*/", true}};
constexpr BlockMark kXmlComment[] = {{"<!--", "-->"}};
constexpr LineMark kSlashes[] = {{"//"}};
constexpr LineMark kHash[] = {{"#"}};
constexpr LineMark kDashes[] = {{"--"}};
// "rem" is a word mark, so "Rem note" is a comment while "remainder = 1" is code. The apostrophe
// needs nothing behind it.
constexpr LineMark kApostropheOrRem[] = {{"'"}, {"rem", true}};
// Strings that end with their line: they matter only where a mark inside one would
// otherwise open a string that goes on.
constexpr QuoteMark kCQuotes[] = {{"\"", "\""}, {"'", "'"}};
constexpr QuoteMark kDoubleQuote[] = {{"\"", "\""}};

// The seed's rules as data: the generic rule reads them exactly as the two rules of their
// own do (a differential test holds it to that).
constexpr RuleData kCRule{kSlashStar, kSlashes, kCQuotes};
// No quotes are needed here: without block marks nothing can open in the middle of a line, and a
// line mark counts only at the line's start, so a mark inside a string does no harm.
constexpr RuleData kBasicRule{{}, kApostropheOrRem, {}};

constexpr SV kCppNames[] = {"c", "cpp", "c++"};
constexpr SV kCppExtensions[] = {"cpp", "c", "h"};
constexpr SV kCppRelated[] = {"hpp", "hh", "hxx", "cc", "cxx", "inl", "ipp"};
constexpr SV kJavaNames[] = {"java"};
constexpr SV kJavaExtensions[] = {"java"};
// The 8.3 form of .java, from DOS and old Windows tools. Kotlin, Groovy, Scala and JSP are
// languages of their own, whose lines the Java rule would misread.
constexpr SV kJavaRelated[] = {"jav"};
constexpr SV kBasicNames[] = {"basic", "vb6"};
constexpr SV kBasicExtensions[] = {"frm", "cls"};
// VB6 modules, user controls, designers, property pages and user documents.
constexpr SV kBasicRelated[] = {"bas", "ctl", "dsr", "pag", "dob"};

// C#: verbatim @"...", whose "" is a quote, and raw """...""" strings go on over lines.
constexpr SV kCsNames[] = {"cs", "csharp", "c#"};
constexpr SV kCsExtensions[] = {"cs", "csx"};
// The values behind the two marks are escape, doubled, multi-line. The raw form must stand before
// the plain quote, which it begins with. The verbatim form has escape 0, so @"C:\" ends at its
// second quote; read as a plain string, the backslash would take that quote as text and the string
// would run on to the line's end.
constexpr QuoteMark kCsQuotes[] = {
    {"\"\"\"", "\"\"\"", 0, false, true}, {"@\"", "\"", 0, true, true}, {"\"", "\""}, {"'", "'"}};

constexpr SV kVbNames[] = {"vb", "vbnet", "vb.net", "vbs"};
// VBScript files are read by this row too, as both languages use the same two line marks.
constexpr SV kVbExtensions[] = {"vb", "vbs"};

constexpr SV kFsNames[] = {"fs", "fsharp", "f#"};
constexpr SV kFsExtensions[] = {"fs", "fsi", "fsx"};
constexpr BlockMark kFsBlocks[] = {{"(*", "*)", true}};
// F# strings of every kind may go on over lines; a verbatim one has no escape.
constexpr QuoteMark kFsQuotes[] = {{"\"\"\"", "\"\"\"", 0, false, true},
                                   {"@\"", "\"", 0, true, true},
                                   {"\"", "\"", '\\', false, true}};

// JavaScript and TypeScript: template literals go on over lines. A regular expression's
// quote ends with its line, as a string does.
constexpr SV kJsNames[] = {"js", "javascript", "jsx", "node"};
constexpr SV kJsExtensions[] = {"js", "jsx", "mjs", "cjs"};
// ShebangProgram takes digits and dots off the end of a program's name before it is compared, so
// an entry ending in one could not match: write "python", not "python3". The whole word is
// compared, which is why "nodejs" stands beside "node".
constexpr SV kJsInterpreters[] = {"node", "nodejs", "deno"};
// Shared by JavaScript and TypeScript. Only the backquote form is multi-line, so a line starting
// with "//" inside an open template literal is text and not a comment.
constexpr QuoteMark kJsQuotes[] = {{"`", "`", '\\', false, true}, {"\"", "\""}, {"'", "'"}};
constexpr SV kTsNames[] = {"ts", "typescript", "tsx"};
constexpr SV kTsExtensions[] = {"ts", "tsx", "mts", "cts"};

constexpr SV kPyNames[] = {"py", "python"};
constexpr SV kPyExtensions[] = {"py", "pyw", "pyi"};
constexpr SV kPyInterpreters[] = {"python", "pypy"};
// The triple marks must come before the single ones. With the plain quote first, the opening """
// would read as an empty string and then a string closed by the line's end, and a docstring line
// starting with "#" would pass for a comment. The Python row has no block marks, so a docstring is
// a string to the rule and not a comment.
constexpr QuoteMark kPyQuotes[] = {{"\"\"\"", "\"\"\"", '\\', false, true},
                                   {"'''", "'''", '\\', false, true},
                                   {"\"", "\""},
                                   {"'", "'"}};

constexpr SV kGoNames[] = {"go", "golang"};
constexpr SV kGoExtensions[] = {"go"};
// A raw string has no escape, so a backslash just before the closing backquote does not keep it
// open.
constexpr QuoteMark kGoQuotes[] = {{"`", "`", 0, false, true}, {"\"", "\""}, {"'", "'"}};

// Rust: every string may go on over lines; raw strings with up to two '#'s.
constexpr SV kRsNames[] = {"rs", "rust"};
constexpr SV kRsExtensions[] = {"rs"};
// Each raw form closes only on its own number of '#'s: in r#"say "hi""# the quotes around hi are
// text, and the string ends at the final quote with its '#'. The apostrophe is not multi-line, so
// a lifetime such as 'a, which has no closing mark, is ended by the line's end at the latest and
// cannot swallow the lines below.
constexpr QuoteMark kRsQuotes[] = {{"r##\"", "\"##", 0, false, true},
                                   {"r#\"", "\"#", 0, false, true},
                                   {"r\"", "\"", 0, false, true},
                                   {"\"", "\"", '\\', false, true},
                                   {"'", "'"}};

constexpr SV kKtNames[] = {"kt", "kotlin"};
constexpr SV kKtExtensions[] = {"kt", "kts"};
// Used by Kotlin and Scala, whose triple-quoted strings are raw: a backslash before the closing
// marks is text. Languages where it escapes need '\\' here, as in kSwiftQuotes and
// kTripleBothQuotes.
constexpr QuoteMark kRawTripleQuotes[] = {
    {"\"\"\"", "\"\"\"", 0, false, true}, {"\"", "\""}, {"'", "'"}};

constexpr SV kSwiftNames[] = {"swift"};
constexpr SV kSwiftExtensions[] = {"swift"};
constexpr QuoteMark kSwiftQuotes[] = {{"\"\"\"", "\"\"\"", '\\', false, true}, {"\"", "\""}};

constexpr SV kObjcNames[] = {"objc", "objective-c", "objcpp"};
// The row pairs kCRule with the generic family, so these files go through the generic rule on C's
// marks. Headers ending in .h stay with the C/C++ row.
constexpr SV kObjcExtensions[] = {"m", "mm"};

constexpr SV kScalaNames[] = {"scala"};
constexpr SV kScalaExtensions[] = {"scala", "sc"};

constexpr SV kGroovyNames[] = {"groovy", "gradle"};
constexpr SV kGroovyExtensions[] = {"groovy", "gradle", "gvy"};
constexpr QuoteMark kTripleBothQuotes[] = {{"\"\"\"", "\"\"\"", '\\', false, true},
                                           {"'''", "'''", '\\', false, true},
                                           {"\"", "\""},
                                           {"'", "'"}};

constexpr SV kDartNames[] = {"dart"};
constexpr SV kDartExtensions[] = {"dart"};

// PHP, Perl, Ruby, shells, R: quoted strings go on over lines.
constexpr QuoteMark kScriptQuotes[] = {{"\"", "\"", '\\', false, true},
                                       {"'", "'", '\\', false, true}};
constexpr SV kPhpNames[] = {"php"};
constexpr SV kPhpExtensions[] = {"php", "phtml"};
constexpr SV kPhpInterpreters[] = {"php"};
constexpr LineMark kPhpLineMarks[] = {{"//"}, {"#"}};

constexpr SV kRbNames[] = {"rb", "ruby"};
// "rakefile" and "gemfile" are whole file names: a name without a dot counts as its own extension,
// so Rakefile and Gemfile are taken through this list and need no m_fileNames entry.
constexpr SV kRbExtensions[] = {"rb", "rake", "gemspec", "rakefile", "gemfile"};
constexpr SV kRbInterpreters[] = {"ruby"};
constexpr BlockMark kRbBlocks[] = {{"=begin", "=end", false, true}};
constexpr QuoteMark kRbQuotes[] = {
    {"\"", "\"", '\\', false, true}, {"'", "'", '\\', false, true}, {"`", "`", '\\', false, true}};

constexpr SV kPlNames[] = {"pl", "perl"};
constexpr SV kPlExtensions[] = {"pl", "pm"};
constexpr SV kPlInterpreters[] = {"perl"};
// POD, from any of its commands to "=cut".
constexpr BlockMark kPlBlocks[] = {
    {"=pod", "=cut", false, true},     {"=head", "=cut", false, true},
    {"=over", "=cut", false, true},    {"=item", "=cut", false, true},
    {"=begin", "=cut", false, true},   {"=for", "=cut", false, true},
    {"=encoding", "=cut", false, true}};

constexpr SV kLuaNames[] = {"lua"};
constexpr SV kLuaExtensions[] = {"lua"};
constexpr SV kLuaInterpreters[] = {"lua", "luajit"};
// Both openers begin with the line mark "--". They win because blocks are tried before line marks;
// otherwise "--[[" would make a comment of its own line alone. The form with "=" closes only on
// "]=]", so a "]]" inside it is text.
constexpr BlockMark kLuaBlocks[] = {{"--[[", "]]"}, {"--[=[", "]=]"}};
constexpr QuoteMark kLuaQuotes[] = {
    {"[[", "]]", 0, false, true}, {"[=[", "]=]", 0, false, true}, {"\"", "\""}, {"'", "'"}};

constexpr SV kRNames[] = {"r"};
constexpr SV kRExtensions[] = {"r"};
constexpr SV kRInterpreters[] = {"rscript"};

constexpr SV kShNames[] = {"sh", "shell", "bash", "zsh"};
constexpr SV kShExtensions[] = {"sh", "bash", "zsh", "ksh"};
constexpr SV kShInterpreters[] = {"sh", "bash", "zsh", "dash", "ksh", "ash", "mksh"};
// A single-quoted string has no escape.
constexpr QuoteMark kShQuotes[] = {
    {"\"", "\"", '\\', false, true}, {"'", "'", 0, false, true}, {"`", "`", '\\', false, true}};

constexpr SV kPsNames[] = {"ps1", "powershell", "pwsh"};
constexpr SV kPsExtensions[] = {"ps1", "psm1", "psd1"};
constexpr SV kPsInterpreters[] = {"pwsh", "powershell"};
constexpr BlockMark kPsBlocks[] = {{"<#", "#>"}};
// The backtick escapes; a single-quoted string's '' is a quote.
constexpr QuoteMark kPsQuotes[] = {{"\"", "\"", '`', true, true}, {"'", "'", 0, true, true}};

constexpr SV kBatNames[] = {"bat", "batch", "cmd"};
constexpr SV kBatExtensions[] = {"bat", "cmd"};
// The first two are word marks, so "REM note" is a comment and "remove.exe" is not. "::" is no
// word mark and so needs no blank behind it: "::note" is a comment as well.
constexpr LineMark kBatLineMarks[] = {{"rem", true}, {"@rem", true}, {"::"}};

// SQL: '' is a quote inside a string, which may go on over lines.
constexpr SV kSqlNames[] = {"sql"};
constexpr SV kSqlExtensions[] = {"sql"};
// With doubling on and escape 0, 'it''s' is one string, as the two marks in the middle are text,
// while 'C:\' ends at its second mark. The double-quoted form holds identifiers and ends with its
// line.
constexpr QuoteMark kSqlQuotes[] = {{"'", "'", 0, true, true}, {"\"", "\"", 0, true, false}};

constexpr SV kHtmlNames[] = {"html", "htm"};
constexpr SV kHtmlExtensions[] = {"html", "htm", "xhtml"};
constexpr SV kCssNames[] = {"css"};
// CSS has no line comment, so its row leaves the line marks empty, where SCSS and Less take "//"
// as well.
constexpr SV kCssExtensions[] = {"css"};
constexpr SV kScssNames[] = {"scss", "sass"};
// "sass" is accepted as a name, but files ending in .sass, which use the indented syntax, are not
// taken.
constexpr SV kScssExtensions[] = {"scss"};
constexpr SV kLessNames[] = {"less"};
constexpr SV kLessExtensions[] = {"less"};

// XML and the XML files of Visual Studio, MSBuild, WiX and resources.
constexpr SV kXmlNames[] = {"xml", "xaml"};
constexpr SV kXmlExtensions[] = {
    "xml",  "xaml", "csproj", "vbproj", "vcxproj", "fsproj", "props", "targets", "xsd",     "xsl",
    "xslt", "resx", "nuspec", "wxs",    "wxi",     "svg",    "plist", "filters", "manifest"};

constexpr SV kJsonNames[] = {"json"};
// JSON has no comments: its row has neither block nor line marks, so no line of it can be read as
// one.
constexpr SV kJsonExtensions[] = {"json"};
constexpr SV kYamlNames[] = {"yaml", "yml"};
constexpr SV kYamlExtensions[] = {"yaml", "yml"};
constexpr SV kTomlNames[] = {"toml"};
constexpr SV kTomlExtensions[] = {"toml"};
// The apostrophe forms are TOML's literal strings and have escape 0: 'C:\' ends at its second
// apostrophe. The escape must be written out, since QuoteMark's default is the backslash.
constexpr QuoteMark kTomlQuotes[] = {{"\"\"\"", "\"\"\"", '\\', false, true},
                                     {"'''", "'''", 0, false, true},
                                     {"\"", "\""},
                                     {"'", "'", 0}};
constexpr SV kIniNames[] = {"ini"};
constexpr SV kIniExtensions[] = {"ini", "cfg", "inf"};
constexpr LineMark kIniLineMarks[] = {{";"}, {"#"}};
constexpr SV kMdNames[] = {"md", "markdown"};
constexpr SV kMdExtensions[] = {"md", "markdown"};

constexpr SV kCmakeNames[] = {"cmake"};
constexpr SV kCmakeExtensions[] = {"cmake"};
// CMakeLists.txt has to be matched by its whole name, because its extension, "txt", is in no row's
// list. The entry is lower case, as the names in the table are.
constexpr SV kCmakeFileNames[] = {"cmakelists.txt"};
// As in Lua, the openers begin with the line mark "#" and work because blocks are tried first:
// "#[[ note" opens a block that lasts until "]]", over as many lines as it takes.
constexpr BlockMark kCmakeBlocks[] = {{"#[[", "]]"}, {"#[=[", "]=]"}};
constexpr QuoteMark kCmakeQuotes[] = {
    {"[[", "]]", 0, false, true}, {"[=[", "]=]", 0, false, true}, {"\"", "\"", '\\', false, true}};
constexpr SV kMakeNames[] = {"make", "makefile"};
constexpr SV kMakeExtensions[] = {"mk", "mak", "makefile", "gnumakefile"};
constexpr SV kDockerNames[] = {"docker", "dockerfile"};
// One entry covers two spellings: a file named Dockerfile, whose name is its own extension, and
// one such as app.dockerfile.
constexpr SV kDockerExtensions[] = {"dockerfile"};
constexpr SV kProtoNames[] = {"proto", "protobuf"};
constexpr SV kProtoExtensions[] = {"proto"};
constexpr SV kAsmNames[] = {"asm", "assembly"};
constexpr SV kAsmExtensions[] = {"asm", "s"};
// Assemblers differ in their comment marks, so one row takes the usual ones together and need not
// know the dialect of a file.
constexpr LineMark kAsmLineMarks[] = {{";"}, {"#"}, {"//"}};
constexpr SV kFortranNames[] = {"fortran", "f90"};
constexpr SV kFortranExtensions[] = {"f90", "f95", "f03", "f08", "f", "for", "f77"};
constexpr LineMark kFortranLineMarks[] = {{"!"}};
constexpr SV kPascalNames[] = {"pascal", "delphi", "pas"};
constexpr SV kPascalExtensions[] = {"pas", "dpr", "dpk", "pp", "lpr", "inc"};
// An opener is closed only by its own partner, so "(* a } b *)" is one block. Neither form nests.
constexpr BlockMark kPascalBlocks[] = {{"{", "}"}, {"(*", "*)"}};
constexpr SV kHsNames[] = {"hs", "haskell"};
constexpr SV kHsExtensions[] = {"hs"};
// These blocks nest: in "{- a {- b -} c -}" the comment ends at the last "-}", not the first.
constexpr BlockMark kHsBlocks[] = {{"{-", "-}", true}};
constexpr SV kErlNames[] = {"erl", "erlang"};
constexpr SV kErlExtensions[] = {"erl", "hrl"};
constexpr SV kErlInterpreters[] = {"escript"};
// A single mark is enough for the "%%" and "%%%" styles too, as they also begin with "%".
constexpr LineMark kPercent[] = {{"%"}};
constexpr QuoteMark kErlQuotes[] = {{"\"", "\"", '\\', false, true}, {"'", "'"}};
constexpr SV kExNames[] = {"ex", "elixir"};
constexpr SV kExExtensions[] = {"ex", "exs"};
constexpr SV kExInterpreters[] = {"elixir"};
// The triple forms are heredocs and must stand before the single marks they begin with. As they
// are quotes and not blocks, the text of a @doc heredoc is a string to the rule, not a comment.
constexpr QuoteMark kExQuotes[] = {{"\"\"\"", "\"\"\"", '\\', false, true},
                                   {"'''", "'''", '\\', false, true},
                                   {"\"", "\"", '\\', false, true},
                                   {"'", "'", '\\', false, true}};
// Windows resource scripts: the C preprocessor's comments, "" inside a string.
constexpr SV kRcNames[] = {"rc"};
constexpr SV kRcExtensions[] = {"rc", "rc2"};
// Both ways of writing a quote inside a string work here: in "a ""b"" \"c" the doubled marks and
// the escaped one are all text, and the last quote closes the string.
constexpr QuoteMark kRcQuotes[] = {{"\"", "\"", '\\', true, false}};
constexpr SV kIdlNames[] = {"idl", "odl"};
constexpr SV kIdlExtensions[] = {"idl", "odl"};

// NSIS installer scripts: ';' and '#' comments, C blocks.
constexpr SV kNsisNames[] = {"nsis", "nsi"};
constexpr SV kNsisExtensions[] = {"nsi", "nsh"};
constexpr LineMark kNsisLineMarks[] = {{";"}, {"#"}};

// Short form for the rows below. A row with this family is read by its m_rule alone, so its marks
// must be complete; the first three rows have rules of their own and carry theirs as data besides.
constexpr RuleFamily kGen = RuleFamily::Generic;

// Makes the value for a row that has no enumerator. The cast is valid because Language has a fixed
// one-byte underlying type, so 0 to 255 are all proper values. A new row goes at the end with the
// next number; one put in the middle would shift the index of every row behind it.
constexpr Language L(int index) {
    return static_cast<Language>(index);
}

// The open filters keep the program's own texts, "Filess" included; the desktop program
// offers only the first three.
constexpr LanguageRow kLanguages[] = {
    {Language::Cpp, "C/C++", kCppNames, kCppExtensions, kCppRelated,
     "C/C++ Filess (*.c; *.cpp; *.h)|*.c;*.cpp;*.h", RuleFamily::CFamily, kCRule},
    {Language::Java, "JAVA", kJavaNames, kJavaExtensions, kJavaRelated,
     "JAVA Filess (*.java)|*.java", RuleFamily::CFamily, kCRule},
    {Language::Basic, "Basic", kBasicNames, kBasicExtensions, kBasicRelated,
     "Basic Filess (*.frm; *.cls)|*.frm;*.cls", RuleFamily::Basic, kBasicRule},
    {L(3), "C#", kCsNames, kCsExtensions, {}, {}, kGen, {kSlashStar, kSlashes, kCsQuotes}},
    {L(4), "VB.NET", kVbNames, kVbExtensions, {}, {}, kGen, {{}, kApostropheOrRem, kDoubleQuote}},
    {L(5), "F#", kFsNames, kFsExtensions, {}, {}, kGen, {kFsBlocks, kSlashes, kFsQuotes}},
    {L(6),
     "JavaScript",
     kJsNames,
     kJsExtensions,
     {},
     {},
     kGen,
     {kSlashStar, kSlashes, kJsQuotes},
     {},
     kJsInterpreters},
    {L(7), "TypeScript", kTsNames, kTsExtensions, {}, {}, kGen, {kSlashStar, kSlashes, kJsQuotes}},
    {L(8),
     "Python",
     kPyNames,
     kPyExtensions,
     {},
     {},
     kGen,
     {{}, kHash, kPyQuotes},
     {},
     kPyInterpreters},
    {L(9), "Go", kGoNames, kGoExtensions, {}, {}, kGen, {kSlashStar, kSlashes, kGoQuotes}},
    {L(10), "Rust", kRsNames, kRsExtensions, {}, {}, kGen, {kSlashStarNested, kSlashes, kRsQuotes}},
    {L(11),
     "Kotlin",
     kKtNames,
     kKtExtensions,
     {},
     {},
     kGen,
     {kSlashStarNested, kSlashes, kRawTripleQuotes}},
    {L(12),
     "Swift",
     kSwiftNames,
     kSwiftExtensions,
     {},
     {},
     kGen,
     {kSlashStarNested, kSlashes, kSwiftQuotes}},
    {L(13), "Objective-C", kObjcNames, kObjcExtensions, {}, {}, kGen, kCRule},
    {L(14),
     "Scala",
     kScalaNames,
     kScalaExtensions,
     {},
     {},
     kGen,
     {kSlashStarNested, kSlashes, kRawTripleQuotes}},
    {L(15),
     "Groovy",
     kGroovyNames,
     kGroovyExtensions,
     {},
     {},
     kGen,
     {kSlashStar, kSlashes, kTripleBothQuotes}},
    {L(16),
     "Dart",
     kDartNames,
     kDartExtensions,
     {},
     {},
     kGen,
     {kSlashStarNested, kSlashes, kTripleBothQuotes}},
    {L(17),
     "PHP",
     kPhpNames,
     kPhpExtensions,
     {},
     {},
     kGen,
     {kSlashStar, kPhpLineMarks, kScriptQuotes},
     {},
     kPhpInterpreters},
    {L(18),
     "Ruby",
     kRbNames,
     kRbExtensions,
     {},
     {},
     kGen,
     {kRbBlocks, kHash, kRbQuotes},
     {},
     kRbInterpreters},
    {L(19),
     "Perl",
     kPlNames,
     kPlExtensions,
     {},
     {},
     kGen,
     {kPlBlocks, kHash, kScriptQuotes},
     {},
     kPlInterpreters},
    {L(20),
     "Lua",
     kLuaNames,
     kLuaExtensions,
     {},
     {},
     kGen,
     {kLuaBlocks, kDashes, kLuaQuotes},
     {},
     kLuaInterpreters},
    {L(21),
     "R",
     kRNames,
     kRExtensions,
     {},
     {},
     kGen,
     {{}, kHash, kScriptQuotes},
     {},
     kRInterpreters},
    {L(22),
     "Shell",
     kShNames,
     kShExtensions,
     {},
     {},
     kGen,
     {{}, kHash, kShQuotes},
     {},
     kShInterpreters},
    {L(23),
     "PowerShell",
     kPsNames,
     kPsExtensions,
     {},
     {},
     kGen,
     {kPsBlocks, kHash, kPsQuotes},
     {},
     kPsInterpreters},
    {L(24), "Batch", kBatNames, kBatExtensions, {}, {}, kGen, {{}, kBatLineMarks, {}}},
    {L(25), "SQL", kSqlNames, kSqlExtensions, {}, {}, kGen, {kSlashStar, kDashes, kSqlQuotes}},
    {L(26), "HTML", kHtmlNames, kHtmlExtensions, {}, {}, kGen, {kXmlComment, {}, {}}},
    {L(27), "CSS", kCssNames, kCssExtensions, {}, {}, kGen, {kSlashStar, {}, kCQuotes}},
    {L(28), "SCSS", kScssNames, kScssExtensions, {}, {}, kGen, {kSlashStar, kSlashes, kCQuotes}},
    {L(29), "Less", kLessNames, kLessExtensions, {}, {}, kGen, {kSlashStar, kSlashes, kCQuotes}},
    {L(30), "XML", kXmlNames, kXmlExtensions, {}, {}, kGen, {kXmlComment, {}, {}}},
    {L(31), "JSON", kJsonNames, kJsonExtensions, {}, {}, kGen, {{}, {}, kDoubleQuote}},
    {L(32), "YAML", kYamlNames, kYamlExtensions, {}, {}, kGen, {{}, kHash, {}}},
    {L(33), "TOML", kTomlNames, kTomlExtensions, {}, {}, kGen, {{}, kHash, kTomlQuotes}},
    {L(34), "INI", kIniNames, kIniExtensions, {}, {}, kGen, {{}, kIniLineMarks, {}}},
    {L(35), "Markdown", kMdNames, kMdExtensions, {}, {}, kGen, {kXmlComment, {}, {}}},
    {L(36),
     "CMake",
     kCmakeNames,
     kCmakeExtensions,
     {},
     {},
     kGen,
     {kCmakeBlocks, kHash, kCmakeQuotes},
     kCmakeFileNames},
    {L(37), "Makefile", kMakeNames, kMakeExtensions, {}, {}, kGen, {{}, kHash, {}}},
    {L(38), "Dockerfile", kDockerNames, kDockerExtensions, {}, {}, kGen, {{}, kHash, {}}},
    {L(39),
     "Protocol Buffers",
     kProtoNames,
     kProtoExtensions,
     {},
     {},
     kGen,
     {kSlashStar, kSlashes, kCQuotes}},
    {L(40), "Assembly", kAsmNames, kAsmExtensions, {}, {}, kGen, {kSlashStar, kAsmLineMarks, {}}},
    {L(41),
     "Fortran",
     kFortranNames,
     kFortranExtensions,
     {},
     {},
     kGen,
     {{}, kFortranLineMarks, {}}},
    {L(42), "Pascal", kPascalNames, kPascalExtensions, {}, {}, kGen, {kPascalBlocks, kSlashes, {}}},
    {L(43), "Haskell", kHsNames, kHsExtensions, {}, {}, kGen, {kHsBlocks, kDashes, {}}},
    {L(44),
     "Erlang",
     kErlNames,
     kErlExtensions,
     {},
     {},
     kGen,
     {{}, kPercent, kErlQuotes},
     {},
     kErlInterpreters},
    {L(45),
     "Elixir",
     kExNames,
     kExExtensions,
     {},
     {},
     kGen,
     {{}, kHash, kExQuotes},
     {},
     kExInterpreters},
    {L(46),
     "Resource script",
     kRcNames,
     kRcExtensions,
     {},
     {},
     kGen,
     {kSlashStar, kSlashes, kRcQuotes}},
    {L(47), "IDL", kIdlNames, kIdlExtensions, {}, {}, kGen, {kSlashStar, kSlashes, kCQuotes}},
    {L(48), "NSIS", kNsisNames, kNsisExtensions, {}, {}, kGen, {kSlashStar, kNsisLineMarks, {}}},
};

// One byte holds the indexes 0 to 255, so 256 rows are the most that fit. With one more, L(256)
// would wrap to 0 and name the C/C++ row.
static_assert(std::size(kLanguages) <= 256, "a Language is one byte");

// Compares each row's m_language with its position. FindLanguageRow indexes the table by that
// value without searching, so a swapped, skipped or repeated number would hand out another
// language's row. Being constexpr, it lets the assertion below stop the build instead.
constexpr bool RowsInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
        if (static_cast<std::size_t>(kLanguages[i].m_language) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInEnumOrder(), "row i of the language table must describe Language(i)");

// Tells which characters ShebangProgram strips from the end of a program's name. Digits and dots
// are enough for forms such as "python3.11" and "lua5.4".
bool IsVersionChar(char ch) {
    return (ch >= '0' && ch <= '9') || ch == '.';
}

// The program a "#!" line runs: the last part of its first word, or the word behind "env"
// (and behind env's own options), lower case with a version behind it taken off.
std::string_view ShebangProgram(std::string_view line) {
    // A line shorter than two characters is fine here: substr returns what there is, and the
    // comparison fails.
    if (line.substr(0, 2) != "#!") {
        return {};
    }
    line.remove_prefix(2);
    // Takes the next word off the front of `line`, which it captures by reference, so each call
    // goes on where the last one stopped. Returns an empty view when no word is left, which also
    // ends the loop over env's options.
    const auto nextWord = [&line]() {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) {
            line = {};
            return std::string_view();
        }
        line.remove_prefix(start);
        // Without a blank or line end behind the word, find_first_of gives npos, and the minimum
        // turns that into the rest of the line. "\r" and "\n" end a word too, so a first line
        // passed with its line ending gives "bash" and not "bash\r".
        const std::size_t end = std::min(line.find_first_of(" \t\r\n"), line.size());
        const std::string_view word = line.substr(0, end);
        line.remove_prefix(end);
        return word;
    };
    std::string_view word = nextWord();
    // The part behind the last '/', or the whole word when it has none: "/usr/bin/perl" gives
    // "perl". A path ending in '/' gives an empty view.
    const auto base = [](std::string_view path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    };
    if (base(word) == "env") {
        // Steps over words that start with '-': "env -S python3 -u" passes "-S" and stops at
        // "python3". The check for an empty word ends the loop when the line runs out, and must
        // come before front(), which needs at least one character.
        do {
            word = nextWord();
        } while (!word.empty() && word.front() == '-');
    }
    // Needed on both ways here: the test for "env" did not change `word`, and the program behind
    // env may be given with its folder as well.
    word = base(word);
    // Works from the end and stops at the first other character: "python3.11" loses "1", "1", "."
    // and "3" and leaves "python". A word of digits and dots alone ends up empty, which the caller
    // treats as no program.
    while (!word.empty() && IsVersionChar(word.back())) {
        word.remove_suffix(1);
    }
    // A view into the caller's line, valid only as long as that text. The case is as written in
    // the file; LanguageOfShebang ignores it when comparing.
    return word;
}

}  // namespace

// The span refers to a constant with static lifetime, so callers may keep it, or pointers to its
// rows, for as long as the program runs.
std::span<const LanguageRow> LanguageTable() {
    return kLanguages;
}

// Relies on the combo's languages being the first rows of the table. first() requires that the
// table has at least kComboLanguageCount rows.
std::span<const LanguageRow> ComboLanguages() {
    return LanguageTable().first(kComboLanguageCount);
}

// Uses the value directly as the index, with no search. Language is unsigned, so the upper bound
// is the only one to test; Language(200), for example, gives nullptr.
const LanguageRow* FindLanguageRow(Language language) {
    const auto index = static_cast<std::size_t>(language);
    return index < std::size(kLanguages) ? &kLanguages[index] : nullptr;
}

std::optional<Language> ParseLanguage(std::string_view text) {
    // The two member pointers tell the lookup which fields of a row to match, so a name added to a
    // row is accepted without a change here.
    const LanguageRow* row =
        FindRowByWord(LanguageTable(), text, &LanguageRow::m_strComboText, &LanguageRow::m_names);
    return row != nullptr ? std::optional(row->m_language) : std::nullopt;
}

std::optional<Language> LanguageOfShebang(std::string_view firstLine) {
    const std::string_view program = ShebangProgram(firstLine);
    // Covers a line that does not start with "#!", one with nothing behind it, and "env" with no
    // program following.
    if (program.empty()) {
        return std::nullopt;
    }
    // Rows are tried in table order and the first match wins, so an interpreter listed in two rows
    // would go to the earlier one. "#!/usr/bin/env python3.11" arrives here as "python" and
    // matches the Python row, Language(8).
    for (const LanguageRow& row : kLanguages) {
        for (std::string_view interpreter : row.m_interpreters) {
            if (EqualsIgnoringAsciiCase(program, interpreter)) {
                return row.m_language;
            }
        }
    }
    return std::nullopt;
}

}  // namespace kelvane
