#include <windows.h>

#include <cctype>

#include "platform/codeset_converter.h"

namespace kelvane {
namespace {

constexpr UINT kNoCodePage = 0;
constexpr UINT kGb18030 = 54936;

bool HasPrivateUse(std::wstring_view wide) {
    for (const wchar_t unit : wide) {
        if (unit >= 0xE000 && unit <= 0xF8FF) {
            return true;
        }
    }
    return false;
}

// The Windows code page of an iconv-style codeset name; kNoCodePage when there is none.
UINT CodePageOf(std::string name) {
    for (char& ch : name) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    struct Known {
        const char* m_name;
        UINT m_nCodePage;
    };
    constexpr Known kKnown[] = {
        {"UTF-8", CP_UTF8},
        {"UTF8", CP_UTF8},
        {"CP936", 936},
        {"GBK", 936},
        {"GB2312", 936},
        {"936", 936},
        {"GB18030", kGb18030},
        {"ISO-8859-1", 28591},
        {"LATIN1", 28591},
        {"ISO8859-1", 28591},
        {"WINDOWS-1252", 1252},
        {"CP1252", 1252},
        {"ANSI_X3.4-1968", 20127},
        {"ASCII", 20127},
        {"US-ASCII", 20127},
    };
    for (const Known& known : kKnown) {
        if (name == known.m_name) {
            return known.m_nCodePage;
        }
    }
    if (name.size() > 2 && name.compare(0, 2, "CP") == 0 &&
        name.find_first_not_of("0123456789", 2) == std::string::npos) {
        return static_cast<UINT>(std::stoul(name.substr(2)));
    }
    return kNoCodePage;
}

// Through UTF-16, refusing what the source does not define and what the target cannot show
// (no best-fit look-alikes, no default character).
class CodePageConverter final : public CodesetConverter {
  public:
    CodePageConverter(UINT from, UINT to) : m_nFrom(from), m_nTo(to) {}

    bool Convert(std::string_view text, std::string& out) override {
        if (text.empty()) {
            return true;
        }
        const int length = static_cast<int>(text.size());
        const int wideLength =
            MultiByteToWideChar(m_nFrom, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
        if (wideLength <= 0) {
            return false;
        }
        std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
        MultiByteToWideChar(m_nFrom, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(),
                            wideLength);
        // Windows' double-byte tables give the pairs they do not assign private-use code
        // points; iconv, and so the POSIX build, refuses them.
        if (m_nFrom != CP_UTF8 && HasPrivateUse(wide)) {
            return false;
        }
        // UTF-8 and GB18030 have a form for every character and take no default character.
        const bool unicode = m_nTo == CP_UTF8 || m_nTo == kGb18030;
        const DWORD flags = m_nTo == CP_UTF8 ? WC_ERR_INVALID_CHARS
                            : unicode        ? 0
                                             : WC_NO_BEST_FIT_CHARS;
        BOOL usedDefault = FALSE;
        BOOL* const defaultFlag = unicode ? nullptr : &usedDefault;
        const int size = WideCharToMultiByte(m_nTo, flags, wide.data(), wideLength, nullptr, 0,
                                             nullptr, defaultFlag);
        if (size <= 0 || usedDefault) {
            return false;
        }
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(size));
        WideCharToMultiByte(m_nTo, flags, wide.data(), wideLength, out.data() + start, size,
                            nullptr, nullptr);
        return true;
    }

  private:
    UINT m_nFrom;
    UINT m_nTo;
};

}  // namespace

std::unique_ptr<CodesetConverter> OpenCodesetConverter(const std::string& from,
                                                       const std::string& to) {
    UINT source = CodePageOf(from);
    UINT target = CodePageOf(to);
    CPINFO info;
    // A system without GB18030's tables (Wine) still has GBK's, a subset with the same bytes:
    // what GBK lacks is refused rather than shown wrongly.
    constexpr UINT kGbk = 936;
    if (target == kGb18030 && !GetCPInfo(kGb18030, &info)) {
        target = kGbk;
    }
    if (source == kGb18030 && !GetCPInfo(kGb18030, &info)) {
        source = kGbk;
    }
    if (source == kNoCodePage || target == kNoCodePage || !GetCPInfo(source, &info) ||
        !GetCPInfo(target, &info)) {
        return nullptr;
    }
    return std::make_unique<CodePageConverter>(source, target);
}

}  // namespace kelvane
