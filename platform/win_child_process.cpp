#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/win_text.h"

namespace kelvane {

namespace {

// A command line holds at most this many characters, its terminating NUL included.
constexpr std::size_t kCommandLineLimit = 32767;

// Kept whatever the caller names: system libraries find the system folder through
// SystemRoot and windir (Winsock, for one, fails to start without SystemRoot), and temporary
// files go where TEMP and TMP say.
constexpr std::wstring_view kSystemVariables[] = {L"SystemRoot", L"SystemDrive", L"windir", L"TEMP",
                                                  L"TMP"};

// The only extensions run without a shell: CreateProcess hands a .bat or .cmd file to
// cmd.exe, whose quoting rules are not the ones the arguments are quoted by.
constexpr std::wstring_view kRunnableExtensions[] = {L".COM", L".EXE"};

struct ErrorWords {
    DWORD m_nError;
    const char* m_szText;
    bool m_bShortage;
};

// The words the POSIX build uses for the same failures, so that messages read alike.
constexpr ErrorWords kErrorWords[] = {
    {ERROR_FILE_NOT_FOUND, "No such file or directory", false},
    {ERROR_PATH_NOT_FOUND, "No such file or directory", false},
    {ERROR_ACCESS_DENIED, "Permission denied", false},
    {ERROR_INVALID_PARAMETER, "Invalid argument", false},
    {ERROR_BAD_EXE_FORMAT, "Exec format error", false},
    {ERROR_FILENAME_EXCED_RANGE, "Argument list too long", false},
    {ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory", true},
    {ERROR_OUTOFMEMORY, "Cannot allocate memory", true},
    {ERROR_COMMITMENT_LIMIT, "Cannot allocate memory", true},
    {ERROR_NOT_ENOUGH_QUOTA, "Cannot allocate memory", true},
    {ERROR_NO_SYSTEM_RESOURCES, "Resource temporarily unavailable", true},
    {ERROR_NONPAGED_SYSTEM_RESOURCES, "Resource temporarily unavailable", true},
    {ERROR_PAGED_SYSTEM_RESOURCES, "Resource temporarily unavailable", true},
    {ERROR_MAX_THRDS_REACHED, "Resource temporarily unavailable", true},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files", true},
};

void Fail(ChildOutput& result, DWORD error) {
    result.m_bStarted = false;
    std::string().swap(result.m_strOutput);
    std::string().swap(result.m_strErrors);
    const auto* words = std::find_if(std::begin(kErrorWords), std::end(kErrorWords),
                                     [&](const ErrorWords& row) { return row.m_nError == error; });
    if (words != std::end(kErrorWords)) {
        result.m_bShortage = words->m_bShortage;
        result.m_strError = words->m_szText;
        return;
    }
    result.m_bShortage = false;
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring_view message(text, text != nullptr ? length : 0);
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L'.')) {
        message.remove_suffix(1);
    }
    result.m_strError = message.empty() ? "error " + std::to_string(error) : Utf8FromWide(message);
    LocalFree(text);
}

// Closes a handle once, whatever path the function takes out.
class Handle {
  public:
    explicit Handle(HANDLE handle = nullptr) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    void Close() {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
        m_handle = nullptr;
    }
    HANDLE Get() const { return m_handle; }
    HANDLE* Out() {
        Close();
        return &m_handle;
    }
    bool IsValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

  private:
    HANDLE m_handle;
};

// A started child that is always waited for: one left behind by an early return or a failed
// allocation is ended first.
class Child {
  public:
    explicit Child(HANDLE process) : m_process(process) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (m_process.IsValid()) {
            End();
            int ignored = 0;
            Wait(ignored);
        }
    }
    void End() const { TerminateProcess(m_process.Get(), 1); }
    // Its exit code (an NTSTATUS such as 0xC0000005 for a crash, as a negative number);
    // false when it could not be waited for.
    bool Wait(int& status) {
        DWORD code = 0;
        const bool ended = WaitForSingleObject(m_process.Get(), INFINITE) == WAIT_OBJECT_0 &&
                           GetExitCodeProcess(m_process.Get(), &code);
        const DWORD error = GetLastError();
        m_process.Close();
        SetLastError(error);
        status = static_cast<int>(code);
        return ended;
    }

  private:
    Handle m_process;  // valid while not yet waited for
};

