// Writes the benchmark corpora: deterministic (the same bytes on every machine and every run),
// shaped like ordinary source code: indented code, line and block comments, blank lines.
//
//   make_corpus tree c|java|basic DIR [FILES [LINES_PER_FILE]]
//   make_corpus tiny DIR [FILES]
//   make_corpus narrow DIR [FILES]
//   make_corpus big FILE [MEGABYTES]
//   make_corpus longline FILE [MEGABYTES]
//   make_corpus nul FILE [MEGABYTES]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// splitmix64: a fixed sequence from a fixed seed.
class Random {
  public:
    // The seed becomes the state itself. The generators below pass fixed literals, so a corpus
    // depends only on the command line arguments.
    explicit Random(std::uint64_t seed) : m_nState(seed) {}
    // Unsigned arithmetic wraps, which the sequence relies on. The mixing works on the copy z, so
    // the state itself moves only by the constant step. One draw added or removed anywhere shifts
    // everything generated after it.
    std::uint64_t Next() {
        std::uint64_t z = (m_nState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound
    unsigned Below(unsigned bound) { return static_cast<unsigned>(Next() % bound); }

  private:
    std::uint64_t m_nState;
};

// The words' order and number are part of the output: Below(32) picks the index, so adding,
// removing or reordering an entry changes the generated corpora.
constexpr std::string_view kWords[] = {
    "count", "index", "buffer", "length", "value",  "result", "node",   "item",
    "size",  "total", "offset", "state",  "next",   "prev",   "limit",  "flag",
    "name",  "path",  "entry",  "list",   "table",  "key",    "data",   "line",
    "width", "depth", "scale",  "ratio",  "cursor", "handle", "stream", "block",
};

// Takes exactly one draw. The view points into a string literal, so it stays valid for the whole
// run.
std::string_view Word(Random& random) {
    return kWords[random.Below(sizeof kWords / sizeof kWords[0])];
}

void Indent(std::string& out, unsigned depth) {
    out.append(depth * 4, ' ');
}

// Takes `count` draws and puts spaces only between the words; a count of 0 appends nothing.
void Words(std::string& out, Random& random, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) {
            out += ' ';
        }
        out += Word(random);
    }
}

// One statement of the C family at `depth`.
void CStatement(std::string& out, Random& random, unsigned depth) {
    // No line end is written here: the caller adds it, after the optional trailing comment.
    Indent(out, depth);
    // Each piece is appended in a statement of its own, which fixes the order of the draws. Two
    // Word calls joined in one expression could be evaluated in either order, and the bytes would
    // then depend on the compiler.
    switch (random.Below(6)) {
        case 0:
            out += "int ";
            out += Word(random);
            out += " = ";
            out += Word(random);
            out += " + ";
            out += std::to_string(random.Below(1000));
            out += ";";
            break;
        case 1:
            out += Word(random);
            out += "->";
            out += Word(random);
            out += " = ";
            out += Word(random);
            out += ";";
            break;
        case 2:
            out += "if (";
            out += Word(random);
            out += " < ";
            out += Word(random);
            out += ") {";
            break;
        case 3:
            out += "return ";
            out += Word(random);
            out += ";";
            break;
        case 4:
            out += Word(random);
            out += "(";
            out += Word(random);
            out += ", ";
            out += Word(random);
            out += ");";
            break;
        default:
            // Closing braces are drawn independently of the "if" lines above, so the blocks need
            // not balance; the text has the look of code but is not meant to compile.
            out += "}";
            break;
    }
    // One statement in twelve, on average, gets a trailing comment. The draw is made for every
    // statement, whichever case was chosen.
    if (random.Below(12) == 0) {
        out += "  // ";
        Words(out, random, 2);
    }
}

