/*
 * Works out which ignore rules hold where a walk starts, and in a repository inside the scanned
 * tree. StartIgnoreRules finds the repository's top, reads the user's settings and excludes file,
 * puts the repository's own frames inside them and goes down to the scanned folder, adding a frame
 * for each .gitignore on the way that has patterns. StartInnerRepository does the shorter job for
 * a nested repository and reuses the user's frame. Files are reached through IgnoreFileSource, and
 * config text is read by ConfigReader. Frames are filled in once, then shared as const.
 */
#include "core/ignore_sources.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelvane {

namespace {

// Changes ASCII letters only, so comparing section names, keys and boolean words does not depend
// on the locale; bytes of other characters must be equal as they are.
char LowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// '\n' is left out because the config parser gives it a meaning of its own as the end of a line.
// '\r' counts as a blank, so the CR of a CRLF line end is dropped with the trailing blanks.
bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r';
}

bool IsKeyChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '-';
}

// Git config text read one character at a time, as git's own parser reads it.
class ConfigReader {
  public:
    // Keeps a view of the text and a reference to the settings, so both must outlive the reader.
    ConfigReader(std::string_view text, IgnoreSettings& settings)
        : m_text(text), m_settings(settings) {}

    // Each branch either moves m_nPos forward or returns, which is what ends the loop. On a
    // character that can start nothing, reading stops, but settings stored up to there stay.
    void Read() {
        while (m_nPos < m_text.size()) {
            const char ch = m_text[m_nPos];
            if (IsSpace(ch) || ch == '\n') {
                ++m_nPos;
            } else if (ch == '#' || ch == ';') {
                SkipLine();
            } else if (ch == '[') {
                if (!ReadSection()) {
                    return;  // git refuses the rest of a broken file
                }
            } else if (IsKeyChar(ch)) {
                ReadVariable();
            } else {
                return;
            }
        }
    }

  private:
    void SkipLine() {
        const std::size_t end = m_text.find('\n', m_nPos);
        m_nPos = end == std::string_view::npos ? m_text.size() : end + 1;
    }

    // "[core]", "[core "sub"]" or "[core.sub]": only the first is core.
    bool ReadSection() {
        const std::size_t close = m_text.find(']', m_nPos);
        if (close == std::string_view::npos) {
            return false;
        }
        const std::string_view inside = m_text.substr(m_nPos + 1, close - m_nPos - 1);
        // Stays in force for the variables that follow until the next section header. It starts
        // out false, so variables before the first header are not stored.
        m_bCore = EqualsIgnoringCase(inside, "core");
        // Stops right after the ']' rather than at the next line, so a variable may follow on the
        // same line.
        m_nPos = close + 1;
        return true;
    }

    void ReadVariable() {
        const std::size_t start = m_nPos;
        while (m_nPos < m_text.size() && IsKeyChar(m_text[m_nPos])) {
            ++m_nPos;
        }
        const std::string_view key = m_text.substr(start, m_nPos - start);
        while (m_nPos < m_text.size() && IsSpace(m_text[m_nPos])) {
            ++m_nPos;
        }
        // No value and an empty value are different things: "ignorecase" alone on its line means
        // true, while "ignorecase =" gives an empty string, which TrueValue takes as false.
        std::optional<std::string> value;
        if (m_nPos < m_text.size() && m_text[m_nPos] == '=') {
            ++m_nPos;
            // Read whatever the section is, because this is also what moves m_nPos past the value
            // and any joined lines.
            value = ReadValue();
        } else {
            SkipLine();
        }
        if (!m_bCore) {
            return;
        }
        // Each assignment overwrites the one before, so the last in the text wins. A key without
        // '=' leaves the excludes file as it was.
        if (EqualsIgnoringCase(key, "excludesfile") && value) {
            m_settings.m_excludesFile = *value;
        } else if (EqualsIgnoringCase(key, "ignorecase")) {
            m_settings.m_ignoreCase = !value || TrueValue(*value);
        }
    }

