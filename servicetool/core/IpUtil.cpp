/*
 * Checks typed IPv4 addresses and MAC board bytes and keeps the parsed results in shared
 * variables. checkIpAddress only normalises the caller's text; the store functions split such a
 * text into the shared octet arrays, while checkMacText writes straight to newMacText. A check
 * leaves through reject at the first rule that fails, so one call shows one message at most.
 */
#include "servicetool/core/IpUtil.h"

#include "servicetool/core/FixedAddresses.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"

#include <QStringList>

namespace iputil {

namespace {

const QString errorSection = QStringLiteral("ERROR_MESSAGES");

int16_t reject(const QString& key, int number)
{
  showMessage(language::text(errorSection, key, number), MsgIcon::Critical,
              language::text(errorSection, QStringLiteral("justErrorText"), 802));
  return 0;
}

int16_t rejectGeneral() { return reject(QStringLiteral("InvalidIPAddress"), 804); }

// A stored setting can hold anything; a part that is not a number from 0 to
// 255 counts as 0 rather than stopping the caller.
void splitOctets(const QString& text, std::array<uint8_t, 4>& octets)
{
  const QStringList parts = text.split(u'.');
  for (std::size_t i = 0; i < octets.size(); ++i) {
    bool ok = false;
    // ok stays false for a missing part, and 300 is out of range, so "300.5" gives 0, 5, 0, 0.
    const int value = i < std::size_t(parts.size()) ? parts[qsizetype(i)].toInt(&ok) : 0;
    octets[i] = ok && value >= 0 && value <= 255 ? uint8_t(value) : 0;
  }
}

} // namespace

std::array<uint8_t, 4>& currentAddressOctets()
{
  static std::array<uint8_t, 4> octets{};
  return octets;
}

std::array<uint8_t, 4>& newAddressOctets()
{
  static std::array<uint8_t, 4> octets{};
  return octets;
}

QString& newMacText()
{
  static QString text = FixedAddresses::defaultMacText;
  return text;
}

bool isHexText(QChar c)
{
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

int16_t checkIpAddress(QString& text)
{
  int numbers[4] = {};
  QString normalised;
  qsizetype start = 0; // 0-based start of the part
  for (int i = 0; i < 4; ++i) {
    qsizetype dot = text.indexOf(u'.', start);
    if (i == 3 && dot >= 0)
      return rejectGeneral();
    if (dot < 0) {
      if (i < 3)
        return rejectGeneral();
      dot = text.size();
    }
    const QString part = text.mid(start, dot - start);
    // In "1.2.3." the last dot has index 5 of 6 characters, so the missing fourth part is refused
    // here. Without a final dot, dot equals the size and passes.
    if (dot == text.size() - 1 || part.isEmpty() || part.size() > 3)
      return rejectGeneral();
    for (QChar c : part)
      if (c < u'0' || c > u'9')
        return rejectGeneral();
    // At most three digits are left, so toInt cannot overflow. The ranges are tested part by part:
    // a first number of 300 reports InvalidIPAddress1 before the later parts are looked at.
    const int n = part.toInt();
    if (i == 0 && n > 223)
      return reject(QStringLiteral("InvalidIPAddress1"), 805);
    if (i == 0 && n == 127 && !ServiceSettings::loopbackAllowed())
      return reject(QStringLiteral("InvalidIPAddress2"), 806);
    if (n > 254)
      return reject(QStringLiteral("InvalidIPAddress3"), 807);
    numbers[i] = n;
    normalised += QString::number(n);
    if (i < 3)
      normalised += u'.';
    start = dot + 1;
  }

  const int a = numbers[0], b = numbers[1], c = numbers[2], d = numbers[3];
  if (a == 0)
    return reject(QStringLiteral("InvalidIPAddress4"), 808);
  if (a < 128 && b == 0 && c == 0 && d == 0)
    return reject(QStringLiteral("InvalidIPAddress5"), 809);
  if (a >= 128 && a <= 191 && c == 0 && d == 0)
    return reject(QStringLiteral("InvalidIPAddress6"), 810);
  if (a >= 192 && d == 0)
    return reject(QStringLiteral("InvalidIPAddress7"), 811);
  // Written only after the last rule, so a rejected text stays as it was typed.
  text = normalised;
  return 1;
}

int16_t checkMacText(const QString& boardBytes)
{
  // The shared text is rebuilt in place, field by field: "1:2B:3" ends as ":02:54:5A:01:2B:03:".
  // Use it only after a result of 1.
  QString& mac = newMacText();
  mac = FixedAddresses::ouiPrefix;
  qsizetype start = 0;
  for (int i = 0; i < 3; ++i) {
    qsizetype colon = boardBytes.indexOf(u':', start);
    if (colon < 0) {
      if (i < 2)
        return reject(QStringLiteral("InvalidMACAddress"), 803);
      colon = boardBytes.size();
    }
    const QString field = boardBytes.mid(start, colon - start);
    if (colon == boardBytes.size() - 1 || field.isEmpty() || field.size() > 2)
      return reject(QStringLiteral("InvalidMACAddress"), 803);
    for (QChar c : field)
      if (!isHexText(c))
        return reject(QStringLiteral("InvalidMACAddress"), 803);
    mac += (field.size() == 1 ? QStringLiteral("0") + field : field) + u':';
    start = colon + 1;
  }
  return 1;
}

// The replacement for an empty text goes back to the caller as well as into the octets.
void storeCurrentAddressOctets(QString& text)
{
  if (text.isEmpty())
    text = QStringLiteral("0.0.0.0");
  splitOctets(text, currentAddressOctets());
}

void storeNewAddressOctets(QString& text)
{
  if (text.isEmpty())
    text = FixedAddresses::defaultNewScaleAddress;
  splitOctets(text, newAddressOctets());
}

} // namespace iputil
