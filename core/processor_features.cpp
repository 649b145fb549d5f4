/*
 * Queries the processor once through CPUID and XGETBV and keeps the answer in a function-local
 * static, whose initialisation the language makes thread-safe. The real query is built for x86
 * under GCC or Clang; other builds get an Ask that reports every feature as absent.
 */
#include "core/processor_features.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define KELVANE_CPUID 1
#endif

namespace kelvane {

namespace {

#ifdef KELVANE_CPUID
// Leaf 1, ECX; leaf 7 sub-leaf 0, EBX.
constexpr unsigned kOsXsave = 1U << 27;
constexpr unsigned kAvx = 1U << 28;
constexpr unsigned kPopcnt = 1U << 23;
constexpr unsigned kBmi1 = 1U << 3;
constexpr unsigned kAvx2 = 1U << 5;
// XCR0: the SSE and AVX register states.
constexpr unsigned kYmmState = 0x6;

ProcessorFeatures Ask() {
    ProcessorFeatures features;
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return features;
    }
    const unsigned leaf1 = ecx;
    features.m_bPopcnt = (leaf1 & kPopcnt) != 0;
    bool ymmSaved = false;
    // XGETBV faults unless the system has enabled XSAVE, so this bit is tested before the
    // instruction runs.
    if ((leaf1 & kOsXsave) != 0 && (leaf1 & kAvx) != 0) {
        unsigned xcr0 = 0;
        unsigned high = 0;
        __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
        // Both state bits are needed: an XCR0 of 0x3 leaves 0x2 after the mask, and AVX2 is then
        // reported absent.
        ymmSaved = (xcr0 & kYmmState) == kYmmState;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
        // Without leaf 7 the POPCNT answer from leaf 1 still stands.
        return features;
    }
    features.m_bBmi = (ebx & kBmi1) != 0;
    features.m_bAvx2 = ymmSaved && (ebx & kAvx2) != 0;
    return features;
}
#else
ProcessorFeatures Ask() {
    return {};
}
#endif

}  // namespace

const ProcessorFeatures& ThisProcessor() {
    static const ProcessorFeatures features = Ask();
    return features;
}

}  // namespace kelvane