// A C or Java file of about `lines` lines.
std::string CFamilyFile(Random& random, unsigned lines, bool java) {
    std::string out;
    out += java ? "/**\n * " : "/*\n * ";
    Words(out, random, 5);
    out += "\n *\n * ";
    Words(out, random, 6);
    out += "\n */\n\n";
    // The opening comment is five lines and a blank one follows it. n has to track the line ends
    // appended to `out`, because it alone decides when the loop stops.
    unsigned n = 6;
    if (java) {
        out += "package org.example.";
        out += Word(random);
        out += ";\n\nimport java.util.List;\n\npublic class Item {\n";
        // Five lines were just written; the closing brace appended after the loop makes the sixth.
        n += 6;
    } else {
        out += "#include <stdio.h>\n#include \"";
        out += Word(random);
        out += ".h\"\n\n";
        n += 3;
    }
    // Java code sits inside the class, so it starts one level deeper.
    const unsigned base = java ? 1 : 0;
    // The header is written even if `lines` is smaller, so a C file has at least 9 lines. A block
    // comment adds three at once, so the result can run over by two: with n at 99 of 100, it ends
    // at 102.
    while (n < lines) {
        // Cases 0 to 3 come up once in ten draws each, leaving about six in ten for statements.
        switch (random.Below(10)) {
            case 0:  // a block comment before a function
                Indent(out, base);
                out += "/* ";
                Words(out, random, 4);
                out += "\n";
                Indent(out, base);
                out += " * ";
                Words(out, random, 5);
                out += "\n";
                Indent(out, base);
                out += " */\n";
                n += 3;
                break;
            case 1:
                out += "\n";
                ++n;
                break;
            case 2:
                Indent(out, base + 1);
                out += "// ";
                Words(out, random, 4);
                out += "\n";
                ++n;
                break;
            case 3:
                Indent(out, base + 1);
                out += "/* ";
                Words(out, random, 3);
                out += " */\n";
                ++n;
                break;
            default:
                // Depth is 1 to 3 in C and 2 to 4 in Java, that is 4 to 12 or 8 to 16 spaces.
                CStatement(out, random, base + 1 + random.Below(3));
                out += "\n";
                ++n;
                break;
        }
    }
    if (java) {
        out += "}\n";
    }
    return out;
}

std::string BasicFile(Random& random, unsigned lines) {
    std::string out = "VERSION 5.00\nAttribute VB_Name = \"Item\"\n' ";
    Words(out, random, 5);
    out += "\n\n";
    // The version line, the attribute line, the comment and the blank line. After these, each pass
    // of the loop writes exactly one line, so a single increment at its end is enough.
    unsigned n = 4;
    while (n < lines) {
        switch (random.Below(10)) {
            case 0:
                out += "' ";
                Words(out, random, 5);
                out += "\n";
                break;
            case 1:
                out += "\n";
                break;
            case 2:
                Indent(out, 1);
                // Both spellings occur, so a reader of the corpus has to match the keyword without
                // regard to case.
                out += random.Below(2) ? "Rem " : "REM ";
                Words(out, random, 3);
                out += "\n";
                break;
            case 3:
                out += "Private Sub ";
                out += Word(random);
                out += "_Click()\n";
                break;
            case 4:
                out += "End Sub\n";
                break;
            default:
                Indent(out, 1 + random.Below(2));
                out += "Dim ";
                out += Word(random);
                out += " As Long: ";
                out += Word(random);
                out += " = ";
                out += std::to_string(random.Below(1000));
                // About one statement in ten ends in an apostrophe comment. The other cases end
                // their lines with LF alone, so one file can hold both kinds of line end.
                if (random.Below(10) == 0) {
                    out += " ' ";
                    Words(out, random, 2);
                }
                out += "\r\n";  // Basic files from that world often end lines with CR LF
                break;
        }
        ++n;
    }
    return out;
}

// Creates one level only, so callers make the parent first. A folder that already exists sets no
// error and counts as success, which lets callers repeat a path and lets a corpus be written over
// an earlier one.
bool MakeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directory(path, error);
    if (error) {
        std::fprintf(stderr, "make_corpus: %s: %s\n", path.c_str(), error.message().c_str());
    }
    return !error;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
    // Binary mode keeps LF and CR LF as generated; text mode on Windows would turn each LF into CR
    // LF and change the bytes.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result matters too, since
    // buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

// 5,000 files by default, 50 to a folder, in folders two deep.
int MakeTree(const std::string& language, const std::string& dir, unsigned files,
             unsigned linesPerFile) {
    const bool java = language == "java";
    const bool basic = language == "basic";
    // Checked before anything is created. The result 2 means a wrong command line, as in Usage,
    // while 1 means that writing failed.
    if (!java && !basic && language != "c") {
        std::fprintf(stderr, "make_corpus: unknown language %s\n", language.c_str());
        return 2;
    }
    Random random(language == "c" ? 1 : java ? 2 : 3);
    if (!MakeFolder(dir)) {
        return 1;
    }
    for (unsigned i = 0; i < files; ++i) {
        // File 1234 goes to module2/part4: 1234 / 500 is 2, and 1234 / 50 is 24, whose remainder
        // by 10 is 4.
        const std::string top = dir + "/module" + std::to_string(i / 500);
        const std::string sub = top + "/part" + std::to_string(i / 50 % 10);
        // Folders are made only at the first of each 50 files, the outer one before the inner. The
        // outer one is asked for again with each new part, which MakeFolder accepts.
        if (i % 50 == 0 && (!MakeFolder(top) || !MakeFolder(sub))) {
            return 1;
        }
        // Lengths vary around the mean so that files are not all alike.
        const unsigned lines = linesPerFile / 2 + random.Below(linesPerFile + 1);
        // The index keeps names apart when the same word is drawn twice in a folder.
        std::string name = sub + "/" + std::string(Word(random)) + std::to_string(i);
        std::string body;
        if (basic) {
            name += i % 2 ? ".frm" : ".cls";
            body = BasicFile(random, lines);
        } else if (java) {
            name += ".java";
            body = CFamilyFile(random, lines, true);
        } else {
            name += i % 3 == 0 ? ".h" : ".c";
            body = CFamilyFile(random, lines, false);
        }
        if (!WriteFile(name, body)) {
            return 1;
        }
    }
    return 0;
}

