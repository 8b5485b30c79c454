/*
 * Keeps one pointer to the main window for the whole program and embeds pop-up windows in that
 * window's client area. The slot is a QPointer, so once the main window is destroyed the getter
 * yields null and an insertion goes to the fallback its caller passed.
 */
#include "controls/print/PrintMainWindow.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {
QPointer<QWidget>& MainWindowSlot()
{
  static QPointer<QWidget> window;
  return window;
}

QWidget* MainClientArea(QWidget* fallback)
{
  QWidget* main = GetPrintMainWindow();
  auto* frame = qobject_cast<QMainWindow*>(main);
  if (frame && frame->centralWidget()) {
    if (auto* mdi = qobject_cast<QMdiArea*>(frame->centralWidget()))
      return mdi->viewport();
    return frame->centralWidget();
  }
  return main ? main : fallback;
}
} // namespace

void SetPrintMainWindow(QWidget* window) { MainWindowSlot() = window; }

QWidget* GetPrintMainWindow() { return MainWindowSlot().data(); }

void InsertIntoMainClientArea(QWidget* window, QWidget* fallback)
{
  if (!window)
    return;
  QWidget* client = MainClientArea(fallback);
  // A pop-up becomes a child of the client area.
  window->setParent(client, Qt::Widget);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  if (client) {
    const QSize size = window->size();
    window->move(std::max(0, (client->width() - size.width()) / 2),
                 std::max(0, (client->height() - size.height()) / 2));
  }
  // setParent has hidden the window, so it must be shown again before it can take the focus.
  window->show();
  window->setFocus();
}
