/*
 * Tells every top-level window that the application font changed, doing nothing without a
 * QApplication.
 */
#include "core/app/FontChange.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

LRESULT SendFontChangeMessage()
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return 0;
  // Each window needs its own event, since the queue deletes it after delivery.
  for (QWidget* window : QApplication::topLevelWidgets())
    QCoreApplication::postEvent(window, new QEvent(QEvent::ApplicationFontChange));
  return 0;
}
