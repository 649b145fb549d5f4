// Every file of tests/core/languages is a fixture: its language is the one a scan counting
// every language gives its name, and its first line states what it must count to,
// "expect: code N, comment N, blank N". A row of the language table without a fixture fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/folder_scan.h"
#include "core/language.h"
#include "core/line_counter.h"
#include "tests/core/fake_byte_sources.h"
#include "tests/core/reader_model.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// What `--lang all` scans for: every row, its related extensions and file names too.
std::vector<LanguageExtensions> EveryLanguage() {
    std::vector<LanguageExtensions> languages;
    for (const LanguageRow& row : LanguageTable()) {
        LanguageExtensions& each = languages.emplace_back();
        each.m_language = row.m_language;
        each.m_extensions.assign(row.m_extensions.begin(), row.m_extensions.end());
        each.m_extensions.insert(each.m_extensions.end(), row.m_relatedExtensions.begin(),
                                 row.m_relatedExtensions.end());
        each.m_fileNames.assign(row.m_fileNames.begin(), row.m_fileNames.end());
    }
    return languages;
}

std::optional<LineCounts> StatedCounts(const std::string& bytes) {
    static const std::regex kStated("expect: code ([0-9]+), comment ([0-9]+), blank ([0-9]+)");
    std::smatch match;
    const std::string first = bytes.substr(0, bytes.find('\n'));
    if (!std::regex_search(first, match, kStated)) {
        return std::nullopt;
    }
    return LineCounts{std::stoll(match[1]), std::stoll(match[2]), std::stoll(match[3])};
}

TEST(LanguageFixturesTest, EachFileCountsAsItsFirstLineSays) {
    const std::vector<LanguageExtensions> languages = EveryLanguage();
    std::set<Language> covered;
    LineCounter counter;
    for (const fs::directory_entry& entry : fs::directory_iterator(KELVANE_LANGUAGE_FIXTURES)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::optional<Language> language =
            LanguageOfName(name, languages, NameEncoding::Utf8);
        ASSERT_TRUE(language.has_value()) << "no language takes the name";
        covered.insert(*language);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const std::optional<LineCounts> stated = StatedCounts(bytes);
        ASSERT_TRUE(stated.has_value()) << "the first line states no counts";
        MemoryByteSource source(bytes);
        const FileCount got = counter.Count(source, *language);
        EXPECT_EQ(got.m_status, CountStatus::Ok);
        EXPECT_EQ(got.m_counts, *stated)
            << "engine: " << got.m_counts.m_nCode << " / " << got.m_counts.m_nComment << " / "
            << got.m_counts.m_nBlank;
        EXPECT_EQ(ModelCountFile(bytes, *language).m_counts, *stated) << "model";
    }
    for (const LanguageRow& row : LanguageTable()) {
        EXPECT_TRUE(covered.count(row.m_language) == 1)
            << row.m_strComboText << " has no fixture in " << KELVANE_LANGUAGE_FIXTURES;
    }
}

}  // namespace
}  // namespace kelvane
