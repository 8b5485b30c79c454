// Per-thread start and end of the engine's use.
#include "core/store/DaoThreadInit.h"
#include "platform/dao/DaoEngine.h"
#include "platform/dao/DaoException.h"
#include "platform/prompt/UserPrompt.h"

// One lock serves all objects, because ExitInstance also reads the engine reference of the
// application's holder.
std::mutex CDaoThreadInit::m_cs;
CDaoThreadInit* CDaoThreadInit::s_pApplicationInit = nullptr;

namespace {
using Lock = std::lock_guard<std::mutex>;
} // namespace

CDaoThreadInit::CDaoThreadInit() = default;

CDaoThreadInit::~CDaoThreadInit()
{
  Lock lock(m_cs);
  // Another object may have become the holder since, and its registration must stay.
  if (s_pApplicationInit == this)
    s_pApplicationInit = nullptr;
}

void CDaoThreadInit::InitInstance()
{
  if (!CDaoEngine::HasFrameworkThread())
    return;
  Lock lock(m_cs);
  // If this throws, the lock is released and both the kept engine and the thread's engine stay as
  // they were.
  std::shared_ptr<CDaoEngine> engine = CDaoEngine::Create();
  CDaoEngine::SetThreadEngine(engine);
  m_pDaoEngine = std::move(engine);
}

void CDaoThreadInit::ExitInstance()
{
  if (!CDaoEngine::HasFrameworkThread())
    return;
  Lock lock(m_cs);
  std::shared_ptr<CDaoEngine> application = s_pApplicationInit ? s_pApplicationInit->m_pDaoEngine : nullptr;
  // The application's own holder compares equal here and so keeps its engine. A thread that has no
  // engine set is left alone as well.
  if (m_pDaoEngine != application && CDaoEngine::GetThreadEngine()) {
    m_pDaoEngine.reset();
    CDaoEngine::SetThreadEngine(std::move(application));
  }
}

BOOL CDaoThreadInit::InitApplicationInstance()
{
  try {
    Lock lock(m_cs);
    std::shared_ptr<CDaoEngine> engine = CDaoEngine::Create();
    CDaoEngine::SetThreadEngine(engine);
    m_pDaoEngine = std::move(engine);
    // Set last, so a failed start never registers a holder without an engine.
    s_pApplicationInit = this;
  } catch (const CDaoException&) {
    // Told outside the lock: the answer may take a while.
    TzMessageBox("DAO 3.6 could not be initialized\nExiting Application", TZ_MB_OK | TZ_MB_ICONSTOP);
    return FALSE;
  }
  return TRUE;
}

std::shared_ptr<CDaoEngine> CDaoThreadInit::GetEngine() const
{
  // The copy is made under the lock and shares ownership, so the caller's engine stays alive after
  // this object lets go of it.
  Lock lock(m_cs);
  return m_pDaoEngine;
}

std::shared_ptr<CDaoEngine> CDaoThreadInit::GetApplicationEngine()
{
  Lock lock(m_cs);
  return s_pApplicationInit ? s_pApplicationInit->m_pDaoEngine : nullptr;
}