    // Up to the end of the line: quotes taken off, escapes undone, comments and trailing
    // blanks outside quotes dropped, a '\' before a line end joining the next line.
    std::string ReadValue() {
        std::string value;
        std::size_t kept = 0;  // value's length up to its last character not a trailing blank
        bool quoted = false;
        bool started = false;
        for (; m_nPos < m_text.size(); ++m_nPos) {
            const char ch = m_text[m_nPos];
            if (ch == '\n') {
                // Leaving by break skips the loop's own increment, so the line end is stepped over
                // here.
                ++m_nPos;
                break;
            }
            if (!quoted && (ch == '#' || ch == ';')) {
                SkipLine();
                break;
            }
            if (!quoted && IsSpace(ch)) {
                if (started) {
                    // Added for now but not counted in `kept`: it survives only if something other
                    // than a blank follows. Blanks before the value starts are not added at all.
                    value += ch;
                }
                continue;
            }
            started = true;
            if (ch == '"') {
                quoted = !quoted;
            } else if (ch == '\\' && m_nPos + 1 < m_text.size()) {
                const char next = m_text[++m_nPos];
                if (next == '\n') {
                    // Goes on without updating `kept`, so blanks before the joined line end are
                    // still dropped if the next line adds nothing.
                    continue;
                }
                // Other escaped characters stand for themselves, so \" adds a quote without
                // opening or closing a quoted part.
                value += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'b' ? '\b' : next;
            } else {
                value += ch;
            }
            kept = value.size();
        }
        // For the text `a b  # note` the value has grown to "a b  " while `kept` is 3, which
        // leaves "a b". Blanks inside quotes are counted in `kept` and stay.
        value.resize(kept);
        return value;
    }

    static bool TrueValue(std::string_view value) {
        for (const char* word : {"true", "yes", "on"}) {
            if (EqualsIgnoringCase(value, word)) {
                return true;
            }
        }
        // A number made of digits alone is true unless all of them are '0': "1" and "010" are
        // true, "0" and "00" false. Only digits are looked at and nothing is converted, so a long
        // number cannot overflow.
        return !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos &&
               value.find_first_not_of('0') != std::string_view::npos;
    }

    std::string_view m_text;
    IgnoreSettings& m_settings;
    std::size_t m_nPos = 0;
    bool m_bCore = false;
};

// Adds a separator only where the folder does not end in one, so the root "/" and ".git" give
// "/.git" and not "//.git".
std::string Join(std::string folder, std::string_view name, char separator) {
    if (folder.empty() || folder.back() != separator) {
        folder += separator;
    }
    folder += name;
    return folder;
}

// "a/b" from "a\b" on a system whose separator is '\'; git writes '/' in its files.
std::string SystemPath(std::string path, char separator) {
    if (separator != '/') {
        for (char& ch : path) {
            if (ch == '/') {
                ch = separator;
            }
        }
    }
    return path;
}

// Takes a leading slash of either kind or a drive such as "C:" as absolute; callers join anything
// else to a folder of their own choice.
bool IsAbsolute(std::string_view path) {
    return path.starts_with('/') || path.starts_with('\\') || (path.size() >= 2 && path[1] == ':');
}

