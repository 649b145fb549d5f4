/*
 * Both ends of the scope are empty here, so m_bRaised stays false.
 */
#include "platform/timer_resolution.h"

namespace kelvane {

FineTimerScope::FineTimerScope() = default;

FineTimerScope::~FineTimerScope() = default;

}  // namespace kelvane
