/*
 * Turns a typed generation name into its version and protocol, and makes a simulated scale report
 * them. The property listing reads the firmware back from the scale's discovery reply, so it
 * follows whatever was last set there.
 */
#include "tests/fakescale/ScaleGeneration.h"

#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"

#include <QRegularExpression>

namespace fakescale {

std::optional<ScaleGeneration> ParseScaleGeneration(const QString& typed)
{
  // Trimming and upper case let " p4000 " match as P4000, and the code keeps that form.
  const QString name = typed.trimmed().toUpper();
  // P7501 runs version 75.01; 00350 runs 3.50.
  static const QRegularExpression host(QStringLiteral("^P([4-9][0-9])([0-9]{2})$"));
  // Takes 00300 to 00490 in tens; the check on the number below cuts off what lies above 00400.
  static const QRegularExpression block(QStringLiteral("^00([34])([0-9]0)$"));
  ScaleGeneration generation;
  generation.code = name.toLatin1();
  if (const QRegularExpressionMatch match = host.match(name); match.hasMatch()) {
    generation.version = "v" + match.captured(1).toLatin1() + '.' + match.captured(2).toLatin1();
    generation.protocol = generation.code;
    return generation;
  }
  if (const QRegularExpressionMatch match = block.match(name); match.hasMatch()) {
    if (name.toInt() > 400)
      return std::nullopt;
    generation.version = "v" + match.captured(1).toLatin1() + '.' + match.captured(2).toLatin1();
    // Dropping the two leading zeros turns 00350 into 350, and so into P0350.
    generation.protocol = "P0" + generation.code.mid(2);
    return generation;
  }
  return std::nullopt;
}

void AnswerAsGeneration(FakeScale& scale, const ScaleGeneration& generation)
{
  DiscoveryReply discovery = scale.GetDiscoveryReply();
  discovery.firmware = QByteArray(kScaleProduct) + ' ' + generation.version;
  scale.SetDiscoveryReply(discovery);

  versionreply::ScaleInfo info;
  info.version = generation.version;
  info.protocol = generation.protocol;
  // Without its leading v, v77.00 gives 77.00.07.
  info.softwareVersion = generation.version.mid(1) + ".07";
  info.productName = kScaleProduct;
  info.versionText = QByteArray(kScaleProduct) + ' ' + generation.version + " build 7";
  scale.SetVersionReply(versionreply::Reply(info.versionText, versionreply::Record(info)));
}

QByteArray PropertyListing(const FakeScale& scale)
{
  const DiscoveryReply discovery = scale.GetDiscoveryReply();
  QByteArray listing;
  listing += "Firmware     : " + discovery.firmware + "\r\n";
  listing += "CPU          : " + discovery.cpu + "\r\n";
  listing += "IP Address   : " + scale.Address().toString().toLatin1() + "\r\n";
  listing += "Scale Port   : " + QByteArray::number(discovery.scalePort) + "\r\n";
  listing += "Simulated scale (tz418-fakescale)\r\n";
  listing += "END PROPERTY";
  // Appended by itself, since a zero inside the literal above would end the string there.
  listing += '\0';
  return listing;
}

}  // namespace fakescale