// The attribute list that limits what the child inherits to the handles named.
class InheritedHandles {
  public:
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    explicit InheritedHandles(std::vector<HANDLE> handles) : m_handles(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
        if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            return;
        }
        m_list = list;
        if (!UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                       m_handles.data(), m_handles.size() * sizeof(HANDLE), nullptr,
                                       nullptr)) {
            DeleteProcThreadAttributeList(m_list);
            m_list = nullptr;
        }
    }
    ~InheritedHandles() {
        if (m_list != nullptr) {
            DeleteProcThreadAttributeList(m_list);
        }
    }
    // Null when the system could not make the list: the child then inherits every
    // inheritable handle, of which this module makes only those named.
    LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return m_list; }

  private:
    std::vector<HANDLE> m_handles;
    std::vector<unsigned char> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool NameBefore(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

bool EndsWith(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() &&
           SameName(text.substr(text.size() - suffix.size()), suffix);
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// "C:\..." or "\\server\..." (and the \\?\ forms): a place named by itself. "C:x" and "\x"
// depend on the current drive's folder, so they are as relative as "x".
bool IsAbsolute(std::wstring_view path) {
    if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2]) &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'))) {
        return true;
    }
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

std::wstring Variable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// The folders of a PATH value that name a place by themselves, without the quotes an
// element may carry: an empty or relative one is taken from the working folder, which for
// a child is a counted tree.
std::vector<std::wstring> AbsoluteElements(std::wstring_view path) {
    std::vector<std::wstring> elements;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring_view::npos) {
            end = path.size();
        }
        std::wstring element(path.substr(start, end - start));
        element.erase(std::remove(element.begin(), element.end(), L'"'), element.end());
        if (IsAbsolute(element)) {
            elements.push_back(std::move(element));
        }
        start = end + 1;
    }
    return elements;
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool HasRunnableExtension(std::wstring_view name) {
    return std::any_of(std::begin(kRunnableExtensions), std::end(kRunnableExtensions),
                       [&](std::wstring_view extension) { return EndsWith(name, extension); });
}

// The names `name` may have on disk: itself when it ends in .exe or .com, else itself with
// each of those extensions PATHEXT lists, in its order (.COM, .EXE when it is not set).
std::vector<std::wstring> FileNames(const std::wstring& name) {
    if (HasRunnableExtension(name)) {
        return {name};
    }
    std::wstring extensions = Variable(L"PATHEXT");
    if (extensions.empty()) {
        extensions = L".COM;.EXE";
    }
    std::vector<std::wstring> names;
    for (std::size_t start = 0; start <= extensions.size();) {
        std::size_t end = extensions.find(L';', start);
        if (end == std::wstring::npos) {
            end = extensions.size();
        }
        const std::wstring_view extension =
            std::wstring_view(extensions).substr(start, end - start);
        if (std::any_of(
                std::begin(kRunnableExtensions), std::end(kRunnableExtensions),
                [&](std::wstring_view runnable) { return SameName(extension, runnable); })) {
            names.push_back(name + std::wstring(extension));
        }
        start = end + 1;
    }
    return names;
}

// The absolute path of the program `name` names, or empty with `error` set. The search is
// done here rather than by CreateProcess, whose own looks in this program's folder and the
// current folder before PATH: the current folder is a counted tree, which may hold a
// git.exe.
std::wstring FindProgram(const std::wstring& name, DWORD& error) {
    error = ERROR_FILE_NOT_FOUND;
    if (name.empty()) {
        return {};
    }
    if (name.find_first_of(L"\\/:") != std::wstring::npos) {
        // A relative path would be taken from the working folder.
        if (!IsAbsolute(name) || !HasRunnableExtension(name)) {
            error = ERROR_INVALID_PARAMETER;
            return {};
        }
        return IsFile(name) ? name : std::wstring();
    }
    const std::vector<std::wstring> names = FileNames(name);
    for (std::wstring folder : AbsoluteElements(Variable(L"PATH"))) {
        if (!IsSeparator(folder.back())) {
            folder += L'\\';
        }
        for (const std::wstring& file : names) {
            std::wstring candidate = folder + file;
            if (IsFile(candidate)) {
                return candidate;
            }
        }
    }
    return {};
}

// `arg` as the C runtime's and CommandLineToArgvW's parsers read it back: quoted when it is
// empty or holds a space, a tab or a quote; inside quotes, a quote is escaped by a backslash
// and the backslashes before it (or before the closing quote) are doubled.
void AppendQuoted(std::wstring& line, std::wstring_view arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == arg.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        line += arg[i];
    }
    line += L'"';
}

std::wstring_view NameOf(std::wstring_view entry) {
    // A name may begin with '=' (the hidden "=C:" per-drive folders).
    return entry.substr(0, entry.find(L'=', 1));
}

bool IsKept(std::wstring_view name, const std::vector<std::wstring>& kept) {
    return std::any_of(std::begin(kSystemVariables), std::end(kSystemVariables),
                       [&](std::wstring_view system) { return SameName(name, system); }) ||
           std::any_of(kept.begin(), kept.end(),
                       [&](const std::wstring& wanted) { return SameName(name, wanted); });
}

