/*
 * Copies a list entry by entry with names taken from the paths again, unless its encoding is
 * already that of the paths.
 */
#include "platform/file_names.h"

#include "platform/path_probe.h"

namespace kelvane {

const FileList& ListWithPathNames(const FileList& list, FileList& scratch) {
    const NameEncoding encoding = PathEncoding(list.GetEncoding());
    if (encoding == list.GetEncoding()) {
        return list;
    }
    scratch = FileList(encoding);
    for (const FileEntry& entry : list.Entries()) {
        const std::string path = entry.Path();
        // Inserting at the current size keeps the order; the fields below are not passed to
        // InsertAt and must be copied.
        FileEntry& shown = scratch.InsertAt(scratch.GetSize(), path, FileNameOf(path, encoding),
                                            entry.RelativeStart());
        shown.m_counts = entry.m_counts;
        shown.m_language = entry.m_language;
        shown.m_bRegular = entry.m_bRegular;
    }
    return scratch;
}

}  // namespace kelvane
