// What one of a count run's 1 ms pauses lasts: the desktop program's pause (a 1 ms sleep)
// timed with the system's default timer and within a FineTimerScope, as a count run holds it.
// On Windows the default tick is 15.6 ms unless some program raised the resolution; under
// Wine sleeps follow the host's timers either way.
//   pause_bench [PAUSES]   (default 500)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/timer_resolution.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double m_mean = 0;
    double m_median = 0;
    double m_max = 0;
};

Figures TimePauses(int pauses) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(pauses));
    for (int i = 0; i < pauses; ++i) {
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // SleepTickPause::Pause
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Figures figures;
    for (const double one : ms) {
        figures.m_mean += one / pauses;
    }
    std::sort(ms.begin(), ms.end());
    figures.m_median = ms[ms.size() / 2];
    figures.m_max = ms.back();
    return figures;
}

// A count of a 15,000-file tree is paced at some 10,000 pauses (one per 100 reads).
constexpr double kPausesOfALargeCount = 10000;

void Print(const char* label, const Figures& figures) {
    std::printf("%-28s mean %6.3f ms  median %6.3f ms  max %7.3f ms  10,000 pauses: %6.1f s\n",
                label, figures.m_mean, figures.m_median, figures.m_max,
                figures.m_mean * kPausesOfALargeCount / 1000);
}

}  // namespace

int main(int argc, char** argv) {
    const int pauses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    std::printf("one 1 ms pause, %d times each:\n", pauses);
    Print("default timer:", TimePauses(pauses));
    {
        const kelvane::FineTimerScope fine;
        Print("within a count run's scope:", TimePauses(pauses));
    }
    return 0;
}
