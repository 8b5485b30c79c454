// The system colours the controls paint with, taken from the application's
// palette, so a theme or style change reaches every control the same way.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

enum class TzSysColour {
  WindowText,
  Window,
  ButtonFace,
  ButtonText,
  ButtonHighlight,
  ButtonShadow,
  Highlight,
};

TZ418L1_EXPORT COLORREF TzGetSysColor(TzSysColour which);
