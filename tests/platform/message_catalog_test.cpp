// The program's own reading of message catalogs: the .mo format, plural rules, and the
// choice of a language from the user's list.
#include "platform/message_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mo_catalog.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// Builds .mo catalogs in memory and checks how they are parsed, searched and chosen. MoBytes turns
// a list of entries into the bytes of a file, MoCatalog takes them through Parse or, from disk,
// through Read, and the catalog is then asked for texts, plural forms and header fields. The rule
// in the header picks the plural form, and EvaluatePluralRule is also tested on its own. The
// language tests need no catalog, only names and a predicate that tells which catalogs exist.
// Entries hold views, so the text behind them must outlive the call to MoBytes.
struct MoEntry {
    std::string_view m_source;  // a plural entry: singular, NUL, plural
    std::string_view m_translation;
};

// A .mo file as msgfmt lays it out (no hash table), in little- or big-endian words.
std::vector<char> MoBytes(const std::vector<MoEntry>& entries, bool bigEndian = false) {
    std::vector<char> bytes;
    const auto word = [&bytes, bigEndian](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            // For the first word, 0x950412de, little-endian starts with shift 0 and writes 0xDE
            // first; big-endian starts with shift 24 and writes 0x95 first.
            const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    // The header is seven words of 4 bytes, and each table row is two words, a length and an
    // offset. With two entries the originals start at 28, the translations at 44 and the strings
    // at 60.
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    // Written in the same byte order as the other words, so its bytes tell a reader which order
    // the file uses.
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::uint32_t at = translations + 8 * count;
    std::string strings;
    // Both calls share the running offset and the string pool, so the originals must be written
    // first to match the table offsets in the header. The stored length leaves out the NUL, but
    // the offset steps over it: "File" is stored as 4 and moves the offset by 5.
    const auto table = [&](bool translated) {
        for (const MoEntry& entry : entries) {
            const std::string_view text = translated ? entry.m_translation : entry.m_source;
            word(static_cast<std::uint32_t>(text.size()));
            word(at);
            strings.append(text);
            strings.push_back('\0');
            at += static_cast<std::uint32_t>(text.size()) + 1;
        }
    };
    table(false);
    table(true);
    // The strings go last, since the offsets were counted from the end of both tables.
    bytes.insert(bytes.end(), strings.begin(), strings.end());
    return bytes;
}

// Stored as the translation of the empty source. Its rule gives form 0 for a count of 1 and form 1
// for all other counts.
constexpr std::string_view kHeader =
    "Language: en\nContent-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=2; plural=(n != 1);\n";

TEST(PluralRuleTest, FormsOfCounts) {
    // Polish: one, a few (2-4 but not 12-14), many.
    constexpr std::string_view kPolish =
        "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";
    // Precedence follows C: "n || 0 && 0" at 1 is 1, where plain left to right would give 0, and
    // the arithmetic row at 3 is 6 - 1 + 2 = 7. For Polish, 112 ends in 2, but 112 % 100 is 12, so
    // it takes form 2. Spaces and a newline around a rule are accepted; leftover text, an unknown
    // name, a division by zero or an unclosed parenthesis is not.
    const struct {
        std::string_view m_rule;
        unsigned long m_nCount;
        std::optional<unsigned long> m_form;
    } rows[] = {
        {"(n != 1)", 0, 1},
        {"(n != 1)", 1, 0},
        {"(n != 1)", 2, 1},
        {"0", 7, 0},
        {"n > 1", 1, 0},
        {"n > 1", 2, 1},
        {"n>=1", 1, 1},
        {"n<=1", 2, 0},
        {"n<2", 1, 1},
        {"!n", 0, 1},
        {"!(n == 1)", 1, 0},
        {kPolish, 1, 0},
        {kPolish, 3, 1},
        {kPolish, 5, 2},
        {kPolish, 13, 2},
        {kPolish, 22, 1},
        {kPolish, 112, 2},
        {"n==0 ? 0 : n==1 ? 1 : 2", 0, 0},
        {"n==0 ? 0 : n==1 ? 1 : 2", 1, 1},
        {"n==0 ? 0 : n==1 ? 1 : 2", 9, 2},
        {"n * 2 - 1 + 10 / 5", 3, 7},
        {"n || 0 && 0", 1, 1},
        {" n % 10 == 1\n", 21, 1},
        {"n +", 1, std::nullopt},
        {"n / 0", 1, std::nullopt},
        {"(n", 1, std::nullopt},
        {"n ? 1", 1, std::nullopt},
        {"m", 1, std::nullopt},
        {"n 1", 1, std::nullopt},
        {"", 1, std::nullopt},
        {std::string_view("((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((n"), 1,
         std::nullopt},
    };
    for (const auto& row : rows) {
        // A refused rule gives nullopt, which stays distinct from form 0.
        EXPECT_EQ(EvaluatePluralRule(row.m_rule, row.m_nCount), row.m_form)
            << row.m_rule << " at " << row.m_nCount;
    }
}

TEST(MoCatalogTest, ParsesWhatMsgfmtWritesAndRefusesTheRest) {
    const std::vector<MoEntry> entries = {{"", kHeader}, {"文件名", "File"}};
    const std::vector<char> good = MoBytes(entries);
    std::vector<char> badMagic = good;
    // With its first byte changed, the magic number matches in neither byte order.
    badMagic[0] = 0;
    std::vector<char> noNul = good;
    // The last byte is the NUL after "File". Replacing it keeps the size, so lengths and offsets
    // still fit and only a check of the terminator can refuse the file.
    noNul.pop_back();
    noNul.push_back('x');
    std::vector<char> pastTheEnd = good;
    // The table starts at 28 with a 4-byte length, so the offset fills bytes 32 to 35. It becomes
    // 0x7F00003C instead of 60, and is refused even though that string is empty.
    pastTheEnd[35] = 0x7F;  // the high byte of the first original's offset
    // A catalog with no entries, not even a header, still parses and merely finds nothing. The cut
    // rows keep 12 of the 28 header bytes, or lose the last three bytes of "File" and its NUL.
    const struct {
        const char* m_name;
        std::vector<char> m_bytes;
        bool m_bParsed;
        const char* m_file;  // what it gives for 文件名
    } rows[] = {
        {"little-endian", good, true, "File"},
        {"big-endian", MoBytes(entries, true), true, "File"},
        {"no entries", MoBytes({}), true, nullptr},
        {"empty", {}, false, nullptr},
        {"shorter than the header", std::vector<char>(good.begin(), good.begin() + 12), false,
         nullptr},
        {"not a catalog", badMagic, false, nullptr},
        {"a string without its NUL", noNul, false, nullptr},
        {"an offset past the end", pastTheEnd, false, nullptr},
        {"strings cut off", std::vector<char>(good.begin(), good.end() - 3), false, nullptr},
    };
    for (const auto& row : rows) {
        const std::optional<MoCatalog> catalog = MoCatalog::Parse(row.m_bytes);
        EXPECT_EQ(catalog.has_value(), row.m_bParsed) << row.m_name;
        const char* file = catalog ? catalog->Find("文件名") : nullptr;
        // A null pointer is shown as "-", since a std::string must not be built from null. A
        // refused file and a text not found look alike here; the check of has_value above tells
        // them apart.
        EXPECT_EQ(file != nullptr ? std::string(file) : "-",
                  row.m_file != nullptr ? row.m_file : "-")
            << row.m_name;
    }
}

TEST(MoCatalogTest, TextsFormsAndHeader) {
    // The sv suffix keeps the NUL and the plural behind it; a view made from a plain literal would
    // end at the singular.
    const std::optional<MoCatalog> catalog = MoCatalog::Parse(MoBytes({
        {"", kHeader},
        {"文件名", "File"},
        {"未译", ""},
        {"%s 个文件夹\0%s 个文件夹"sv, "%s folder\0%s folders"sv},
        {"只有一种\0只有一种"sv, "only one"},
    }));
    ASSERT_TRUE(catalog.has_value());
    // A plural entry is found by its singular alone. "文件" is only the start of a longer source and
    // must not match it.
    const struct {
        std::string_view m_source;
        const char* m_expected;
    } texts[] = {
        {"文件名", "File"},
        {"文件", nullptr},
        {"未译", nullptr},  // msgfmt keeps an untranslated entry empty
        {"%s 个文件夹", "%s folder"},
        {"", nullptr},  // the header is no text
    };
    for (const auto& row : texts) {
        const char* found = catalog->Find(row.m_source);
        if (row.m_expected == nullptr) {
            EXPECT_EQ(found, nullptr) << row.m_source;
        } else {
            EXPECT_STREQ(found, row.m_expected) << row.m_source;
        }
    }
    // Counts 0 and 3 select form 1 and count 1 selects form 0. An entry with a single form gives
    // null for count 2 instead of falling back to that form.
    const struct {
        std::string_view m_source;
        unsigned long m_nCount;
        const char* m_expected;
    } forms[] = {
        {"%s 个文件夹", 1, "%s folder"},
        {"%s 个文件夹", 0, "%s folders"},
        {"%s 个文件夹", 3, "%s folders"},
        {"只有一种", 1, "only one"},
        {"只有一种", 2, nullptr},  // the rule picks a form the entry lacks
        {"没有", 2, nullptr},
    };
    for (const auto& row : forms) {
        const char* found = catalog->FindPlural(row.m_source, row.m_nCount);
        if (row.m_expected == nullptr) {
            EXPECT_EQ(found, nullptr) << row.m_source << " " << row.m_nCount;
        } else {
            EXPECT_STREQ(found, row.m_expected) << row.m_source << " " << row.m_nCount;
        }
    }
    EXPECT_EQ(catalog->HeaderField("Language"), "en");
    EXPECT_EQ(catalog->HeaderField("Content-Type"), "text/plain; charset=UTF-8");
    // "Lang" is only the start of "Language": a field matches by its whole name, and an absent one
    // gives an empty text.
    EXPECT_EQ(catalog->HeaderField("Lang"), "");
}

TEST(MoCatalogTest, FindsTextsInAnyOrderOfEntries) {
    // msgfmt's order (sorted bytes), its reverse, and one with a source twice: the first wins,
    // as it did for the tool that wrote the catalog.
    const std::vector<MoEntry> sorted = {
        {"", kHeader}, {"%s 行", "%s lines"}, {"A", "a"}, {"AB", "ab"}, {"文件名", "File"},
    };
    // This puts the header last, so lookups may rely neither on sorted entries nor on the header
    // coming first.
    const std::vector<MoEntry> reversed(sorted.rbegin(), sorted.rend());
    std::vector<MoEntry> twice = reversed;
    // Appended after the "A" that translates to "a", so "a" remains the expected answer.
    twice.push_back({"A", "second"});
    const struct {
        const char* m_name;
        std::vector<MoEntry> m_entries;
    } catalogs[] = {{"sorted", sorted}, {"reversed", reversed}, {"a source twice", twice}};
    // "B", "ABC" and "文件" are close to real sources, which shows up a search that accepts a
    // neighbour or a common beginning.
    const struct {
        std::string_view m_source;
        const char* m_expected;
    } texts[] = {
        {"%s 行", "%s lines"}, {"A", "a"},     {"AB", "ab"},     {"文件名", "File"},
        {"", nullptr},         {"B", nullptr}, {"ABC", nullptr}, {"文件", nullptr},
    };
    for (const auto& entry : catalogs) {
        const std::optional<MoCatalog> catalog = MoCatalog::Parse(MoBytes(entry.m_entries));
        ASSERT_TRUE(catalog.has_value()) << entry.m_name;
        for (const auto& row : texts) {
            const char* found = catalog->Find(row.m_source);
            EXPECT_EQ(found != nullptr ? std::string(found) : "-",
                      row.m_expected != nullptr ? row.m_expected : "-")
                << entry.m_name << ": " << row.m_source;
        }
    }
}

TEST(MoCatalogTest, ReadsAFileWhole) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kelvane-mo-" + std::to_string(std::random_device()()));
    // False when the folder already exists, so the test stops rather than write into, and later
    // remove, a folder it did not make.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::vector<char> good = MoBytes({{"", kHeader}, {"文件名", "File"}});
    // Losing a single byte removes the NUL of the last string, which is enough for the whole
    // catalog to be refused.
    const struct {
        const char* m_name;
        std::vector<char> m_bytes;
        const char* m_file;  // what it gives for 文件名; null: no catalog
    } rows[] = {
        {"a catalog", good, "File"},
        {"an empty file", {}, nullptr},
        {"a catalog cut short", std::vector<char>(good.begin(), good.end() - 1), nullptr},
    };
    for (const auto& row : rows) {
        const std::filesystem::path path = folder / "test.mo";
        {
            // The rows share one path, so each must replace the bytes of the one before. The inner
            // scope closes the stream, which flushes it before Read opens the file.
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file.write(row.m_bytes.data(), static_cast<std::streamsize>(row.m_bytes.size()));
        }
        const std::optional<MoCatalog> catalog = MoCatalog::Read(path);
        // The right side is a std::string, so the texts are compared and not the pointers.
        EXPECT_EQ(catalog && catalog->Find("文件名") != nullptr ? catalog->Find("文件名") : "-",
                  std::string(row.m_file != nullptr ? row.m_file : "-"))
            << row.m_name;
    }
    EXPECT_FALSE(MoCatalog::Read(folder / "missing.mo").has_value());
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing.
    std::filesystem::remove_all(folder, ignored);
}

