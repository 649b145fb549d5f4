#pragma once

namespace kelvane {

// While one lives, the system's timer runs at a millisecond, so that a 1 ms sleep lasts about
// 1 ms: Windows otherwise ticks every 15.6 ms, and a count run's thousands of 1 ms pauses
// would each wait a whole tick. Held for a count run only, since a fine timer costs the whole
// system power. POSIX sleeps are that fine already; there it does nothing.
class FineTimerScope {
  public:
    FineTimerScope();
    // Not defaulted: on Windows it gives the period back.
    ~FineTimerScope();  // NOLINT(performance-trivially-destructible)
    FineTimerScope(const FineTimerScope&) = delete;
    FineTimerScope& operator=(const FineTimerScope&) = delete;

  private:
    bool m_bRaised = false;  // the system granted it, so it is given back
};

}  // namespace kelvane
