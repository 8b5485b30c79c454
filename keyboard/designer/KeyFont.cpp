#include "keyboard/designer/KeyFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Key fonts are laid out for a 96 dpi screen, whatever the real one is.
constexpr int kLogPixels = 96;
// The default key font's character height.
constexpr int kDefaultPixels = 11;

} // namespace

std::string GetFaceName(const LOGFONT& font)
{
  const char* end = static_cast<const char*>(std::memchr(font.lfFaceName, 0, LF_FACESIZE));
  return std::string(font.lfFaceName, end ? end : font.lfFaceName + LF_FACESIZE);
}

void SetFaceName(LOGFONT& font, const std::string& face)
{
  std::memset(font.lfFaceName, 0, LF_FACESIZE);
  std::memcpy(font.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
}

LOGFONT MakePointFont(int tenthsOfPoint, const std::string& face)
{
  LOGFONT font;
  // Points to pixels, rounded half away from zero as the system's MulDiv.
  const long long scaled = static_cast<long long>(kLogPixels) * tenthsOfPoint;
  const long long pixels = (scaled >= 0 ? scaled + 360 : scaled - 360) / 720;
  font.lfHeight = -static_cast<LONG>(pixels < 0 ? -pixels : pixels);
  font.lfCharSet = DEFAULT_CHARSET;
  SetFaceName(font, face);
  return font;
}

QFont FontFromLogFont(const LOGFONT& log)
{
  QFont font(QString::fromLatin1(GetFaceName(log)));
  int pixels = kDefaultPixels;
  if (log.lfHeight < 0) {
    pixels = log.lfHeight == std::numeric_limits<LONG>::min() ? std::numeric_limits<int>::max() : -log.lfHeight;
  } else if (log.lfHeight > 0) {
    // A positive height is the whole cell: take the character height that
    // gives a cell of that height in this face.
    QFont probe = font;
    probe.setPixelSize(100);
    const double cell = QFontMetricsF(probe).height();
    pixels = cell > 0.0 ? static_cast<int>(std::lround(log.lfHeight * 100.0 / cell)) : log.lfHeight;
  }
  // Qt refuses sizes it cannot draw; a file may hold anything.
  font.setPixelSize(std::clamp(pixels, 1, 4096));
  const LONG weight = log.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(log.lfWeight, 1, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(log.lfItalic != 0);
  font.setUnderline(log.lfUnderline != 0);
  font.setStrikeOut(log.lfStrikeOut != 0);
  return font;
}

LOGFONT LogFontFromFont(const QFont& font)
{
  LOGFONT log;
  int pixels = font.pixelSize();
  if (pixels <= 0)
    pixels = static_cast<int>(std::lround(font.pointSizeF() * kLogPixels / 72.0));
  log.lfHeight = -std::max(pixels, 1);
  log.lfWeight = static_cast<LONG>(font.weight());
  log.lfItalic = font.italic() ? 1 : 0;
  log.lfUnderline = font.underline() ? 1 : 0;
  log.lfStrikeOut = font.strikeOut() ? 1 : 0;
  log.lfCharSet = DEFAULT_CHARSET;
  SetFaceName(log, font.family().toLatin1().toStdString());
  return log;
}
