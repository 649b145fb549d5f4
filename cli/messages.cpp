/*
 * Looks texts up in the message catalog and fills their placeholders. Lookup and filling are
 * separate calls: the source text with its "%s" is the catalog's key, so filling comes after
 * lookup.
 */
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

const char* TranslateCount(const char* source, const char* plural, unsigned long count) {
    return TranslateMessagePlural(source, plural, count);
}

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
    return FillInList(text, std::span(values.begin(), values.size()));
}

std::string FillInList(std::string_view text, std::span<const std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' that ends the text sees '\0' here and is copied as it is.
        const char following = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && following == '%') {
            filled += '%';
            ++i;
        } else if (text[i] == '%' && following == 's') {
            if (next != values.end()) {
                // The value itself is not scanned, so a "%s" inside it stays.
                filled += *next;
                ++next;
            }
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

std::string_view LocalString(int id) {
    // The string table's texts are literals, so data() ends in NUL.
    const std::string_view source = res::LoadString(id);
    // An empty view may have a null data(), so it skips the lookup.
    return source.empty() ? source : std::string_view(Translate(source.data()));
}

}  // namespace kelvane
