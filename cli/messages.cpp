#include "cli/messages.h"

#include "platform/message_catalog.h"
#include "res/string_table.h"

namespace kelvane {

void InitMessages() {
    BindMessageCatalogs();
}

const char* Translate(const char* source) {
    return TranslateMessage(source);
}

std::string_view LocalString(int id) {
    // The string table's texts are literals, so data() ends in NUL.
    const std::string_view source = res::LoadString(id);
    return source.empty() ? source : std::string_view(Translate(source.data()));
}

}  // namespace kelvane
