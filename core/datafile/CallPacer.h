// Spaces out the clock reads of a check that loops make once per node or
// record. Such calls often come less than a microsecond apart, where two
// clock reads per call cost more than the work of a node; other loops call
// once per slow step. Due() lets a call through after as many calls as
// passed in about one look period before, so a quick loop looks at the clock
// once per many calls and a slow one on every call, and what is checked
// keeps its pace.
#pragma once
#include <algorithm>
#include <chrono>

class CCallPacer {
public:
  using Clock = std::chrono::steady_clock;

  // Most calls let pass without a look: one loop that turns slow all at once
  // waits at most this many of its steps for the next look.
  static constexpr int kMostCallsPerLook = 16;
  static constexpr Clock::duration kLookEvery = std::chrono::milliseconds(1);

  CCallPacer() = default;
  // A pacer that looks about every lookEvery, letting at most mostCallsPerLook
  // calls pass between two looks.
  constexpr CCallPacer(Clock::duration lookEvery, int mostCallsPerLook)
    : m_lookEvery(lookEvery), m_mostCallsPerLook(std::max(mostCallsPerLook, 1))
  {
  }

  // True when this call should do its check.
  bool Due() { return --m_callsLeft <= 0 && Look(Clock::now()); }
  // As Due, at the time now (for tests).
  bool DueAt(Clock::time_point now) { return --m_callsLeft <= 0 && Look(now); }

  int CallsPerLook() const { return m_callsPerLook; }
  int MostCallsPerLook() const { return m_mostCallsPerLook; }
  // The time the last look read.
  Clock::time_point LastLook() const { return m_lastLook; }

private:
  bool Look(Clock::time_point now)
  {
    const Clock::duration since = now - m_lastLook;
    if (since < m_lookEvery)
      m_callsPerLook = std::min(m_callsPerLook * 2, m_mostCallsPerLook);
    else if (since > 2 * m_lookEvery)
      m_callsPerLook = 1;
    m_lastLook = now;
    m_callsLeft = m_callsPerLook;
    return true;
  }

  Clock::duration m_lookEvery = kLookEvery;
  int m_mostCallsPerLook = kMostCallsPerLook;
  int m_callsPerLook = 1;
  int m_callsLeft = 0;
  Clock::time_point m_lastLook{};
};
