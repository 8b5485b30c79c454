// The support tool's entry point.
#include <QApplication>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TZ418"));

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("TZ418"));
  frame.show();

  // Smoke runs (scripts, CI) ask the program to leave once its window is up.
  if (QApplication::arguments().contains(QStringLiteral("--exit-after-start")))
    QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
