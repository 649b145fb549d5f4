#pragma once

#include <string>
#include <string_view>

#include "cli/option_table.h"

namespace kelvane {

// The documents made from the option table at build time (kelvane-option-docs), committed so
// that a cross build installs them without running a program of the build.

// The bash completion: each option's values, then the options.
std::string BashCompletion();

// The zsh completion: one _arguments word per option.
std::string ZshCompletion();

// The manual page: `page` (the hand-written troff) with its line "@OPTIONS@" replaced by an
// entry per option. Empty when `page` has no such line.
std::string ManPage(std::string_view page);

// One option's _arguments word: '(-f --format)'{-f+,--format=}'[output format]:FORMAT:(...)'.
std::string ZshArgumentWord(const OptionRow& row);

// The line that heads an option's entry of the man page:
// \fB\-f\fR, \fB\-\-format\fR \fBtable\fR|\fBcsv\fR|\fBjson\fR.
std::string ManHeading(const OptionRow& row);

}  // namespace kelvane
