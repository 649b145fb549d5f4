/*
 * Checks the text searches against hand-written rows and against byte-by-byte walks over random
 * text. Padded puts bytes behind each text while the searches are told the length without them, so
 * an answer equal to that length means nothing was found. AllForms lists the forms that the build
 * and the processor can run, and one test sends the same text through all of them. The random
 * generators have fixed seeds, so a failing round comes back on the next run.
 */
#include "core/text_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {
namespace {

// The text followed by the padding that the searches may read, filled with bytes that would
// change an answer if one were taken from there.
std::string Padded(std::string_view text) {
    return std::string(text) + std::string(kScanPadding, '*') + "/";
}

// m_skipBlanks and m_findClose must be both set or both null, since the random test checks only
// the first before it calls the two; m_mapLineFeeds is called unchecked.
struct Searches {
    const char* m_szName;
    std::size_t (*m_skipBlanks)(const char*, std::size_t, std::size_t);
    std::size_t (*m_findClose)(const char*, std::size_t, std::size_t);
    void (*m_mapLineFeeds)(const char*, std::size_t, std::uint64_t*);
};

std::vector<Searches> AllForms() {
    std::vector<Searches> forms = {
        {"portable", SkipBlanksPortable, FindCloseMarkPortable, MapLineFeedsPortable},
        {"chosen", nullptr, nullptr, MapLineFeeds},
    };
#ifdef KELVANE_TEXT_SCAN_SSE2
    forms.push_back({"sse2", SkipBlanksSse2, FindCloseMarkSse2, MapLineFeedsSse2});
#endif
#ifdef KELVANE_TEXT_SCAN_AVX2
    // Each form a machine runs, whichever the chosen one is.
    if (ProcessorHasAvx2()) {
        // That the build holds this form does not mean the processor can run it: without the
        // check, one lacking AVX2 would stop on an illegal instruction.
        forms.push_back({"avx2", nullptr, nullptr, MapLineFeedsAvx2});
    }
#endif
    return forms;
}

std::size_t PlainSkipBlanks(std::string_view text, std::size_t from, std::size_t end) {
    while (from < end && (text[from] == ' ' || text[from] == '\t')) {
        ++from;
    }
    return from < end ? from : end;
}

std::size_t PlainFindClose(std::string_view text, std::size_t from, std::size_t end) {
    // Written as q + 1 < end because end - 1 would wrap round for an empty text. With "a*" only q
    // = 0 is tried, so the last '*' is not paired with a byte past the end.
    for (std::size_t q = from; q + 1 < end; ++q) {
        if (text[q] == '*' && text[q + 1] == '/') {
            return q;
        }
    }
    return end;
}

TEST(TextScanTest, Cases) {
    const struct {
        const char* m_szText;
        std::size_t m_nFrom;
        std::size_t m_nNonBlank;  // from m_nFrom to the end
        std::size_t m_nClose;
    } rows[] = {
        {"", 0, 0, 0},
        {"   \t", 0, 4, 4},
        {"  x */", 0, 2, 4},
        {"*/", 0, 0, 0},
        {"*/", 1, 1, 2},  // a '/' alone closes nothing
        {"a*", 0, 0, 2},  // a '*' at the end with nothing behind it
        {"                    \t\t\t\t            y", 0, 36, 37},
        {"x  **/", 1, 3, 4},
        {"/*                                          */", 2, 44, 44},
    };
    for (const auto& row : rows) {
        const std::string text = Padded(row.m_szText);
        const std::size_t end = std::string_view(row.m_szText).size();
        EXPECT_EQ(SkipBlanksPortable(text.data(), row.m_nFrom, end), row.m_nNonBlank)
            << row.m_szText;
        EXPECT_EQ(FindCloseMarkPortable(text.data(), row.m_nFrom, end), row.m_nClose)
            << row.m_szText;
        const PaddedScan scan{text.data()};
        EXPECT_EQ(scan.NonBlank(row.m_nFrom, end), row.m_nNonBlank) << row.m_szText;
        EXPECT_EQ(scan.Close(row.m_nFrom, end), row.m_nClose) << row.m_szText;
    }
}

TEST(TextScanTest, EveryFormAgreesWithAPlainWalk) {
    std::mt19937 random(7);
    const char alphabet[] = {' ', '\t', '*', '/', '\n', 'a'};
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 300, ' ');
        for (char& c : text) {
            c = alphabet[random() % sizeof alphabet];
        }
        const std::string padded = Padded(text);
        // Rounded up to whole words, plus a spare: 65 bytes need (65 + 63) / 64 = 2 words and get
        // 3. The spare is compared too, so a bit set there shows.
        std::vector<std::uint64_t> expected((text.size() + 63) / 64 + 1, 0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // Byte 70 is bit 6 of word 1. The one must be 64 bits wide, as shifting an int
                // that far is undefined.
                expected[i / 64] |= std::uint64_t{1} << (i % 64);
            }
        }
        const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        for (const Searches& form : AllForms()) {
            SCOPED_TRACE(form.m_szName);
            std::vector<std::uint64_t> words(expected.size(), 0);
            form.m_mapLineFeeds(padded.data(), text.size(), words.data());
            EXPECT_EQ(words, expected) << text;
            if (form.m_skipBlanks != nullptr) {
                EXPECT_EQ(form.m_skipBlanks(padded.data(), from, text.size()),
                          PlainSkipBlanks(text, from, text.size()))
                    << text;
                EXPECT_EQ(form.m_findClose(padded.data(), from, text.size()),
                          PlainFindClose(text, from, text.size()))
                    << text;
            }
        }
    }
}

