#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <array>
#include <streambuf>
#include <string_view>

#include "platform/console.h"
#include "platform/win_text.h"

namespace kelvane {
namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Length of the longest prefix of `text` that ends on a whole UTF-8 sequence, so that a
// character split across two flushes reaches the console whole.
std::size_t WholeSequences(std::string_view text) {
    std::size_t end = text.size();
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        // 0xF8 and up start no sequence: such a byte goes out at once, as U+FFFD.
        const std::size_t need = byte >= 0xF8   ? 1
                                 : byte >= 0xF0 ? 4
                                 : byte >= 0xE0 ? 3
                                 : byte >= 0xC0 ? 2
                                                : 1;
        if (need > back) {
            end = text.size() - back;
        }
        break;
    }
    return end;
}

// Buffers what the program writes and hands it to the system a block at a time.
class HandleBuf final : public std::streambuf {
  public:
    explicit HandleBuf(DWORD which)
        : m_handle(GetStdHandle(which)), m_bConsole(IsConsole(m_handle)) {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    HandleBuf(const HandleBuf&) = delete;
    HandleBuf& operator=(const HandleBuf&) = delete;
    ~HandleBuf() override { Drain(true); }

  protected:
    int_type overflow(int_type ch) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    int sync() override { return Drain(false) ? 0 : -1; }

  private:
    // Writes what is buffered; to a console, unless `all`, the start of a character whose
    // rest has not come yet stays for the next time.
    bool Drain(bool all) {
        const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        const std::size_t whole = m_bConsole && !all ? WholeSequences(pending) : pending.size();
        const bool ok = m_bConsole ? WriteToConsole(pending.substr(0, whole))
                                   : WriteBytes(pending.substr(0, whole));
        const std::string_view rest = pending.substr(whole);
        std::copy(rest.begin(), rest.end(), m_buffer.begin());
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        pbump(static_cast<int>(rest.size()));
        return ok;
    }

    bool WriteBytes(std::string_view bytes) {
        while (!bytes.empty()) {
            DWORD written = 0;
            if (!WriteFile(m_handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                           nullptr) ||
                written == 0) {
                return false;
            }
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool WriteToConsole(std::string_view utf8) {
        const std::wstring wide = WideFromUtf8(utf8);
        std::wstring_view left = wide;
        while (!left.empty()) {
            DWORD written = 0;
            if (!WriteConsoleW(m_handle, left.data(), static_cast<DWORD>(left.size()), &written,
                               nullptr) ||
                written == 0) {
                return false;
            }
            left.remove_prefix(written);
        }
        return true;
    }

    static constexpr std::size_t kBufferSize = 1 << 16;
    HANDLE m_handle;
    bool m_bConsole;
    std::array<char, kBufferSize> m_buffer{};
};

}  // namespace

bool StderrIsTerminal() {
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

bool StdoutIsTerminal() {
    return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

std::size_t StderrColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        return 0;
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

std::string TerminalCodeset() {
    return "UTF-8";
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Windows programs are asked for help with "/?"; no path can be it, as no name holds
        // a '?'.
        args.push_back(i > 0 && std::wstring_view(wide[i]) == L"/?" ? "--help"
                                                                    : Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return args;
}

std::ostream& StandardOutput() {
    static HandleBuf buffer(STD_OUTPUT_HANDLE);
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream& StandardError() {
    static HandleBuf buffer(STD_ERROR_HANDLE);
    static std::ostream stream(&buffer);
    // Messages show as they come, as std::cerr's do.
    stream.setf(std::ios::unitbuf);
    return stream;
}

}  // namespace kelvane
