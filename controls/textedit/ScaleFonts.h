// The scale's raster fonts on the PC. Each of the four scale character sets
// has a face ("TZ418 Font6 EN" ...) that is a data file of the installation,
// beside the library like the character-set maps; a face counts as installed
// only when its file is there. Cells are drawn one scale byte at a time in
// the face's glyph for that byte.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QFont>
#include <QString>

#include <string>

class TZ418L1_EXPORT CScaleFonts {
public:
  // True when face is a scale font whose file is installed (exact name).
  static bool FindFont(const char* face);
  // The font of face at its own size; false, with font untouched, when the
  // face is not installed.
  static bool CreateScaleFont(const char* face, QFont& font);
  // What the font shows for one scale byte of charset (no shaping: Arabic
  // text reaches the cells already in its shaped forms).
  static QString GlyphText(BYTE code, BYTE charset);
  // The folder the font files are looked up in, with its trailing '/';
  // empty (the default) means beside the library. Tests point it elsewhere.
  static void SetFontFolder(const std::string& folder);
};