// The search for any of four bytes stops at the first of them and never finds one in the
// padding, which holds '*' and '/'.
TEST(TextScanTest, AnyOfFourAgreesWithAPlainWalk) {
    const struct {
        const char* m_szText;
        std::size_t m_nFrom;
        char m_set[4];
        std::size_t m_nFound;
    } rows[] = {
        {"", 0, {'*', '*', '*', '*'}, 0},
        {"abc", 0, {'*', '/', '*', '*'}, 3},
        {"x = \"a\" # c", 0, {'#', '"', '\'', '\''}, 4},
        {"x = \"a\" # c", 5, {'#', '"', '\'', '\''}, 6},
        {"                 'late", 0, {'#', '"', '\'', '\''}, 17},
    };
    for (const auto& row : rows) {
        const std::string text = Padded(row.m_szText);
        const std::size_t end = std::string_view(row.m_szText).size();
        EXPECT_EQ(FindAnyOf4Portable(text.data(), row.m_nFrom, end, row.m_set), row.m_nFound)
            << row.m_szText;
        EXPECT_EQ(PaddedScan{text.data()}.AnyOf4(row.m_nFrom, end, row.m_set), row.m_nFound)
            << row.m_szText;
    }
    std::mt19937 random(11);
    const char alphabet[] = {' ', '#', '"', '*', '/', 'a', '\''};
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 100, ' ');
        for (char& c : text) {
            c = alphabet[random() % sizeof alphabet];
        }
        char set[4];
        for (char& c : set) {
            c = alphabet[random() % sizeof alphabet];
        }
        const std::string padded = Padded(text);
        const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        // find_first_of gives npos, the largest size_t, when it finds nothing; min turns that into
        // the text's length, which the searches return.
        const std::size_t found =
            std::min(text.find_first_of(std::string_view(set, sizeof set), from), text.size());
        EXPECT_EQ(FindAnyOf4Portable(padded.data(), from, text.size(), set), found) << text;
#ifdef KELVANE_TEXT_SCAN_SSE2
        EXPECT_EQ(FindAnyOf4Sse2(padded.data(), from, text.size(), set), found) << text;
#endif
    }
}

// Zero gives 63, the same as a word with only its top bit set, so a caller that must tell them
// apart has to test for zero itself.
TEST(TextScanTest, LowestBitOrTop) {
    EXPECT_EQ(LowestBitOrTop(0), 63u);
    EXPECT_EQ(LowestBitOrTop(1), 0u);
    EXPECT_EQ(LowestBitOrTop(std::uint64_t{1} << 63), 63u);
    EXPECT_EQ(LowestBitOrTop(0b1011000), 3u);
}

}  // namespace
}  // namespace kelvane
