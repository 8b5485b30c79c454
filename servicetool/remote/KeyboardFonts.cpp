/*
 * Builds the fonts by face name and gives each a style hint, so that Qt can fall back on a face of
 * the same kind where DejaVu is not installed. The caller chooses the size of a legend font, while
 * the two display fonts have fixed sizes.
 */
#include "servicetool/remote/KeyboardFonts.h"

namespace KeyboardFonts {

namespace {

QString familyOf(LegendFace face)
{
  switch (face) {
  case LegendFace::Symbol:
    return QStringLiteral("DejaVu Serif");
  case LegendFace::QuranStandard:
    return QStringLiteral("DejaVu Sans Condensed");
  case LegendFace::Arial:
    break;
  }
  return QStringLiteral("DejaVu Sans");
}

} // namespace

QFont legendFont(LegendFace face, int pointSize)
{
  QFont font(familyOf(face));
  font.setStyleHint(face == LegendFace::Symbol ? QFont::Serif : QFont::SansSerif);
  font.setPointSize(pointSize);
  // Only the Latin legends are bold; the Greek and Arabic ones keep normal weight.
  font.setBold(face == LegendFace::Arial);
  return font;
}

QFont alphaDisplayFont()
{
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setBold(true);
  font.setPointSize(14);
  return font;
}

QFont segmentDisplayFont()
{
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPointSize(16);
  return font;
}

void registerDisplayFonts() {}

void removeDisplayFonts() {}

} // namespace KeyboardFonts
