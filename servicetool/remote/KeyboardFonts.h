// The fonts of the remote tab, in one place. The scale's display faces and
// the legend faces of the original keyboards are not installed here; we draw
// with faces of our own choosing: a bold sans for the Latin legends, a serif
// for the Greek layouts, a condensed sans for the Arabic ones, and a bold
// monospace (alpha line) and a bold sans (segment fields) for the display.
#pragma once

#include "servicetool/remote/KeyLegends.h"

#include <QFont>

class QWidget;

namespace KeyboardFonts {

QFont legendFont(LegendFace face, int pointSize);

QFont alphaDisplayFont();
QFont segmentDisplayFont();

// The display faces need no font file: nothing to register or remove. Kept
// so the start-up and the closing have their steps.
void registerDisplayFonts();
void removeDisplayFonts();

} // namespace KeyboardFonts
