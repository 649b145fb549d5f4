// clang-format off
#include <windows.h>
#include <timeapi.h>  // after windows.h, whose types it uses
// clang-format on

#include "platform/timer_resolution.h"

namespace kelvane {
namespace {

constexpr UINT kPeriodMs = 1;

}  // namespace

FineTimerScope::FineTimerScope() : m_bRaised(timeBeginPeriod(kPeriodMs) == TIMERR_NOERROR) {}

FineTimerScope::~FineTimerScope() {
    if (m_bRaised) {
        timeEndPeriod(kPeriodMs);
    }
}

}  // namespace kelvane