// C files in a narrow tree, as real projects often are: under the top, 12, 29, 58, 59 and
// 23 folders on levels one to five, so that no level alone has folders enough to share out
// among many threads. Most files are short; every 40th is long, and holds much of the bytes.
int MakeNarrow(const std::string& dir, unsigned files) {
    // These add up to 181 folders, or 182 with the top one, over which the files are later spread.
    constexpr unsigned kPerLevel[] = {12, 29, 58, 59, 23};
    Random random(4);
    if (!MakeFolder(dir)) {
        return 1;
    }
    std::vector<std::string> folders = {dir};
    std::vector<std::string> above = {dir};
    for (const unsigned count : kPerLevel) {
        std::vector<std::string> level;
        for (unsigned i = 0; i < count; ++i) {
            // Parents are taken in turn: of the 12 folders on level one, the first five get three
            // of the 29 below and the other seven get two. On the last level only the first 23 of
            // 59 parents get a child.
            level.push_back(above[i % above.size()] + "/" + std::string(Word(random)) +
                            std::to_string(i));
            if (!MakeFolder(level.back())) {
                return 1;
            }
        }
        // Copied before the move below empties `level`, which then serves as the parents of the
        // next level.
        folders.insert(folders.end(), level.begin(), level.end());
        above = std::move(level);
    }
    for (unsigned i = 0; i < files; ++i) {
        // Long files have 20,000 to 39,999 lines, short ones 20 to 319. The default 3,000 files
        // include 75 long ones.
        const unsigned lines = i % 40 == 0 ? 20000 + random.Below(20000) : 20 + random.Below(300);
        const std::string name = folders[i % folders.size()] + "/" + std::string(Word(random)) +
                                 std::to_string(i) + (i % 3 == 0 ? ".h" : ".c");
        if (!WriteFile(name, CFamilyFile(random, lines, false))) {
            return 1;
        }
    }
    return 0;
}

// Tiny files in a tree six folders deep: 2 x 2 x 2 x 5 x 5 x 5 leaf folders.
int MakeTiny(const std::string& dir, unsigned files) {
    constexpr unsigned kFanOut[6] = {2, 2, 2, 5, 5, 5};
    // Must equal the product of kFanOut, here 1,000, or the divisions below would not end at a
    // divisor of 1.
    constexpr unsigned kLeaves = 2 * 2 * 2 * 5 * 5 * 5;
    Random random(4);
    if (!MakeFolder(dir)) {
        return 1;
    }
    // Rounded up so that the leaves can hold all the files: 1,500 files give 2 per leaf and fill
    // only the first 750 leaves.
    const unsigned perLeaf = (files + kLeaves - 1) / kLeaves;
    unsigned written = 0;
    for (unsigned leaf = 0; leaf < kLeaves && written < files; ++leaf) {
        std::string path = dir;
        unsigned rest = leaf;
        // Splits the leaf number into one digit per level, the divisor running 500, 250, 125, 25,
        // 5, 1. Leaf 437 becomes d0/d1/d1/d2/d2/d2.
        unsigned divisor = kLeaves;
        for (unsigned level = 0; level < 6; ++level) {
            divisor /= kFanOut[level];
            path += "/d" + std::to_string(rest / divisor);
            rest %= divisor;
            if (!MakeFolder(path)) {
                return 1;
            }
        }
        // File numbers restart in each leaf, where the folder keeps them apart; `written` runs on
        // across leaves and stops the last one early.
        for (unsigned i = 0; i < perLeaf && written < files; ++i, ++written) {
            std::string body = "/* ";
            body += Word(random);
            body += " */\nint ";
            body += Word(random);
            body += " = " + std::to_string(random.Below(100)) + ";\n\n";
            if (!WriteFile(path + "/f" + std::to_string(i) + ".c", body)) {
                return 1;
            }
        }
    }
    return 0;
}

