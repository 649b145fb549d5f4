#include "platform/source_file.h"

namespace kelvane {

FileCount CountSourceFile(LineCounter& counter, const std::string& path, Language language,
                          ProgressSink* progress) {
    std::unique_ptr<ByteSource> source = OpenSourceFile(path);
    if (source == nullptr) {
        FileCount none;
        none.m_status = CountStatus::NotCounted;
        return none;
    }
    return counter.Count(*source, language, progress);
}

}  // namespace kelvane
