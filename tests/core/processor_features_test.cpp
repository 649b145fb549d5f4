// The processor's features as the counting reads them, against the compiler's own reading of
// the same machine: a wrong bit would run a vector form the processor lacks, or pass one over.
#include "core/processor_features.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(ProcessorFeaturesTest, AgreeWithTheCompilersCheck) {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    const ProcessorFeatures& features = ThisProcessor();
    const struct {
        const char* m_name;
        bool m_bOurs;
        bool m_bCompilers;
    } rows[] = {
        {"avx2", features.m_bAvx2, __builtin_cpu_supports("avx2") != 0},
        {"popcnt", features.m_bPopcnt, __builtin_cpu_supports("popcnt") != 0},
        {"bmi", features.m_bBmi, __builtin_cpu_supports("bmi") != 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.m_bOurs, row.m_bCompilers) << row.m_name;
    }
#else
    GTEST_SKIP() << "no x86 features to compare";
#endif
}

}  // namespace
}  // namespace kelvane
