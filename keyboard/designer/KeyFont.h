// The font record of a key object, kept field for field as the keyboard file
// writes it (heights in pixels: negative for the character height, positive
// for the cell height), and its mapping to the fonts Qt draws with.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QFont>

#include <string>

inline constexpr int LF_FACESIZE = 32;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // 8-bit, always 0-terminated within the array.
  char lfFaceName[LF_FACESIZE] = {};

  friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

// The face name up to its terminator.
TZ418L2_EXPORT std::string GetFaceName(const LOGFONT& font);
// Cut to LF_FACESIZE - 1 bytes so the terminator always fits.
TZ418L2_EXPORT void SetFaceName(LOGFONT& font, const std::string& face);

// A font of the given size in tenths of a point on a 96 dpi screen, as a
// key object's default is made ("Arial", 80 gives height -11).
TZ418L2_EXPORT LOGFONT MakePointFont(int tenthsOfPoint, const std::string& face);

// The Qt font drawn for the record. Height 0 gives the default 8 points;
// escapement and width have no Qt counterpart and are left out.
TZ418L2_EXPORT QFont FontFromLogFont(const LOGFONT& font);
// The record for a Qt font (character height in pixels, negative).
TZ418L2_EXPORT LOGFONT LogFontFromFont(const QFont& font);
