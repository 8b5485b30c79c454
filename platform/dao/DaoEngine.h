// The database engine as the threads see it.
//
// SQLite needs no per-thread start, but the system ends and restarts the
// engine's use per thread and never lets one thread release the main thread's
// engine, so each thread has an engine object of its own (its "framework
// engine state"): a database keeps the engine it was opened in alive until it
// is closed. A thread gets one when it starts its use (CDaoThreadInit) or, at
// the latest, when it first creates or opens a database.
//
// The engine lock: every call into the engine, from any thread, runs under one
// process-wide re-entrant lock (CMTDaoDatabase::m_cs is this lock).
#pragma once
#include "tz418L1_export.h"

#include <memory>
#include <mutex>

class TZ418L1_EXPORT CDaoEngine {
public:
  // A new engine. Throws CDaoException (kEngineStart) when SQLite cannot start
  // or was built without thread safety: databases move between threads here.
  static std::shared_ptr<CDaoEngine> Create();

  // The calling thread's engine; null when none runs.
  static std::shared_ptr<CDaoEngine> GetThreadEngine();
  // The calling thread's engine, started when none runs.
  static std::shared_ptr<CDaoEngine> StartThreadEngine();
  // Points the calling thread's engine state at engine (null ends it).
  static void SetThreadEngine(std::shared_ptr<CDaoEngine> engine);

  // True when the calling thread has a framework thread object: the
  // application's main thread or a QThread, both of which run a Qt event
  // dispatcher. Plain threads have none.
  static bool HasFrameworkThread();

  CDaoEngine(const CDaoEngine&) = delete;
  CDaoEngine& operator=(const CDaoEngine&) = delete;

private:
  CDaoEngine() = default;
};

// The process-wide re-entrant engine lock.
TZ418L1_EXPORT std::recursive_mutex& AfxGetDaoLock();
