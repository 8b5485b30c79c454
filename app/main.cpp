// The support tool's entry point.
#include "app/shell/AppConnectBalloon.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TZ418App.h"
#include "app/shell/WindowedPrompt.h"
#include "core/login/DefaultPasswordCommand.h"

#include <QApplication>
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

  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TZ418"));
  QApplication::setOrganizationName(QStringLiteral("PeltoRundax"));
  QApplication::setApplicationVersion(QStringLiteral(TZ_PROGRAM_VERSION));

  // Messages and questions of every library become message boxes on this
  // thread, and workers connecting to a scale show a note over the window.
  CWindowedPrompt prompt;
  IUserPrompt* previousPrompt = SetUserPrompt(&prompt);

  CTZ418App app(QApplication::arguments().mid(1));
  CAppConnectBalloon balloon([&app]() -> QWidget* { return app.GetMainFrame(); });
  IConnectBalloon* previousBalloon = SetConnectBalloon(&balloon);

  int exitCode = EXIT_FAILURE;
  if (app.InitInstance()) {
    // Smoke runs (scripts, CI) ask the program to leave once its window is up.
    if (app.GetArguments().contains(QLatin1String(CTZ418App::kExitAfterStartSwitch)))
      QTimer::singleShot(0, &qtApp, &QApplication::quit);
    app.SetExitCode(QApplication::exec());
    exitCode = app.ExitInstance();
  } else {
    // A cancelled logon or a second copy ends cleanly; only a failure is an error.
    const bool byChoice = app.EndedByChoice();
    app.ExitInstance();
    exitCode = byChoice ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  SetConnectBalloon(previousBalloon);
  SetUserPrompt(previousPrompt);
  return exitCode;
}
