/*
 * Centres windows over the main window or on their screen, and moves a window up to the screen's
 * edge when its centred top is below 200 twips. centredPosition works in pixels; the result is
 * converted with the widget's logical DPI for the test in topOrScreenEdge, and the move is in
 * pixels again.
 */
#include "servicetool/core/FormSetup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace Module3 {

namespace {
constexpr double twipsPerInch = 1440.0;
constexpr double screenEdgeBelowTwips = 200.0;

double logicalDpi(const QWidget* widget)
{
  // Without a screen, or with a DPI of 0, 96 is used, which also keeps twipsPerPixel from dividing
  // by zero.
  const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return dpi > 0.0 ? dpi : 96.0;
}

QScreen* screenOf(const QWidget* widget)
{
  return widget ? widget->screen() : QGuiApplication::primaryScreen();
}
} // namespace

double twipsPerPixel(const QWidget* widget) { return twipsPerInch / logicalDpi(widget); }

int twipsToPixels(double twips, const QWidget* widget)
{
  return int(std::lround(twips / twipsPerPixel(widget)));
}

double pixelsToTwips(int pixels, const QWidget* widget) { return pixels * twipsPerPixel(widget); }

QPoint centredPosition(const QRect& outer, const QSize& inner)
{
  // An outer frame 800 wide at left 100 and an inner one 600 wide give 100 + 200 / 2 = 200.
  return {outer.left() + (outer.width() - inner.width()) / 2,
          outer.top() + (outer.height() - inner.height()) / 2};
}

double topOrScreenEdge(double centredTopTwips)
{
  return centredTopTwips < screenEdgeBelowTwips ? 0.0 : centredTopTwips;
}

double centreForm(QWidget* dialog, const QWidget* mainWindow)
{
  const QPoint corner = centredPosition(mainWindow->frameGeometry(), dialog->frameGeometry().size());
  dialog->move(corner);
  return pixelsToTwips(corner.y(), dialog);
}

void centreSelectionForm(QWidget* dialog, const QWidget* mainWindow)
{
  const double top = centreForm(dialog, mainWindow);
  // The exact comparison works because topOrScreenEdge returns either its argument unchanged or 0.
  if (topOrScreenEdge(top) != top) {
    const QScreen* screen = screenOf(dialog);
    dialog->move(dialog->x(), screen ? screen->geometry().top() : 0);
  }
}

void centreOnScreen(QWidget* window)
{
  const QScreen* screen = screenOf(window);
  if (!screen)
    return;
  const QRect area = screen->geometry();
  QPoint corner = centredPosition(area, window->frameGeometry().size());
  // Measured from the screen's own top, which need not be 0 on a desktop with several screens. At
  // 96 DPI a top of 13 pixels is 195 twips and snaps to the edge; 14 pixels are 210 and stay.
  if (topOrScreenEdge(pixelsToTwips(corner.y() - area.top(), window)) == 0.0)
    corner.setY(area.top());
  window->move(corner);
}

} // namespace Module3
