#include "platform/child_process.h"

namespace kelvane {

// Not yet built for Windows: --git reports that it cannot run git there.
ChildOutput RunChild(const ChildCommand&) {
    ChildOutput result;
    result.m_strError = "running programs is not supported on this system";
    return result;
}

}  // namespace kelvane
