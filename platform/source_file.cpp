/*
 * Opens a file, runs the caller's counter over it and releases the source on return; a null source
 * becomes a count carrying the reason.
 */
#include "platform/source_file.h"

namespace kelvane {

FileCount UnopenedCount(const OpenedSource& opened) {
    FileCount none;
    // Shortage is tested first: m_nShortage 12 gives NoResources with 12, whatever m_nError holds.
    none.m_status = opened.m_nShortage != 0 ? CountStatus::NoResources : CountStatus::NotCounted;
    none.m_nError = opened.m_nShortage != 0 ? opened.m_nShortage : opened.m_nError;
    return none;
}

FileCount CountSourceFile(LineCounter& counter, const std::string& path, Language language,
                          ProgressSink* progress, bool knownRegular) {
    OpenedSource opened = OpenSourceFile(path, knownRegular);
    if (opened.m_source == nullptr) {
        return UnopenedCount(opened);
    }
    return counter.Count(*opened.m_source, language, progress);
}

}  // namespace kelvane
