/*
 * Maps each TzSysColour to a palette role and returns the application's colour for it as a
 * COLORREF. The palette is read at every call, so a caller that keeps the result misses later
 * theme changes.
 */
#include "controls/widgets/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

COLORREF TzGetSysColor(TzSysColour which)
{
  // A value outside the enumeration matches no case and gets the button face.
  QPalette::ColorRole role = QPalette::Button;
  switch (which) {
  case TzSysColour::WindowText: role = QPalette::WindowText; break;
  // Base is the background of entry fields and lists; QPalette::Window would be the general
  // background.
  case TzSysColour::Window: role = QPalette::Base; break;
  case TzSysColour::ButtonFace: role = QPalette::Button; break;
  case TzSysColour::ButtonText: role = QPalette::ButtonText; break;
  case TzSysColour::ButtonHighlight: role = QPalette::Light; break;
  case TzSysColour::ButtonShadow: role = QPalette::Dark; break;
  case TzSysColour::Highlight: role = QPalette::Highlight; break;
  }
  const QColor colour = QGuiApplication::palette().color(QPalette::Active, role);
  return TzRGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}