// The first line without its line end and trailing blanks; empty when the text is empty or starts
// with a line end.
std::string TrimmedLine(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    text = text.substr(0, end);
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// A file's patterns, or none when it is not there; `shortage` set when it was not read for
// want of resources.
IgnoreList ReadList(IgnoreFileSource& source, const std::string& path, bool inTree,
                    bool& shortage) {
    std::string bytes;
    const IgnoreFileSource::ReadResult result = source.ReadFile(path, inTree, bytes);
    if (result == IgnoreFileSource::ReadResult::Shortage) {
        // Only ever raised, not cleared, so one flag can be passed through many reads and tells at
        // the end whether any of them fell short.
        shortage = true;
    }
    return result == IgnoreFileSource::ReadResult::Read ? ParseIgnoreFile(bytes) : IgnoreList{};
}

// Makes a frame that holds a list. `base` is 0 for lists that belong to no folder or to the
// repository's top.
std::shared_ptr<const IgnoreFrame> Frame(std::shared_ptr<const IgnoreFrame> outer, IgnoreList list,
                                         std::size_t base = 0) {
    auto frame = std::make_shared<IgnoreFrame>();
    frame->m_pOuter = std::move(outer);
    frame->m_list = std::move(list);
    frame->m_nBase = base;
    // Takes the outer frame's answer into account, so asking the innermost frame is enough to know
    // about the whole chain.
    frame->m_bAnyPatterns = !frame->m_list.m_patterns.empty() ||
                            (frame->m_pOuter != nullptr && frame->m_pOuter->m_bAnyPatterns);
    return frame;
}

// Where a repository keeps its own files: the common folder of every worktree. A `.git` file
// (a linked worktree, a submodule) names its git folder, which may name a common one.
std::optional<std::string> CommonGitFolder(const std::string& top, IgnoreFileSource& source) {
    const char separator = source.Separator();
    std::string gitFolder = Join(top, ".git", separator);
    if (!source.IsFolder(gitFolder)) {
        std::string bytes;
        if (source.ReadFile(gitFolder, false, bytes) != IgnoreFileSource::ReadResult::Read ||
            !bytes.starts_with("gitdir:")) {
            return std::nullopt;
        }
        // 7 is the length of "gitdir:". From "gitdir: ../main/.git/worktrees/x" this leaves
        // "../main/.git/worktrees/x", which is then joined to `top` because it is relative.
        std::string named = TrimmedLine(std::string_view(bytes).substr(7));
        named.erase(0, named.find_first_not_of(" \t"));
        named = SystemPath(std::move(named), separator);
        gitFolder = IsAbsolute(named) ? named : Join(top, named, separator);
    }
    std::string bytes;
    // A relative name in commondir counts from the git folder, not from `top`: "../.." in
    // ".git/worktrees/x" leads back to ".git". Without such a file the git folder is itself the
    // common one.
    if (source.ReadFile(Join(gitFolder, "commondir", separator), false, bytes) ==
        IgnoreFileSource::ReadResult::Read) {
        std::string named = SystemPath(TrimmedLine(bytes), separator);
        if (!named.empty()) {
            return IsAbsolute(named) ? named : Join(gitFolder, named, separator);
        }
    }
    return gitFolder;
}

// A file that cannot be read leaves the settings as they were, and one that can replaces only what
// it names. This is what lets files be read in turn, the stronger one last.
void ReadSettingsFile(IgnoreFileSource& source, const std::string& path, IgnoreSettings& settings) {
    std::string bytes;
    if (source.ReadFile(path, false, bytes) == IgnoreFileSource::ReadResult::Read) {
        ReadIgnoreSettings(bytes, settings);
    }
}

// The user's settings: $XDG_CONFIG_HOME/git/config (or ~/.config/git/config), then
// ~/.gitconfig, which wins.
IgnoreSettings UserSettings(IgnoreFileSource& source) {
    IgnoreSettings settings;
    const char separator = source.Separator();
    const std::optional<std::string> home = source.Home();
    const std::optional<std::string> configHome = source.ConfigHome();
    // An unset and an empty ConfigHome are treated alike: both fall back to the folder under home.
    if (configHome && !configHome->empty()) {
        ReadSettingsFile(source, Join(Join(*configHome, "git", separator), "config", separator),
                         settings);
    } else if (home) {
        ReadSettingsFile(source, Join(*home, ".config/git/config", separator), settings);
    }
    if (home) {
        ReadSettingsFile(source, Join(*home, ".gitconfig", separator), settings);
    }
    return settings;
}

// The excludes file the settings name, "~/" taken as the home folder and a relative path
// from `top`; by default $XDG_CONFIG_HOME/git/ignore or ~/.config/git/ignore.
std::optional<std::string> ExcludesFilePath(const IgnoreSettings& settings, const std::string& top,
                                            IgnoreFileSource& source) {
    const char separator = source.Separator();
    const std::optional<std::string> home = source.Home();
    if (settings.m_excludesFile) {
        const std::string& named = *settings.m_excludesFile;
        // An excludes file set to an empty name means none at all; the default below is for
        // settings that do not name one.
        if (named.empty()) {
            return std::nullopt;
        }
        if (named.starts_with("~/")) {
            return home ? std::optional(
                              Join(*home, SystemPath(named.substr(2), separator), separator))
                        : std::nullopt;
        }
        const std::string path = SystemPath(named, separator);
        return IsAbsolute(path) ? path : Join(top, path, separator);
    }
    const std::optional<std::string> configHome = source.ConfigHome();
    if (configHome && !configHome->empty()) {
        return Join(Join(*configHome, "git", separator), "ignore", separator);
    }
    return home ? std::optional(Join(*home, ".config/git/ignore", separator)) : std::nullopt;
}

// The frames of the repository whose git folder is `common`: its info/exclude over the
// user's file (or the one its own config names), and its core.ignorecase.
std::shared_ptr<const IgnoreFrame> RepositoryFrames(
    const std::string& top, const std::optional<std::string>& common, const IgnoreSettings& user,
    const std::shared_ptr<const IgnoreFrame>& userFrame, IgnoreFileSource& source, bool& shortage,
    bool& caseFold) {
    // A copy, so that the repository's own excludes file can take the place of the user's without
    // changing the caller's settings.
    IgnoreSettings settings = user;
    IgnoreSettings own;
    const char separator = source.Separator();
    if (common) {
        ReadSettingsFile(source, Join(*common, "config", separator), own);
    }
    std::shared_ptr<const IgnoreFrame> outer = userFrame;
    // The new frame has no outer one: a file named by the repository replaces the user's file
    // instead of adding to it, even when it cannot be read.
    if (own.m_excludesFile) {
        settings.m_excludesFile = own.m_excludesFile;
        const std::optional<std::string> path = ExcludesFilePath(settings, top, source);
        outer = Frame(nullptr, path ? ReadList(source, *path, false, shortage) : IgnoreList{});
    }
    // The repository's own setting comes first, then the user's, then false.
    caseFold = own.m_ignoreCase.value_or(user.m_ignoreCase.value_or(false));
    if (!common) {
        return outer;
    }
    return Frame(
        outer, ReadList(source, Join(Join(*common, "info", separator), "exclude", separator), false,
                        shortage));
}

// The frame that stands innermost while nothing deeper has rules: it carries how paths
// become the repository's.
std::shared_ptr<const IgnoreFrame> PathFrame(std::shared_ptr<const IgnoreFrame> outer,
                                             std::string prefix, std::size_t cut, bool caseFold) {
    auto frame = std::make_shared<IgnoreFrame>();
    // Has to be worked out before `outer` is moved from on the next line. The frame's own list
    // stays empty, so IgnoredByGit passes over it and takes only the case folding from it.
    frame->m_bAnyPatterns = outer != nullptr && outer->m_bAnyPatterns;
    frame->m_pOuter = std::move(outer);
    frame->m_strPrefix = std::move(prefix);
    frame->m_nCut = cut;
    frame->m_bCaseFold = caseFold;
    return frame;
}

}  // namespace

