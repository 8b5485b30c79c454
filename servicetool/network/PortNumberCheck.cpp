/*
 * Turns typed text into a port number in two stages: the text must be a number as a whole, then
 * its rounded value must lie in the port range. checkPortNumber() adds the message on top of the
 * silent check.
 */
#include "servicetool/network/PortNumberCheck.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/ServicePrompt.h"

#include <QRegularExpression>

#include <cmath>

std::optional<double> numericTextValue(const QString& text)
{
  static const QRegularExpression number(
      QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?\\s*$"));
  if (!number.match(text).hasMatch())
    return std::nullopt;
  QString plain = text.trimmed();
  plain.replace(u'd', u'e');
  plain.replace(u'D', u'e');
  bool ok = false;
  const double value = plain.toDouble(&ok);
  if (ok)
    return value;
  // Only an exponent beyond the double's range fails here: far too large
  // (refused by any range check) or far too small (zero).
  if (plain.contains(QLatin1String("e-")))
    return 0.0;
  return plain.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
}

namespace Module3 {

std::optional<int32_t> portNumberValue(const QString& text)
{
  constexpr int maxLength = 6;
  constexpr double lowest = 2000;
  constexpr double highest = 65535;
  // Counted on the text as typed, so surrounding blanks use up the six characters too.
  if (text.size() > maxLength)
    return std::nullopt;
  const std::optional<double> value = numericTextValue(text);
  if (!value)
    return std::nullopt;
  const double rounded = std::nearbyint(*value);
  // The range is tested after rounding, so "1999.5" is accepted as 2000. It also precedes the
  // cast, so the infinity from "1e999" is refused before it reaches int32_t.
  if (!(rounded >= lowest && rounded <= highest))
    return std::nullopt;
  return int32_t(rounded);
}

int32_t checkPortNumber(const QString& text)
{
  if (const std::optional<int32_t> port = portNumberValue(text))
    return *port;
  const QString section = QStringLiteral("ERROR_MESSAGES");
  showMessage(language::text(section, QStringLiteral("portNumberRange"), 819), MsgIcon::Critical,
              language::text(section, QStringLiteral("numberError"), 820));
  return -1;
}

} // namespace Module3
