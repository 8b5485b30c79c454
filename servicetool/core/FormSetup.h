// Placing windows. The tool's geometry rules are in twips (1440 to the inch);
// Qt works in pixels, so the rules convert with the screen's logical DPI.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Module3 {

// Pixels to twips and back for the given widget's screen (96 DPI gives 15).
double twipsPerPixel(const QWidget* widget);
int twipsToPixels(double twips, const QWidget* widget);
double pixelsToTwips(int pixels, const QWidget* widget);

// Top-left corner that centres a frame of size inner over the frame outer;
// a larger inner frame gets a corner left of or above outer's.
QPoint centredPosition(const QRect& outer, const QSize& inner);
// A centred top below 200 twips (negative too) moves to the screen's top edge.
double topOrScreenEdge(double centredTopTwips);

// Centres dialog over the main window (outer frames) and returns the
// dialog's new top in twips.
double centreForm(QWidget* dialog, const QWidget* mainWindow);
// For the selection dialogs: centreForm, then the top edge of the screen when
// the centred top is below 200 twips.
void centreSelectionForm(QWidget* dialog, const QWidget* mainWindow);
// Centres the main window on its screen, top edge when below 200 twips.
void centreOnScreen(QWidget* window);

} // namespace Module3
