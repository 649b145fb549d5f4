#include "core/line_rules.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(LineRulesTest, CFamilyAnswers) {
    const struct {
        const char* m_szBody;
        bool m_bBlockBefore;
        bool m_bStepBack;
        LineKind m_kind;        // when counted
        std::size_t m_nStepTo;  // when stepping back
        bool m_bBlockAfter;
    } rows[] = {
        {"", false, false, LineKind::Blank, 0, false},
        {" \t", true, false, LineKind::Comment, 0, true},
        {"// c", false, false, LineKind::Comment, 0, false},
        {"// c", true, false, LineKind::Comment, 0, true},
        {"// c */ y;", true, true, LineKind::Code, 7, false},
        {"/* a */ x", false, true, LineKind::Code, 7, false},
        {"/* a */", false, false, LineKind::Comment, 0, false},
        {"/*/", false, false, LineKind::Comment, 0, true},
        {"/*/", true, false, LineKind::Comment, 0, false},
        {"/**/", false, false, LineKind::Comment, 0, false},
        {"x /* a", false, false, LineKind::Code, 0, false},
        {"*/", false, false, LineKind::Code, 0, false},
        {"a */  b", true, true, LineKind::Code, 4, false},
    };
    for (const auto& row : rows) {
        bool block = row.m_bBlockBefore;
        const LineAnswer answer = ClassifyCFamilyLine({row.m_szBody, true}, block);
        SCOPED_TRACE(row.m_szBody);
        EXPECT_EQ(answer.m_bStepBack, row.m_bStepBack);
        if (row.m_bStepBack) {
            EXPECT_EQ(answer.m_nStepTo, row.m_nStepTo);
        } else {
            EXPECT_EQ(answer.m_kind, row.m_kind);
        }
        EXPECT_EQ(block, row.m_bBlockAfter);
    }
}

TEST(LineRulesTest, BasicKeywordNeedsAnEnd) {
    const struct {
        const char* m_szBody;
        bool m_bLf;
        LineKind m_kind;
    } rows[] = {
        {"rem", false, LineKind::Comment},  {"rem", true, LineKind::Comment},
        {"REM x", true, LineKind::Comment}, {"remx", true, LineKind::Code},
        {"re", false, LineKind::Code},      {"'", false, LineKind::Comment},
        {"", true, LineKind::Blank},        {"\r", true, LineKind::Code},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ClassifyBasicLine({row.m_szBody, row.m_bLf}), row.m_kind) << row.m_szBody;
    }
}

}  // namespace
}  // namespace kelvane
