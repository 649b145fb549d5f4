#include <unistd.h>

#include "platform/console.h"

namespace kelvane {

bool StderrIsTerminal() {
    return ::isatty(2) != 0;
}

}  // namespace kelvane
