/*
 * Feeds each known input through the slow reader model and compares counts, status, requests and
 * ticks in one step, since ModelCount's defaulted equality covers every field.
 */
#include "tests/core/reader_model.h"

#include <gtest/gtest.h>

#include "tests/core/reader_cases.h"

namespace kelvane {

namespace {

class ReaderModelTest : public testing::TestWithParam<CaseRow> {};

TEST_P(ReaderModelTest, GivesKnownCounts) {
    // The parameter carries an index and a language; the bytes stay in the case table.
    const ReaderCase& row = ReaderCases()[GetParam().m_nCase];
    const ModelCount expected{row.m_expected, row.m_status, row.m_nRequests, row.m_nTicks};
    EXPECT_EQ(ModelCountFile(row.m_strBytes, GetParam().m_language, row.m_errorAt), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderModelTest, testing::ValuesIn(CaseRows()),
                         [](const testing::TestParamInfo<CaseRow>& info) {
                             return CaseRowName(info.param);
                         });

}  // namespace
}  // namespace kelvane
