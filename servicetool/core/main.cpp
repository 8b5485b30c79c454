// The service tool's entry point.
#include <QApplication>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tz418ST"));

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("tz418ST"));
  frame.show();

  if (QApplication::arguments().contains(QStringLiteral("--exit-after-start")))
    QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
