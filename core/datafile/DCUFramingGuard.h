// Holds the codec's framing state for one save or load. Threads take turns;
// a save or load nested on the same thread (started from the event processing
// inside another) gets the state to itself and gives the outer one its state
// back when it ends. Internal to the codec.
#pragma once
#include "core/datafile/DCUFile.h"

class CDCUFramingGuard {
public:
  CDCUFramingGuard();
  ~CDCUFramingGuard();
  CDCUFramingGuard(const CDCUFramingGuard&) = delete;
  CDCUFramingGuard& operator=(const CDCUFramingGuard&) = delete;

private:
  bool m_nested;
  CDCUFile::DCUSTATUS m_outerStatus;
  BYTE m_outerBcc;
};