TEST(LanguageChoiceTest, FallbacksAsGettextTriesThem) {
    // The encoding is dropped from each name. With a modifier, the names that carry it come first,
    // with and without the territory, and then the same two without it.
    const struct {
        std::string_view m_language;
        std::vector<std::string> m_names;
    } rows[] = {
        {"en", {"en"}},
        {"en_GB", {"en_GB", "en"}},
        {"zh_CN.UTF-8", {"zh_CN", "zh"}},
        {"sr_RS.UTF-8@latin", {"sr_RS@latin", "sr@latin", "sr_RS", "sr"}},
        {"de@euro", {"de@euro", "de"}},
        {"", {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LanguageFallbacks(row.m_language), row.m_names) << row.m_language;
    }
}

TEST(LanguageChoiceTest, FirstPreferredLanguageWithACatalog) {
    // There is "pt_BR" but no "pt", so pt_PT finds nothing and the choice moves on to "en".
    const std::set<std::string> catalogs = {"en", "zh", "pt_BR"};
    const auto has = [&catalogs](const std::string& name) { return catalogs.count(name) > 0; };
    const auto hasOnlyEnglish = [](const std::string& name) { return name == "en"; };
    // Each preferred language goes through its own fallbacks before the next is tried, so zh_TW
    // settles on "zh" ahead of "en". "C" ends the search with the source language, even with "en"
    // after it.
    const struct {
        std::vector<std::string> m_preferred;
        bool m_bOnlyEnglish;
        std::string m_chosen;
    } rows[] = {
        {{}, false, "zh"},
        {{"en_US.UTF-8"}, false, "en"},
        {{"fr", "de"}, false, "zh"},  // no catalog: the source texts
        {{"fr", "en_GB"}, false, "en"},
        {{"zh_TW", "en"}, false, "zh"},
        {{"zh_CN", "en"}, true, "zh"},  // the source language needs no catalog
        {{"pt_BR.UTF-8", "en"}, false, "pt_BR"},
        {{"pt_PT", "en"}, false, "en"},
        {{"C", "en"}, false, "zh"},
        {{"POSIX"}, false, "zh"},
    };
    for (const auto& row : rows) {
        // The two lambdas have different types, so one is wrapped in std::function to give the
        // conditional a common type.
        EXPECT_EQ(
            ChooseLanguage(
                row.m_preferred,
                row.m_bOnlyEnglish ? std::function<bool(const std::string&)>(hasOnlyEnglish) : has),
            row.m_chosen)
            << testing::PrintToString(row.m_preferred);
    }
}

}  // namespace
}  // namespace kelvane
