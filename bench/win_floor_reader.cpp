// The least a Windows line counter must do, with the calls a minimal Win32 reader makes: a
// FindFirstFileExW walk (basic information, large fetches), and per file CreateFileW,
// ReadFile in large blocks and CloseHandle; LFs counted with memchr. The Windows build of
// kelvane-cli is measured against it.
//
//   win_floor_reader [--jobs N] [--ext EXT,...] PATH...
//
// Prints "FILES files, BYTES bytes, LFS LFs". --ext reads only files with those extensions
// (any case), as the counter reads only its languages' files. With --jobs 1 (the default) one
// thread walks and reads in one pass; with N > 1 the walk lists the files first and N threads
// read them.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kBlockSize = 256 * 1024;

struct Totals {
    std::uint64_t m_nFiles = 0;
    std::uint64_t m_nBytes = 0;
    std::uint64_t m_nLfs = 0;

    void Add(const Totals& other) {
        m_nFiles += other.m_nFiles;
        m_nBytes += other.m_nBytes;
        m_nLfs += other.m_nLfs;
    }
};

void ReadPath(const std::wstring& path, std::vector<char>& buffer, Totals& totals) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    ++totals.m_nFiles;
    DWORD got = 0;
    while (ReadFile(file, buffer.data(), kBlockSize, &got, nullptr) && got > 0) {
        totals.m_nBytes += got;
        const char* p = buffer.data();
        const char* end = p + got;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++totals.m_nLfs;
            p = static_cast<const char*>(lf) + 1;
        }
    }
    CloseHandle(file);
}

// Lower-case extensions without the dot; empty: every file.
using Extensions = std::vector<std::wstring>;

bool Wanted(const wchar_t* name, const Extensions& extensions) {
    if (extensions.empty()) {
        return true;
    }
    const wchar_t* dot = std::wcsrchr(name, L'.');
    if (dot == nullptr) {
        return false;
    }
    std::wstring extension(dot + 1);
    for (wchar_t& ch : extension) {
        ch = static_cast<wchar_t>(std::towlower(ch));
    }
    for (const std::wstring& wanted : extensions) {
        if (wanted == extension) {
            return true;
        }
    }
    return false;
}

// Depth first; files are read when met (jobs 1) or their paths collected (`paths` not
// null). Reparse points (junctions, links) are not followed.
void Walk(const std::wstring& folder, const Extensions& extensions,
          std::vector<std::wstring>* paths, std::vector<char>& buffer, Totals& totals) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::wstring> folders;
    do {
        const wchar_t* name = data.cFileName;
        if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) {
            continue;
        }
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                folders.push_back(folder + L"\\" + name);
            }
        } else if (Wanted(name, extensions)) {
            if (paths != nullptr) {
                paths->push_back(folder + L"\\" + name);
            } else {
                ReadPath(folder + L"\\" + name, buffer, totals);
            }
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& child : folders) {
        Walk(child, extensions, paths, buffer, totals);
    }
}

std::wstring Wide(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

std::wstring LongForm(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
    while (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    return L"\\\\?\\" + full;
}

Extensions ParseExtensions(const char* list) {
    Extensions extensions;
    std::wstring current;
    for (const wchar_t ch : Wide(list) + L",") {
        if (ch == L',') {
            if (!current.empty()) {
                extensions.push_back(current);
            }
            current.clear();
        } else {
            current += static_cast<wchar_t>(std::towlower(ch));
        }
    }
    return extensions;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned jobs = 1;
    Extensions extensions;
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            jobs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--ext") == 0 && i + 1 < argc) {
            extensions = ParseExtensions(argv[++i]);
        } else {
            args.push_back(LongForm(Wide(argv[i])));
        }
    }
    if (args.empty() || jobs == 0) {
        std::fputs("usage: win_floor_reader [--jobs N] [--ext EXT,...] PATH...\n", stderr);
        return 2;
    }
    Totals totals;
    std::vector<char> buffer(kBlockSize);
    if (jobs == 1) {
        for (const std::wstring& arg : args) {
            Walk(arg, extensions, nullptr, buffer, totals);
        }
    } else {
        std::vector<std::wstring> paths;
        for (const std::wstring& arg : args) {
            Walk(arg, extensions, &paths, buffer, totals);
        }
        std::atomic<std::size_t> next{0};
        std::vector<Totals> parts(jobs);
        std::vector<std::thread> workers;
        for (unsigned j = 0; j < jobs; ++j) {
            workers.emplace_back([&, j] {
                std::vector<char> own(kBlockSize);
                for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
                    ReadPath(paths[i], own, parts[j]);
                }
            });
        }
        for (unsigned j = 0; j < jobs; ++j) {
            workers[j].join();
            totals.Add(parts[j]);
        }
    }
    std::printf("%llu files, %llu bytes, %llu LFs\n",
                static_cast<unsigned long long>(totals.m_nFiles),
                static_cast<unsigned long long>(totals.m_nBytes),
                static_cast<unsigned long long>(totals.m_nLfs));
    return 0;
}
