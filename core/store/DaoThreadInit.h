// Starts and ends one thread's use of the database engine.
//
// A worker thread that reaches data files holds one: InitInstance is the last
// step of its start-up, ExitInstance comes at its exit. The application keeps
// the main thread's in an object of its own (InitApplicationInstance), and no
// ExitInstance ever releases that engine. Both calls do nothing on a thread
// without a framework thread object (CDaoEngine::HasFrameworkThread): a plain
// thread simply starts an engine when it first opens a database.
//
// Lock order: CDaoThreadInit's lock guards only the engine references; no
// database call is made while it is held, and it is never taken while the
// database lock (CMTDaoDatabase::m_cs) is held.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <mutex>

class CDaoEngine;

class TZ418L1_EXPORT CDaoThreadInit {
public:
  CDaoThreadInit();
  // Stops being the application's engine holder if it was.
  ~CDaoThreadInit();
  CDaoThreadInit(const CDaoThreadInit&) = delete;
  CDaoThreadInit& operator=(const CDaoThreadInit&) = delete;

  // Starts a new engine for the calling thread and keeps it. Throws
  // CDaoException when the engine cannot start.
  void InitInstance();
  // Unless this is the application's engine: releases the kept engine and
  // points the thread at the application's engine.
  void ExitInstance();

  // The application's start-up, on the main thread: starts the engine, keeps
  // it here and makes it the application's engine. When the engine cannot
  // start, tells the user "DAO 3.6 could not be initialized\nExiting
  // Application" (error icon) and gives FALSE: the program ends.
  BOOL InitApplicationInstance();

  std::shared_ptr<CDaoEngine> GetEngine() const;
  // The engine the application keeps for its main thread; null before its
  // start-up and after its holder is gone.
  static std::shared_ptr<CDaoEngine> GetApplicationEngine();

private:
  std::shared_ptr<CDaoEngine> m_pDaoEngine;

  static std::mutex m_cs;
  static CDaoThreadInit* s_pApplicationInit; // the application's holder, under m_cs
};