// The child's environment block, or false when a name or a value cannot be passed (an '='
// in a name, a NUL anywhere).
// The PATH entry `text` (named `name`) with its absolute folders only; none when no absolute
// folder is left, for an empty PATH would leave only the working folder to search.
std::optional<std::wstring> AbsolutePath(std::wstring_view name, std::wstring_view text) {
    std::wstring path(name);
    wchar_t separator = L'=';
    for (const std::wstring& folder : AbsoluteElements(text.substr(name.size() + 1))) {
        path += separator;
        path += folder;
        separator = L';';
    }
    if (separator != L';') {
        return std::nullopt;
    }
    return path;
}

bool BuildEnvironment(const ChildCommand& command, std::wstring& block) {
    std::vector<std::pair<std::wstring, std::wstring>> set;
    for (const auto& [name, value] : command.m_setVariables) {
        if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string::npos ||
            value.find('\0') != std::string::npos) {
            return false;
        }
        set.emplace_back(WideFromUtf8(name), WideFromUtf8(value));
    }
    std::vector<std::wstring> kept;
    for (const std::string& name : command.m_keptVariables) {
        kept.push_back(WideFromUtf8(name));
    }
    std::vector<std::wstring> entries;
    std::vector<std::wstring> taken;
    wchar_t* const strings = GetEnvironmentStringsW();
    try {
        for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';
             entry += wcslen(entry) + 1) {
            const std::wstring_view text = entry;
            const std::wstring_view name = NameOf(text);
            const auto sameName = [&](std::wstring_view other) { return SameName(name, other); };
            if (name.size() == text.size() || name.front() == L'=' || !IsKept(name, kept) ||
                std::any_of(set.begin(), set.end(),
                            [&](const auto& variable) { return sameName(variable.first); }) ||
                std::any_of(taken.begin(), taken.end(), sameName)) {
                continue;
            }
            taken.emplace_back(name);
            if (!SameName(name, L"PATH")) {
                entries.emplace_back(text);
            } else if (std::optional<std::wstring> path = AbsolutePath(name, text)) {
                entries.push_back(std::move(*path));
            }
        }
    } catch (...) {
        FreeEnvironmentStringsW(strings);
        throw;
    }
    FreeEnvironmentStringsW(strings);
    for (auto& [name, value] : set) {
        name += L'=';
        name += value;
        entries.push_back(std::move(name));
    }
    // The system keeps the block in name order, without regard to case.
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return NameBefore(NameOf(a), NameOf(b));
    });
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    // An empty block still ends in two NULs.
    block.append(entries.empty() ? 2 : 1, L'\0');
    return true;
}