// Ordinary C lines, `megabytes` MB in all.
int MakeBig(const std::string& file, unsigned megabytes) {
    Random random(5);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        std::perror(file.c_str());
        return 1;
    }
    // Widened before the shift, since 4,096 MB or more would not fit in 32 bits.
    const std::uint64_t target = std::uint64_t{megabytes} << 20;
    std::uint64_t written = 0;
    bool ok = true;
    while (ok && written < target) {
        std::string chunk = CFamilyFile(random, 2000, false);
        // The loop condition leaves at least one byte to write, so the cut chunk is never empty
        // and back() is valid. Its last byte becomes LF so that the file ends with a complete
        // line.
        if (written + chunk.size() > target) {
            chunk.resize(static_cast<std::size_t>(target - written));
            chunk.back() = '\n';
        }
        ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
        written += chunk.size();
    }
    return std::fclose(out) == 0 && ok ? 0 : 1;
}

// One line of `megabytes` MB of code text and its LF.
int MakeLongLine(const std::string& file, unsigned megabytes) {
    Random random(6);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        std::perror(file.c_str());
        return 1;
    }
    // One byte is held back for the LF, so the file comes to exactly the megabytes asked for.
    const std::uint64_t target = (std::uint64_t{megabytes} << 20) - 1;
    std::uint64_t written = 0;
    bool ok = true;
    std::string chunk;
    while (ok && written < target) {
        chunk.clear();
        while (chunk.size() < 65536) {
            chunk += Word(random);
            // The text has no slash, so the asterisks never open or close a comment.
            chunk += random.Below(8) == 0 ? " * " : " = ";
        }
        if (written + chunk.size() > target) {
            chunk.resize(static_cast<std::size_t>(target - written));
        }
        ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
        written += chunk.size();
    }
    // The LF is written only if all the text was; fclose below runs in either case.
    ok = ok && std::fputc('\n', out) != EOF;
    return std::fclose(out) == 0 && ok ? 0 : 1;
}

// A file made mostly of NUL bytes, as a disk image, a core dump or a sparse file is: runs of
// NULs up to 64 KB long between a few code lines, some of which hold NULs themselves.
int MakeNul(const std::string& file, unsigned megabytes) {
    Random random(7);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        std::perror(file.c_str());
        return 1;
    }
    const std::uint64_t target = std::uint64_t{megabytes} << 20;
    std::uint64_t written = 0;
    bool ok = true;
    std::string chunk;
    while (ok && written < target) {
        // At least one NUL, so each pass makes progress even when no code line follows.
        chunk.assign(random.Below(65536) + 1, '\0');
        // Up to three lines; with none, this run of NULs continues straight into the next chunk's.
        for (unsigned lines = random.Below(4); lines > 0; --lines) {
            chunk += "int ";
            chunk += Word(random);
            if (random.Below(3) == 0) {
                chunk.append(random.Below(300) + 1, '\0');
            }
            chunk += random.Below(2) == 0 ? ";\n" : ";\r\n";
        }
        if (written + chunk.size() > target) {
            // Cut wherever the target falls, even inside a line; unlike MakeBig, no final LF is
            // put in.
            chunk.resize(static_cast<std::size_t>(target - written));
        }
        ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
        written += chunk.size();
    }
    return std::fclose(out) == 0 && ok ? 0 : 1;
}

// The fallback applies only to an absent argument; text that is no number reads as 0.
unsigned Arg(int argc, char** argv, int index, unsigned fallback) {
    return index < argc ? static_cast<unsigned>(std::strtoul(argv[index], nullptr, 10)) : fallback;
}

int Usage() {
    std::fputs(
        "usage: make_corpus tree c|java|basic DIR [FILES [LINES_PER_FILE]]\n"
        "       make_corpus tiny DIR [FILES]\n"
        "       make_corpus narrow DIR [FILES]\n"
        "       make_corpus big FILE [MEGABYTES]\n"
        "       make_corpus longline FILE [MEGABYTES]\n"
        "       make_corpus nul FILE [MEGABYTES]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const std::string kind = argv[1];
    // A tree without its folder argument matches none of the kinds below and ends in the usage
    // text.
    if (kind == "tree" && argc >= 4) {
        return MakeTree(argv[2], argv[3], Arg(argc, argv, 4, 5000), Arg(argc, argv, 5, 400));
    }
    if (kind == "tiny") {
        return MakeTiny(argv[2], Arg(argc, argv, 3, 200000));
    }
    if (kind == "narrow") {
        return MakeNarrow(argv[2], Arg(argc, argv, 3, 3000));
    }
    if (kind == "big") {
        return MakeBig(argv[2], Arg(argc, argv, 3, 500));
    }
    if (kind == "longline") {
        return MakeLongLine(argv[2], Arg(argc, argv, 3, 50));
    }
    if (kind == "nul") {
        return MakeNul(argv[2], Arg(argc, argv, 3, 100));
    }
    return Usage();
}
