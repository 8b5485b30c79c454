/*
 * Cuts a fixed-position reply into display texts and flags, and decides when a new alpha text may
 * replace the old one. decodeDisplayFrameFields checks the length first, since the later reads
 * index the reply directly, and then uses four digit characters to place the decimal points.
 * decideAlphaUpdate keeps no state: the caller stores the returned time and passes it in with the
 * next frame.
 */
#include "servicetool/remote/DisplayFrame.h"

#include "servicetool/core/ServiceToolError.h"

namespace
{
// 0-based offsets of the frame's fields.
constexpr qsizetype kWeightAt = 11;
constexpr qsizetype kWeightWidth = 7;
constexpr qsizetype kUnitPriceAt = 19;
constexpr qsizetype kTotalPriceAt = 28;
constexpr qsizetype kPriceWidth = 8;
constexpr qsizetype kTareAt = 37;
constexpr qsizetype kTareWidth = 6;
constexpr qsizetype kAlphaAt = 45;
constexpr qsizetype kAlphaWidth = 16;
constexpr qsizetype kWeightDecimalsAt = 62;
constexpr qsizetype kUnitPriceDecimalsAt = 63;
constexpr qsizetype kTotalPriceDecimalsAt = 64;
constexpr qsizetype kTareDecimalsAt = 65;
constexpr qsizetype kLedFlagsAt = 67;
constexpr qsizetype kLedFlagsWidth = 17;
constexpr qsizetype kTareLedAt = 67;
constexpr qsizetype kZeroLedAt = 68;
constexpr qsizetype kFixLedAt = 74;
// The flags are the last field, so 67 + 17 = 84 characters cover every offset above.
constexpr qsizetype kNeededSize = kLedFlagsAt + kLedFlagsWidth;

constexpr char16_t kLineFeedGlyph = 26;
constexpr char16_t kCarriageReturnGlyph = 29;
constexpr double kSingleChangePause = 0.1;

QString field(const QByteArray& reply, qsizetype at, qsizetype width)
{
  return QString::fromLatin1(reply.mid(at, width));
}

int decimals(const QByteArray& reply, qsizetype at, const char* name)
{
  const char c = reply[at];
  if (c < '0' || c > '9')
    throw ServiceToolError(13, QStringLiteral("Display frame: the %1 decimal count is not a digit")
                                   .arg(QLatin1String(name)));
  return c - '0';
}

[[noreturn]] void tooManyDecimals(const char* name)
{
  throw ServiceToolError(5, QStringLiteral("Display frame: the %1 decimal count does not fit its field")
                                .arg(QLatin1String(name)));
}

// d = 0: the field as it stands; else its first w - d characters, ".", its last d.
QString withPoint(const QByteArray& reply, qsizetype at, qsizetype width, int d, const char* name)
{
  // A count equal to the width is allowed and puts the point in front. A price of "00001299" with
  // 2 decimals becomes "000012.99".
  if (d > width)
    tooManyDecimals(name);
  if (d == 0)
    return field(reply, at, width);
  return field(reply, at, width - d) + QLatin1Char('.') + field(reply, at + width - d, d);
}
} // namespace

DisplayFrameFields decodeDisplayFrameFields(const QByteArray& reply)
{
  if (reply.size() < kNeededSize)
    throw ServiceToolError(5, QStringLiteral("Display frame: %1 characters are too few").arg(reply.size()));

  DisplayFrameFields f;
  // The weight's last position is never shown when it has decimals.
  const int weightDecimals = decimals(reply, kWeightDecimalsAt, "weight");
  // Without decimals all seven characters are shown; otherwise the point takes the place of the
  // last one. "0123450" with 3 decimals gives "012.345", and a count above 6 is refused.
  if (weightDecimals == 0)
    f.weight = field(reply, kWeightAt, kWeightWidth);
  else if (weightDecimals > kWeightWidth - 1)
    tooManyDecimals("weight");
  else
    f.weight = withPoint(reply, kWeightAt, kWeightWidth - 1, weightDecimals, "weight");

  f.unitPrice = withPoint(reply, kUnitPriceAt, kPriceWidth, decimals(reply, kUnitPriceDecimalsAt, "unit price"),
                          "unit price");
  f.totalPrice = withPoint(reply, kTotalPriceAt, kPriceWidth,
                           decimals(reply, kTotalPriceDecimalsAt, "total price"), "total price");
  f.tare = withPoint(reply, kTareAt, kTareWidth, decimals(reply, kTareDecimalsAt, "tare"), "tare");

  f.alpha = field(reply, kAlphaAt, kAlphaWidth);
  for (QChar& c : f.alpha)
  {
    if (c == QChar(u'\n'))
      c = QChar(kLineFeedGlyph);
    else if (c == QChar(u'\r'))
      c = QChar(kCarriageReturnGlyph);
  }

  f.ledFlags = reply.mid(kLedFlagsAt, kLedFlagsWidth);
  // Anything other than '1' counts as off.
  f.tareLed = reply[kTareLedAt] == '1';
  f.zeroLed = reply[kZeroLedAt] == '1';
  f.fixLed = reply[kFixLedAt] == '1';
  return f;
}

AlphaDecision decideAlphaUpdate(const QString& newText, const QString& caption, double updateTime, double now)
{
  int differences = 0;
  // Characters beyond the caption's end count as differences, but a caption's surplus tail does
  // not: "AB" against "ABCD" counts 0 and falls to the timed test below.
  for (qsizetype i = 0; i < newText.size() && differences < 2; ++i)
    if (i >= caption.size() || newText[i] != caption[i])
      ++differences;
  if (differences >= 2)
    return {true, now};

  // Without this reset, a time stored just before midnight would hold back single-character
  // changes for almost a day.
  if (now < updateTime) // midnight has passed
    updateTime = now;
  // With a last update at 10.0, a change at 10.05 waits and one at 10.2 is shown.
  if (updateTime + kSingleChangePause < now && newText != caption)
    return {true, now};
  return {false, updateTime};
}