// A pipe whose write end alone the child may inherit; false, with the error left for
// GetLastError, when it could not be made.
bool OpenPipe(Handle& readEnd, Handle& writeEnd) {
    return CreatePipe(readEnd.Out(), writeEnd.Out(), nullptr, 0) &&
           SetHandleInformation(writeEnd.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
}

// Reads the child's standard error to its end on a thread of its own while its output is
// read on the caller's: a child blocked writing one pipe never waits for a reader busy on the
// other. Anonymous pipes have no waitable reads, and a thread blocked in ReadFile costs
// nothing while the child is quiet. The first kChildErrorsKept bytes go to room reserved
// beforehand, so that the thread never allocates and never stops before the pipe ends.
class ErrorReader {
  public:
    ErrorReader(const ErrorReader&) = delete;
    ErrorReader& operator=(const ErrorReader&) = delete;
    // Reading starts at once; throws std::system_error when no thread can be started.
    explicit ErrorReader(HANDLE pipe) : m_pipe(pipe) {
        m_strKept.reserve(kChildErrorsKept);
        m_thread = std::thread([this] { Read(); });
    }
    ~ErrorReader() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Waits for the pipe's end and moves what was kept into `result`.
    void Finish(ChildOutput& result) {
        m_thread.join();
        result.m_strErrors = std::move(m_strKept);
        result.m_bErrorsCut = m_bCut;
    }

  private:
    void Read() {
        char buffer[65536];
        DWORD got = 0;
        // Its end is the pipe broken when its last writer closes it; another failure leaves
        // what was kept.
        while (ReadFile(m_pipe, buffer, sizeof buffer, &got, nullptr)) {
            const std::size_t room = kChildErrorsKept - m_strKept.size();
            m_bCut = m_bCut || got > room;
            m_strKept.append(buffer, std::min<std::size_t>(room, got));
        }
    }

    HANDLE m_pipe;
    std::string m_strKept;  // capacity kChildErrorsKept, never exceeded
    bool m_bCut = false;
    std::thread m_thread;  // last: started once the rest is ready
};

// The program found on PATH, its command line and its environment block; false, with the
// reason in `result`, when the command cannot be run as given.
bool PrepareCommand(const ChildCommand& command, std::wstring& program, std::wstring& line,
                    std::wstring& environment, ChildOutput& result) {
    if (command.m_args.empty()) {
        Fail(result, ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (std::any_of(command.m_args.begin(), command.m_args.end(),
                    [](const std::string& arg) { return arg.find('\0') != std::string::npos; }) ||
        !BuildEnvironment(command, environment)) {
        Fail(result, ERROR_INVALID_PARAMETER);
        return false;
    }
    DWORD error = 0;
    program = FindProgram(WideFromUtf8(command.m_args.front()), error);
    if (program.empty()) {
        Fail(result, error);
        return false;
    }
    // The program's own name needs no escapes: a path holds no quote.
    line = L"\"" + program + L"\"";
    for (std::size_t i = 1; i < command.m_args.size(); ++i) {
        line += L' ';
        AppendQuoted(line, WideFromUtf8(command.m_args[i]));
    }
    if (line.size() >= kCommandLineLimit) {
        Fail(result, ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

// Starts the program with NUL for input and the two pipes' write ends for output and errors,
// which are closed here either way; 0, or the system's error.
DWORD StartProcess(const std::wstring& program, std::wstring& line, std::wstring& environment,
                   Handle& writeEnd, Handle& errors, PROCESS_INFORMATION& process) {
    // Made inheritable one by one, and then named in the list: nothing else of this
    // process reaches the child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));
    if (!input.IsValid()) {
        const DWORD error = GetLastError();
        writeEnd.Close();
        errors.Close();
        return error;
    }
    const InheritedHandles inherited({input.Get(), writeEnd.Get(), errors.Get()});
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.Get();
    startup.StartupInfo.hStdOutput = writeEnd.Get();
    startup.StartupInfo.hStdError = errors.Get();
    startup.lpAttributeList = inherited.Get();
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    // With no console here the system would open a window for a console program; its
    // standard handles are given, so it needs none.
    if (GetConsoleWindow() == nullptr) {
        flags |= CREATE_NO_WINDOW;
    }
    if (inherited.Get() != nullptr) {
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    const bool created =
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                       environment.data(), nullptr, &startup.StartupInfo, &process);
    const DWORD createError = created ? ERROR_SUCCESS : GetLastError();
    writeEnd.Close();
    errors.Close();
    return createError;
}

// Reads the child's output to its end; ERROR_SUCCESS, or why the reading stopped.
DWORD ReadOutput(HANDLE readEnd, std::string& output) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        // A zero-byte read is a zero-byte write of the child's, not the end: the end is the
        // pipe broken when its last writer closes it.
        if (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr)) {
            output.append(buffer, got);
            continue;
        }
        const DWORD failure = GetLastError();
        return failure == ERROR_BROKEN_PIPE ? ERROR_SUCCESS : failure;
    }
}

ChildOutput Run(const ChildCommand& command) {
    ChildOutput result;
    std::wstring program;
    std::wstring line;
    std::wstring environment;
    if (!PrepareCommand(command, program, line, environment, result)) {
        return result;
    }
    Handle readEnd;
    Handle writeEnd;
    Handle errorsReadEnd;
    Handle errors;
    if (!OpenPipe(readEnd, writeEnd) || !OpenPipe(errorsReadEnd, errors)) {
        Fail(result, GetLastError());
        return result;
    }
    PROCESS_INFORMATION process{};
    if (const DWORD error = StartProcess(program, line, environment, writeEnd, errors, process);
        error != ERROR_SUCCESS) {
        Fail(result, error);
        return result;
    }
    CloseHandle(process.hThread);
    // Before the child, so that a child left running is ended before the reader is waited for.
    std::optional<ErrorReader> errorReader;
    Child child(process.hProcess);

    DWORD readError = ERROR_SUCCESS;
    try {
        errorReader.emplace(errorsReadEnd.Get());
        readError = ReadOutput(readEnd.Get(), result.m_strOutput);
    } catch (const std::bad_alloc&) {
        readError = ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::length_error&) {
        readError = ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::system_error&) {
        readError = ERROR_MAX_THRDS_REACHED;
    }
    readEnd.Close();
    if (readError != ERROR_SUCCESS) {
        // The rest of its output is of no use: it is not left to run on.
        child.End();
    }
    if (errorReader) {
        // Ended or not, the pipe breaks once the child is gone.
        errorReader->Finish(result);
    }
    errorsReadEnd.Close();
    if (!child.Wait(result.m_nExitStatus)) {
        Fail(result, GetLastError());
    } else if (readError != ERROR_SUCCESS) {
        Fail(result, readError);
    } else {
        result.m_bStarted = true;
    }
    return result;
}

}  // namespace

ChildOutput RunChild(const ChildCommand& command) {
    try {
        return Run(command);
    } catch (const std::bad_alloc&) {
        // Anything started has been waited for by now; there is no memory for a message.
        ChildOutput result;
        result.m_bShortage = true;
        return result;
    }
}

}  // namespace kelvane
