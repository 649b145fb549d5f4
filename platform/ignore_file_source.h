#pragma once

#include "core/ignore_sources.h"

namespace kelvane {

// The system's files for git's ignore rules, and the user's home and $XDG_CONFIG_HOME from
// the environment. It holds no state, so every walk may share it.
IgnoreFileSource& SystemIgnoreFiles();

}  // namespace kelvane
