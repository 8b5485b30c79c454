// The support tool's entry point.
#include "core/login/DefaultPasswordCommand.h"
#include "core/app/WinAppEx.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char* argv[])
{
  // An administrator sets a level's default password and nothing else runs;
  // a console command, so no window system is needed.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], kSetDefaultPasswordSwitch) == 0)
      return SetDefaultPasswordCommand(i + 1 < argc ? argv[i + 1] : "", std::cin, std::cout, true);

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