void ReadIgnoreSettings(std::string_view config, IgnoreSettings& settings) {
    ConfigReader(config, settings).Read();
}

namespace {

// The repository's top: the nearest folder, from `real` up, that holds `.git`.
std::optional<std::string> RepositoryTop(const std::string& real, IgnoreFileSource& source) {
    const char separator = source.Separator();
    // An empty `real` skips the loop and gives no top. A root is still looked at before the loop
    // ends, since its separator is the last character and there is nothing left to cut.
    for (std::string candidate = real; !candidate.empty();) {
        if (source.Exists(Join(candidate, ".git", separator))) {
            return candidate;
        }
        std::size_t cut = candidate.find_last_of(separator);
        if (cut == std::string::npos || cut + 1 == candidate.size()) {
            break;
        }
        // Keeps the separator where the parent is a root: "/a" becomes "/" and "C:\a" becomes
        // "C:\", while "/a/b" becomes "/a".
        candidate.resize(cut == 0 || candidate[cut - 1] == ':' ? cut + 1 : cut);
    }
    return std::nullopt;
}

// Down from the top to the scanned folder: each folder's .gitignore, and whether the next
// folder is ignored by what is known so far.
void DescendToFolder(const std::string& top, std::string_view below,
                     std::shared_ptr<const IgnoreFrame> frame, bool caseFold,
                     IgnoreFileSource& source, IgnoreStart& start) {
    const char separator = source.Separator();
    std::string prefix;
    std::string path = top;
    // With top "/r" and below "/src/lib", the empty part before "src" is skipped. Then
    // /r/.gitignore is read with base 0 and "src" is tested, then /r/src/.gitignore with base 4
    // and "src/lib". The scanned folder's own .gitignore is not read here.
    for (std::size_t pos = 0; pos < below.size();) {
        std::size_t end = below.find(separator, pos);
        if (end == std::string_view::npos) {
            end = below.size();
        }
        const std::string_view name = below.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty()) {
            continue;
        }
        IgnoreList list =
            ReadList(source, Join(path, ".gitignore", separator), true, start.m_bShortage);
        if (!list.m_patterns.empty()) {
            frame = Frame(frame, std::move(list), prefix.size());
        }
        const std::size_t nameStart = prefix.size();
        std::string itemPath = prefix;
        itemPath += name;
        // A throwaway frame on top of the chain, needed because IgnoredByGit takes the case
        // folding from the innermost frame.
        const std::shared_ptr<const IgnoreFrame> probe = PathFrame(frame, "", 0, caseFold);
        if (IgnoredByGit(*probe, itemPath, nameStart, true)) {
            // Nothing further down is read, since patterns inside an ignored folder cannot bring
            // it back. m_pFrame is not set on this way out.
            start.m_bIgnored = true;
            return;
        }
        prefix = std::move(itemPath);
        prefix += '/';
        path = Join(path, name, separator);
    }
    // The prefix now ends in '/', as in "src/lib/", so the path of an item below the scanned
    // folder can be added to it directly.
    start.m_pFrame = PathFrame(frame, std::move(prefix), 0, caseFold);
}

}  // namespace

