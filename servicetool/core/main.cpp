// The service tool's entry point: the main window's start-up, then its event
// loop until the window closes.
#include "servicetool/core/CommandLine.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/SetPasswordCommand.h"
#include "servicetool/core/frmMain.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

int main(int argc, char* argv[])
{
  // An administrator sets a password and nothing else runs; no display needed.
  for (int i = 1; i < argc; ++i)
    if (QString::fromLocal8Bit(argv[i]) == setPasswordSwitch)
      return setPasswordCommand(i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString(), std::cin, std::cout,
                                true);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tz418ST"));

  const CommandLine commandLine = CommandLine::fromApplication();
  // A smoke run has nobody to answer: messages go to standard error.
  StderrPrompt quietPrompt;
  const bool smokeRun = commandLine.has(CommandLine::exitAfterStart);
  if (smokeRun)
    setServicePrompt(&quietPrompt);

  frmMain window(commandLine);
  if (!window.Form_Load())
    return 0;
  if (smokeRun)
    QTimer::singleShot(0, &window, &QWidget::close);
  const int result = app.exec();
  setServicePrompt(nullptr);
  return result;
}
