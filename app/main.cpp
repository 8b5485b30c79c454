// The support tool's entry point.
#include "core/WinAppEx.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <cstdlib>

int main(int argc, char* argv[])
{
  CWinAppEx app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TZ418"));
  if (!app.InitInstance()) {
    app.ExitInstance();
    return EXIT_FAILURE;
  }

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("TZ418"));
  frame.show();

  // Smoke runs (scripts, CI) ask the program to leave once its window is up.
  if (QApplication::arguments().contains(QStringLiteral("--exit-after-start")))
    QTimer::singleShot(0, &app, &QApplication::quit);
  app.SetExitCode(app.exec());
  return app.ExitInstance();
}
