// The service tool's entry point: the main window's start-up, then its event
// loop until the window closes.
#include "servicetool/core/CommandLine.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/frmMain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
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
