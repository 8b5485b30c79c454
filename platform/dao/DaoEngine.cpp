// Per-thread engine state and the engine lock.
#include "platform/dao/DaoEngine.h"
#include "platform/dao/DaoException.h"

#include <QAbstractEventDispatcher>

#include <sqlite3.h>
#include <utility>

namespace {
// Gives each thread its own slot for a shared engine object and the whole process one lock.
// StartThreadEngine fills the slot on first need, while SetThreadEngine replaces or empties it, in
// both cases for the calling thread alone.
thread_local std::shared_ptr<CDaoEngine> t_engine;
} // namespace

std::shared_ptr<CDaoEngine> CDaoEngine::Create()
{
  if (sqlite3_threadsafe() == 0)
    AfxThrowDaoException(CDaoException::kEngineStart, "The database engine was built without thread safety.");
  const int rc = sqlite3_initialize();
  if (rc != SQLITE_OK)
    AfxThrowDaoException(CDaoException::kEngineStart,
                         std::string("The database engine could not start: ") + sqlite3_errstr(rc));
  return std::shared_ptr<CDaoEngine>(new CDaoEngine);
}

std::shared_ptr<CDaoEngine> CDaoEngine::GetThreadEngine() { return t_engine; }

std::shared_ptr<CDaoEngine> CDaoEngine::StartThreadEngine()
{
  if (!t_engine)
    t_engine = Create();
  return t_engine;
}

// Emptying the slot drops one reference; an engine still held elsewhere lives on.
void CDaoEngine::SetThreadEngine(std::shared_ptr<CDaoEngine> engine) { t_engine = std::move(engine); }

bool CDaoEngine::HasFrameworkThread() { return QAbstractEventDispatcher::instance() != nullptr; }

std::recursive_mutex& AfxGetDaoLock()
{
  // Built on the first call, even when several threads arrive together.
  static std::recursive_mutex lock;
  return lock;
}
