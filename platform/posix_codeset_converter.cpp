#include <iconv.h>

#include <cerrno>

#include "platform/codeset_converter.h"

namespace kelvane {

namespace {

class IconvConverter final : public CodesetConverter {
  public:
    explicit IconvConverter(iconv_t handle) : m_handle(handle) {}
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    ~IconvConverter() override { ::iconv_close(m_handle); }

    bool Convert(std::string_view text, std::string& out) override {
        // Back to the initial shift state, so that a failed call leaves nothing behind.
        ::iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        std::string converted;
        char buffer[256];
        // iconv takes a non-const input pointer but never writes through it.
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        while (inLeft > 0) {
            char* outPos = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = ::iconv(m_handle, &in, &inLeft, &outPos, &outLeft);
            converted.append(buffer, static_cast<std::size_t>(outPos - buffer));
            // glibc counts characters it could only approximate as irreversible: those are
            // no faithful form either.
            if (done == static_cast<std::size_t>(-1) ? errno != E2BIG : done != 0) {
                return false;
            }
        }
        out += converted;
        return true;
    }

  private:
    iconv_t m_handle;
};

}  // namespace

std::unique_ptr<CodesetConverter> OpenCodesetConverter(const std::string& from,
                                                       const std::string& to) {
    const iconv_t handle = ::iconv_open(to.c_str(), from.c_str());
    // iconv_open's failure value is (iconv_t)-1.
    if (handle == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return nullptr;
    }
    return std::make_unique<IconvConverter>(handle);
}

}  // namespace kelvane
