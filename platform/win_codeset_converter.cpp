#include "platform/codeset_converter.h"

namespace kelvane {

std::unique_ptr<CodesetConverter> OpenCodesetConverter(const std::string&, const std::string&) {
    return nullptr;
}

}  // namespace kelvane