IgnoreStart StartIgnoreRules(const std::string& folder, IgnoreFileSource& source) {
    IgnoreStart start;
    const std::optional<std::string> real = source.RealFolder(folder);
    // Without a real path the search gets an empty string and finds no top, so wherever `top` has
    // a value, `real` has one too.
    const std::optional<std::string> top = RepositoryTop(real.value_or(std::string()), source);
    const IgnoreSettings user = UserSettings(source);
    // A relative excludes file counts from the repository's top, or from the scanned folder when
    // there is no repository.
    const std::optional<std::string> userPath =
        ExcludesFilePath(user, top.value_or(real.value_or(folder)), source);
    // Made even when there is no file or no pattern in it, so m_pUser is not null and can be
    // handed on to inner repositories.
    start.m_pUser = Frame(
        nullptr, userPath ? ReadList(source, *userPath, false, start.m_bShortage) : IgnoreList{});
    if (!top) {
        start.m_pFrame = PathFrame(start.m_pUser, "", 0, user.m_ignoreCase.value_or(false));
        return start;
    }
    bool caseFold = false;
    const std::shared_ptr<const IgnoreFrame> frame =
        RepositoryFrames(*top, CommonGitFolder(*top, source), user, start.m_pUser, source,
                         start.m_bShortage, caseFold);
    // `top` was made by cutting `real` short, so what follows its length is the way down. The
    // smaller of the two sizes keeps substr within the string.
    DescendToFolder(*top, std::string_view(*real).substr(std::min(real->size(), top->size())),
                    frame, caseFold, source, start);
    return start;
}

std::shared_ptr<const IgnoreFrame> StartInnerRepository(
    const std::string& path, std::size_t cut, const std::shared_ptr<const IgnoreFrame>& user,
    IgnoreFileSource& source, bool& shortage) {
    // The user's settings were read at the start; only the repository's own are new.
    bool caseFold = false;
    const IgnoreSettings none;
    // The chain is built on the user's frame alone, so the rules of the repository around this one
    // do not reach into it.
    std::shared_ptr<const IgnoreFrame> frame = RepositoryFrames(
        path, CommonGitFolder(path, source), none, user, source, shortage, caseFold);
    // The prefix is empty because paths start afresh at this repository's top; `cut` says how much
    // of the path below the scanned folder to leave off.
    return PathFrame(std::move(frame), "", cut, caseFold);
}

}  // namespace kelvane
