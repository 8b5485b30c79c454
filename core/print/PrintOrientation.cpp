/*
 * Keeps one default orientation for the whole process in an atomic, so a change and the return of
 * the previous value are a single step.
 */
#include "core/print/PrintOrientation.h"

#include <atomic>

namespace {
std::atomic<int> defaultOrientation{DMORIENT_PORTRAIT};
} // namespace

DWORD SetPrintOrientation(int orientation)
{
  if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE)
    return DMORIENT_PORTRAIT;
  return static_cast<DWORD>(defaultOrientation.exchange(orientation));
}

QPageLayout::Orientation DefaultPrintOrientation()
{
  return defaultOrientation.load() == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
}
