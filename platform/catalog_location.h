#pragma once

#include <string>

namespace kelvane {

// The text domain of every message catalog of the system.
inline constexpr char kTextDomain[] = "kelvane";

// The folder that holds the message catalogs as <language>/LC_MESSAGES/kelvane.mo: the one
// beside the running program (share/locale next to its bin/), which is both the build
// tree's and an installed prefix's, when it holds the English catalog; else the folder the
// build was configured to install to.
std::string MessageCatalogFolder();

}  // namespace kelvane
