/*
 * Turns a window's placement into one line of text and back. Capture reads a widget into the
 * struct and ToString writes the struct's ten numbers; Parse reads such a text again and gives
 * nothing for a damaged one, and Apply puts a placement on a widget.
 */
#include "app/shell/WindowPlacement.h"

#include <QWidget>

#include <cstdio>

namespace {
// Beyond any screen: such a value is damage, not a place.
constexpr int kLargest = 100000;
} // namespace

std::string CWindowPlacement::ToString() const
{
  // Ten numbers of at most 11 characters, nine commas and the end mark need 120 bytes, so nothing
  // is cut off.
  char text[160];
  std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, showCmd, minX, minY, maxX, maxY, left,
                top, right, bottom);
  return text;
}

std::optional<CWindowPlacement> CWindowPlacement::Parse(const std::string& text)
{
  CWindowPlacement p;
  int consumed = 0;
  // %n is not counted among the ten; it stores how many characters were read, and comparing that
  // with the length refuses text left over after the last number.
  if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%n", &p.flags, &p.showCmd, &p.minX, &p.minY, &p.maxX,
                  &p.maxY, &p.left, &p.top, &p.right, &p.bottom, &consumed) != 10 ||
      static_cast<std::size_t>(consumed) != text.size())
    return std::nullopt;
  const auto inRange = [](int v) { return v > -kLargest && v < kLargest; };
  if (!inRange(p.left) || !inRange(p.top) || !inRange(p.right) || !inRange(p.bottom) || p.right <= p.left ||
      p.bottom <= p.top)
    return std::nullopt;
  return p;
}

CWindowPlacement CWindowPlacement::Capture(const QWidget* window)
{
  CWindowPlacement p;
  // geometry() of a maximised or minimised window is not the place it returns to, so
  // normalGeometry() is asked first.
  const QRect normal = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
  const QRect rect = normal.isValid() ? normal : window->geometry();
  p.left = rect.left();
  p.top = rect.top();
  // Right and bottom lie one past the last pixel, unlike QRect::right(): left 10 and width 100
  // give 110, from which NormalRect gets 100 back.
  p.right = rect.left() + rect.width();
  p.bottom = rect.top() + rect.height();
  // Qt keeps the maximised flag while a window is minimised, so this also tells how a minimised
  // window will return.
  const bool maximised = window->windowState() & Qt::WindowMaximized;
  if (maximised)
    p.flags |= WPF_RESTORETOMAXIMIZED;
  if (window->isMinimized())
    p.showCmd = maximised ? SW_SHOWMAXIMIZED : SW_SHOW;
  else if (maximised)
    p.showCmd = SW_SHOWMAXIMIZED;
  else
    p.showCmd = SW_SHOWNORMAL;
  return p;
}

void CWindowPlacement::Apply(QWidget* window) const
{
  // The rectangle is set before the window is shown, so a maximised window has it to return to.
  window->setGeometry(NormalRect());
  switch (showCmd) {
  case SW_HIDE:
    window->hide();
    break;
  case SW_SHOWMAXIMIZED:
    window->showMaximized();
    break;
  case SW_SHOWMINIMIZED:
  case SW_MINIMIZE:
    window->showMinimized();
    break;
  default:
    window->showNormal();
    break;
  }
}
