/*
 * Passes names through unchanged: list entries serve as paths, in the list's own encoding.
 */
#include "platform/file_names.h"

namespace kelvane {

NameEncoding PathEncoding(NameEncoding listEncoding) {
    return listEncoding;
}

char PathSeparator() {
    return '/';
}

void ToListNames(FoundFiles&, NameEncoding) {}

std::string PathFromList(std::string entry) {
    return entry;
}

}  // namespace kelvane
