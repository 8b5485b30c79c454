// A window's placement as the main frame keeps it in "Settings" "WindowPos":
// the text "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" of flags, show command, minimised
// position, maximised position and the normal rectangle (left, top, right,
// bottom).
#pragma once
#include "platform/types/WinTypes.h"

#include <QRect>

#include <optional>
#include <string>

class QWidget;

// Show commands and the placement flag, with the system's numbers.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct CWindowPlacement {
  UINT flags = 0;
  UINT showCmd = SW_SHOWNORMAL;
  int minX = -1, minY = -1;
  int maxX = -1, maxY = -1;
  int left = 0, top = 0, right = 0, bottom = 0;

  QRect NormalRect() const { return QRect(left, top, right - left, bottom - top); }
  bool operator==(const CWindowPlacement&) const = default;

  std::string ToString() const;
  // All ten values, or nothing; a rectangle without area counts as damaged.
  static std::optional<CWindowPlacement> Parse(const std::string& text);

  // The window's placement as it is now, in the form closing saves: a
  // minimised window keeps SW_SHOW (SW_SHOWMAXIMIZED when it returns
  // maximised).
  static CWindowPlacement Capture(const QWidget* window);
  // Puts the window at the normal rectangle and shows it by the show command.
  void Apply(QWidget* window) const;
};
