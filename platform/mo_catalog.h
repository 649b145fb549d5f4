#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// The bytes of a catalog file, and what keeps them where they are (a buffer, or a mapping of
// the file) for as long as any copy of it lives.
struct CatalogBytes {
    std::shared_ptr<const void> m_owner;
    std::string_view m_bytes;
};

// A compiled message catalog (the .mo files msgfmt writes), read by the program itself so
// that every system, and every locale, the C locale included, picks its texts the same way.
class MoCatalog {
  public:
    // The catalog in `bytes`, in either byte order; nullopt when they are no .mo file or an
    // entry reaches past their end.
    static std::optional<MoCatalog> Parse(std::vector<char> bytes);
    static std::optional<MoCatalog> Parse(CatalogBytes file);

    // The catalog in the file at `path`, read whole in one request; nullopt when it cannot be
    // read or Parse refuses it.
    static std::optional<MoCatalog> Read(const std::filesystem::path& path);

    // The translation of `source`; nullptr when the catalog has none (or an empty one, which
    // msgfmt keeps for untranslated entries). NUL-terminated, alive as long as the catalog.
    const char* Find(std::string_view source) const;

    // The form of the translation of `source` (the msgid of a plural entry) for `count`, as
    // the header's plural rule picks it; nullptr when the catalog has no such entry or the
    // rule picks a form it lacks.
    const char* FindPlural(std::string_view source, unsigned long count) const;

    // The value of a header field ("Language", "Content-Type"); empty when there is none.
    std::string_view HeaderField(std::string_view name) const;

  private:
    MoCatalog() = default;

    // A translated entry: msgid (for a plural entry: its singular) and its msgstr, whose forms
    // are NUL-separated.
    struct Entry {
        std::string_view m_source;
        std::string_view m_translation;
    };

    // The entry for `source`, the first of the file's order where it has two; null when none.
    const Entry* Lookup(std::string_view source) const;

    CatalogBytes m_file;  // every view below points into its bytes
    // Sorted by m_source (msgfmt writes them so: a lookup then builds nothing), equal sources
    // in the file's order. A catalog is read at every start and looked up a few times, so a
    // search of the file's own order costs less than any table made of it.
    std::vector<Entry> m_entries;
    std::string_view m_header;      // the translation of the empty msgid
    std::string_view m_pluralRule;  // the C expression of "plural=" in Plural-Forms
};

// The form a gettext plural rule ("n != 1", "n%10==1 && n%100!=11 ? 0 : ...") gives for
// `count`; nullopt when `rule` is no expression of the C subset gettext takes.
std::optional<unsigned long> EvaluatePluralRule(std::string_view rule, unsigned long count);

}  // namespace kelvane
