#include "platform/thread_descriptors.h"

namespace kelvane {

// Handles belong to the process: there is no table a thread could take for itself.
bool TakePrivateDescriptors() {
    return false;
}

}  // namespace kelvane
