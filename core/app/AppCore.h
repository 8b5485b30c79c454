// What every windowed program of the tool set shares, apart from the Qt
// application object itself: the translation object, the log, the start-up
// checks. CWinAppEx joins it to QApplication; tests use it on its own, since a
// process has only one QApplication.
//
// The current application core is registered process-wide; libraries reach the
// one translation object and the one log through it (GetLangString, TzLog).
#pragma once
#include "tz418L1_export.h"
#include "core/app/WinVersion.h"
#include "platform/translation/TransLang.h"
#include "platform/types/WinTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CLog;

class TZ418L1_EXPORT CAppCore {
public:
  // The first core constructed becomes the current one until it is destroyed.
  CAppCore();
  virtual ~CAppCore();
  CAppCore(const CAppCore&) = delete;
  CAppCore& operator=(const CAppCore&) = delete;

  // Loads the language data and refuses unsupported systems; each failure
  // tells the user and gives FALSE. Programs override it and call it first.
  virtual BOOL InitInstance();
  // The exit code of the program.
  virtual int ExitInstance();

  std::string GetLangString(int category, const char* key, UINT defaultId) const;
  CTransLang* GetTransLang() { return m_pTransLang; }
  const CTransLang* GetTransLang() const { return m_pTransLang; }

  // The process's log; the core owns it. Setting another deletes the old one
  // once no thread is writing to it.
  void SetLog(std::unique_ptr<CLog> log);
  CLog* GetLog() const;
  // A share of the log that stays valid while held, for writers on any thread.
  std::shared_ptr<CLog> ShareLog() const;

  void SetExitCode(int code) { m_exitCode = code; }

  // The level the user logged on at: 0 manager, 1 service. The shell stores
  // what the login returned; changing a password reads it to know whose.
  int GetCurrentAccessLevel() const { return m_currentAccessLevel.load(); }
  void SetCurrentAccessLevel(int level) { m_currentAccessLevel.store(level); }

  // WinVer codes the tools refuse: 2, 3, 4 and 6.
  static bool IsSupportedWinVersion(int winVer);

protected:
  bool CanRunOnThisOS() const;
  // The system's version code; tests pretend to be another system.
  virtual int QueryWinVersion() const { return GetWinVersion(); }

private:
  CTransLang* m_pTransLang;
  CTransLang m_transLang;
  mutable std::mutex m_logMutex;
  std::shared_ptr<CLog> m_log;
  int m_exitCode = 0;
  std::atomic<int> m_currentAccessLevel{0};
};

// The current application core; null when none exists.
TZ418L1_EXPORT CAppCore* AfxGetAppCore();

// The text of key in category in the current language; without an application
// core, the built-in text of defaultId (or the key).
TZ418L1_EXPORT std::string GetLangString(int category, const char* key, UINT defaultId);

// Writes one entry to the current application's log, when there is one.
TZ418L1_EXPORT void TzLog(const std::string& message, const char* sourceFile = "", int line = 0);
#define TZ_LOG(message) TzLog((message), __FILE__, __LINE__)
