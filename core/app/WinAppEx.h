// The application base of the windowed programs: the Qt application object
// joined to the shared start-up, texts and log of CAppCore. A program calls
// InitInstance before showing its first window, ends when it gives FALSE, and
// calls ExitInstance (with SetExitCode(exec())) after the event loop.
#pragma once
#include "tz418L1_export.h"
#include "core/app/AppCore.h"

#include <QApplication>

class TZ418L1_EXPORT CWinAppEx : public QApplication, public CAppCore {
  Q_OBJECT
public:
  CWinAppEx(int& argc, char** argv);
  ~CWinAppEx() override;
};

// The current application object when it is a CWinAppEx; null otherwise.
TZ418L1_EXPORT CWinAppEx* AfxGetAppEx();
