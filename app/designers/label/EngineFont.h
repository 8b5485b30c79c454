// The one face the label engine prints its texts in, without grey edges.
#pragma once
#include <QFont>

#include <algorithm>

inline QFont EngineFont(int pixelSize)
{
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, pixelSize));
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}
