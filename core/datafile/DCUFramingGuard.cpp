#include "core/datafile/DCUFramingGuard.h"

#include <mutex>

namespace {

std::recursive_mutex g_framingLock;
int g_depth = 0; // guarded by g_framingLock

} // namespace

CDCUFramingGuard::CDCUFramingGuard()
{
  g_framingLock.lock();
  m_nested = g_depth++ > 0;
  m_outerStatus = CDCUFile::status;
  m_outerBcc = CDCUFile::Bcc;
}

CDCUFramingGuard::~CDCUFramingGuard()
{
  // The outermost transfer leaves its final state for callers to inspect.
  if (m_nested) {
    CDCUFile::status = m_outerStatus;
    CDCUFile::Bcc = m_outerBcc;
  }
  --g_depth;
  g_framingLock.unlock();
}
