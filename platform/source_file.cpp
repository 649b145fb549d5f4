#include "platform/source_file.h"

namespace kelvane {

FileCount CountSourceFile(LineCounter& counter, const std::string& path, Language language,
                          ProgressSink* progress, bool knownRegular) {
    OpenedSource opened = OpenSourceFile(path, knownRegular);
    if (opened.m_source == nullptr) {
        FileCount none;
        none.m_status =
            opened.m_nShortage != 0 ? CountStatus::NoResources : CountStatus::NotCounted;
        none.m_nError = opened.m_nShortage;
        return none;
    }
    return counter.Count(*opened.m_source, language, progress);
}

}  // namespace kelvane
