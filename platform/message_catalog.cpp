/*
 * Picks one language for the program's messages and serves every text from its catalog, or the
 * source text where the catalog has none. BindMessageCatalogs expands the user's preferences into
 * folder names, takes the first that has a catalog file, loads it and stores the result in the one
 * object behind Chosen(). The translating functions only read that object, so before the first
 * binding they return their arguments.
 */
#include "platform/message_catalog.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/mo_catalog.h"

namespace kelvane {

namespace {

// The catalog the texts come from. Replaced only by BindMessageCatalogs, which no other
// thread runs beside.
struct ChosenCatalog {
    std::string m_strLanguage = kSourceLanguage;
    std::optional<MoCatalog> m_catalog;  // none for the source language
};

// Built on the first call, so a text asked for before any binding finds the source language and no
// catalog.
ChosenCatalog& Chosen() {
    static ChosenCatalog chosen;
    return chosen;
}

std::filesystem::path CatalogPath(const std::string& folder, const std::string& language) {
    // The folder is UTF-8 on every system; a language name is ASCII.
    return std::filesystem::path(std::u8string(folder.begin(), folder.end())) / language /
           "LC_MESSAGES" / (std::string(kTextDomain) + ".mo");
}

}  // namespace

std::vector<std::string> SplitLanguageList(std::string_view list) {
    std::vector<std::string> languages;
    for (std::string_view rest = list; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty()) {
            languages.emplace_back(entry);
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return languages;
}

std::vector<std::string> LanguageFallbacks(std::string_view language) {
    std::string_view modifier;
    // The modifier is cut off before the codeset, since it comes last: "de_DE.UTF-8@euro" leaves
    // "de_DE.UTF-8", then "de_DE", with the base "de".
    if (const std::size_t at = language.find('@'); at != std::string_view::npos) {
        modifier = language.substr(at);
        language = language.substr(0, at);
    }
    language = language.substr(0, language.find('.'));
    const std::string_view base = language.substr(0, language.find('_'));
    std::vector<std::string> names;
    const auto add = [&names](std::string name) {
        // A name without a country equals its base and would be listed twice; a value such as
        // "@euro" would leave a bare modifier, which names no language.
        if (!name.empty() && name.front() != '@' &&
            std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    };
    if (!modifier.empty()) {
        add(std::string(language) + std::string(modifier));
        add(std::string(base) + std::string(modifier));
    }
    add(std::string(language));
    add(std::string(base));
    return names;
}

std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::function<bool(const std::string&)>& hasCatalog) {
    for (const std::string& language : preferred) {
        // gettext's words for "no translation".
        if (language == "C" || language == "POSIX") {
            // Ends the search: languages listed after "C" are not tried.
            return kSourceLanguage;
        }
        for (const std::string& name : LanguageFallbacks(language)) {
            // The source language counts as found without a catalog, so "zh_CN" ends at "zh"
            // before a later preference is tried.
            if (name == kSourceLanguage || hasCatalog(name)) {
                return name;
            }
        }
    }
    return kSourceLanguage;
}

void BindMessageCatalogs() {
    const std::string folder = MessageCatalogFolder();
    ChosenCatalog chosen;
    chosen.m_strLanguage =
        ChooseLanguage(PreferredLanguages(), [&folder](const std::string& language) {
            // With an error code, a folder that cannot be examined counts as having no catalog
            // instead of throwing.
            std::error_code error;
            return std::filesystem::is_regular_file(CatalogPath(folder, language), error);
        });
    if (chosen.m_strLanguage != kSourceLanguage) {
        chosen.m_catalog = MoCatalog::Read(CatalogPath(folder, chosen.m_strLanguage));
        if (!chosen.m_catalog) {
            // A catalog that cannot be read serves no text.
            chosen.m_strLanguage = kSourceLanguage;
        }
    }
    // Translated texts point into the catalog's bytes, so a pointer obtained before this
    // replacement must not be used after it. The next line reads the language back from Chosen(),
    // so it has to follow.
    Chosen() = std::move(chosen);
    PrepareSystemErrorTexts(MessageLanguage());
}

std::string MessageLanguage() {
    return Chosen().m_strLanguage;
}

const char* TranslateMessage(const char* source) {
    const std::optional<MoCatalog>& catalog = Chosen().m_catalog;
    const char* translated = catalog ? catalog->Find(source) : nullptr;
    return translated != nullptr ? translated : source;
}

const char* TranslateMessagePlural(const char* source, const char* plural, unsigned long count) {
    const std::optional<MoCatalog>& catalog = Chosen().m_catalog;
    // Null covers a missing entry, a rule that fails and a form the entry lacks; each falls back
    // to the source texts below.
    const char* translated = catalog ? catalog->FindPlural(source, count) : nullptr;
    if (translated != nullptr) {
        return translated;
    }
    return count == 1 ? source : plural;
}

}  // namespace kelvane
