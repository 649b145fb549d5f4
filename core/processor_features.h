#pragma once

namespace kelvane {

// What the processor this runs on offers, of what the counting's searches choose between.
// Asked of it on the first call, with the few CPUID queries these need: the compiler's own
// check asks for every feature in a constructor at start, and under a hypervisor each query
// costs microseconds, which a run over a small tree noticed. All false where the searches
// have no such forms (another architecture, or a compiler without the queries).
struct ProcessorFeatures {
    bool m_bAvx2 = false;  // the instructions, and the system saves their registers
    bool m_bPopcnt = false;
    bool m_bBmi = false;  // BMI1: tzcnt, blsr
};

// Read once; safe from any thread.
const ProcessorFeatures& ThisProcessor();

}  // namespace kelvane
