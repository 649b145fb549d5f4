/*
 * Checks how AppendCsvField writes one field: a comma, quote, LF or CR puts it in quotes with
 * inner quotes doubled, while other bytes, a semicolon or tab among them, come out bare.
 */
#include "core/csv_report.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvane {
namespace {

using namespace std::string_view_literals;

struct CsvCase {
    const char* name;
    std::string_view field;
    std::string_view written;
};

TEST(AppendCsvFieldTest, Cases) {
    const CsvCase cases[] = {
        {"plain", "a.c"sv, "a.c"sv},
        {"empty", ""sv, ""sv},
        {"comma", "a,b.c"sv, "\"a,b.c\""sv},
        {"quote doubled", "say \"hi\".c"sv, "\"say \"\"hi\"\".c\""sv},
        {"newline", "a\nb"sv, "\"a\nb\""sv},
        {"carriage return", "a\rb"sv, "\"a\rb\""sv},
        {"other bytes pass", "\xFF\x01 ;\t"sv, "\xFF\x01 ;\t"sv},
    };
    for (const CsvCase& c : cases) {
        // Starts empty, so the comparison sees this field's output alone.
        std::string out;
        AppendCsvField(out, c.field);
        EXPECT_EQ(out, c.written) << c.name;
    }
}

}  // namespace
}  // namespace kelvane
