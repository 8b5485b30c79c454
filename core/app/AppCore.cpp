/*
 * Holds the process-wide pointer to the current application core and sends translated texts and
 * log entries through it, so that libraries need no core of their own. The log is shared under a
 * mutex, which lets one thread replace it while another writes. Start-up loads the language data
 * first, because the refusal of an unsupported system is itself a translated text.
 */
#include "core/app/AppCore.h"
#include "core/app/Log.h"
#include "platform/prompt/UserPrompt.h"

#include <atomic>
#include <utility>

namespace {
std::atomic<CAppCore*> g_current{nullptr};
} // namespace

CAppCore::CAppCore() : m_pTransLang(&m_transLang)
{
  CAppCore* none = nullptr;
  // Succeeds only while no core is registered, so a second core leaves the first in place.
  g_current.compare_exchange_strong(none, this);
}

CAppCore::~CAppCore()
{
  CAppCore* self = this;
  // Clears the pointer only if it is this core; destroying a second one does not unregister the
  // first.
  g_current.compare_exchange_strong(self, nullptr);
}

BOOL CAppCore::InitInstance()
{
  if (!m_pTransLang->Create()) {
    TzMessageBox("Language files not found.", TZ_MB_OK);
    return FALSE;
  }
  if (!CanRunOnThisOS()) {
    TzMessageBox(GetLangString(3, "unsupportedOS", 5619), TZ_MB_OK | TZ_MB_ICONSTOP);
    return FALSE;
  }
  // The rich edit control, its library and OLE need no preparation under Qt:
  // QTextEdit and the clipboard work once QApplication exists.
  return TRUE;
}

int CAppCore::ExitInstance() { return m_exitCode; }

std::string CAppCore::GetLangString(int category, const char* key, UINT defaultId) const
{
  return m_pTransLang->GetLangString(category, key, defaultId);
}

void CAppCore::SetLog(std::unique_ptr<CLog> log)
{
  // Declared outside the lock so that a log's destructor never runs with the mutex held.
  std::shared_ptr<CLog> old;
  {
    std::lock_guard<std::mutex> lock(m_logMutex);
    old = std::exchange(m_log, std::shared_ptr<CLog>(std::move(log)));
  }
  // old goes here, or with the last writer still holding a share.
}

// The bare pointer is good only until the next SetLog; use ShareLog where another thread may
// replace the log.
CLog* CAppCore::GetLog() const
{
  std::lock_guard<std::mutex> lock(m_logMutex);
  return m_log.get();
}

std::shared_ptr<CLog> CAppCore::ShareLog() const
{
  std::lock_guard<std::mutex> lock(m_logMutex);
  return m_log;
}

bool CAppCore::IsSupportedWinVersion(int winVer)
{
  return winVer != WINVER_95 && winVer != WINVER_98 && winVer != WINVER_ME && winVer != WINVER_NT4;
}

bool CAppCore::CanRunOnThisOS() const { return IsSupportedWinVersion(QueryWinVersion()); }

CAppCore* AfxGetAppCore() { return g_current.load(); }

std::string GetLangString(int category, const char* key, UINT defaultId)
{
  if (const CAppCore* app = AfxGetAppCore())
    return app->GetLangString(category, key, defaultId);
  static const CTransLang builtIn; // never created: gives the built-in texts
  return builtIn.GetLangString(category, key, defaultId);
}

void TzLog(const std::string& message, const char* sourceFile, int line)
{
  const CAppCore* app = AfxGetAppCore();
  if (!app)
    return;
  // The share lives until the call returns, so the log can't be deleted in the middle of an entry.
  if (const std::shared_ptr<CLog> log = app->ShareLog())
    log->LogMessage(message, sourceFile ? sourceFile : "", line);
}
