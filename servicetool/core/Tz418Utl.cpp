#include "servicetool/core/Tz418Utl.h"

#include "servicetool/core/FirmwareImageHeader.h"
#include "servicetool/core/ProfileReader.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {

int32_t putText(std::span<char> buffer, const QByteArray& text)
{
  if (buffer.empty())
    return 0;
  const std::size_t n = std::min(std::size_t(text.size()), buffer.size() - 1);
  std::copy_n(text.constData(), n, buffer.begin());
  buffer[n] = '\0';
  return int32_t(n);
}

const char* kindName(uint8_t kind)
{
  switch (kind) {
  case FirmwareImageHeader::BootLoader: return "boot loader image";
  case FirmwareImageHeader::Application: return "application image";
  case FirmwareImageHeader::Packaged: return "packaged firmware file";
  case FirmwareImageHeader::UBoot: return "u-boot file";
  default: return "image of unknown kind";
  }
}

} // namespace

int32_t GetPrivateProfileString2(const QByteArray& section, const QByteArray& key,
                                 const QByteArray& def, std::span<char> buffer,
                                 const QString& path)
{
  return putText(buffer, readProfileValue(section, key, path).value_or(def));
}

int32_t getCpuTypeAndFamilyFromFile(const QString& path, std::span<char> cpuText,
                                    std::span<char> firstText, std::span<char> secondText)
{
  const auto header = readFirmwareHeader(path);
  putText(cpuText, header ? header->cpuText : QByteArray());
  putText(firstText, header ? header->firstText : QByteArray());
  putText(secondText, header ? header->secondText : QByteArray());
  return header ? header->family : 0;
}

int32_t getTypeFromFirmwareNumber(const QString& firmwareNumber)
{
  static const QRegularExpression form(QStringLiteral("^\\s*([0-9]{2})-"));
  const auto match = form.match(firmwareNumber);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int32_t getAppBootTypeFromFile(const QString& path)
{
  const auto header = readFirmwareHeader(path);
  if (!header)
    return 0;
  if (header->kind == FirmwareImageHeader::BootLoader)
    return 1;
  if (header->kind == FirmwareImageHeader::Application)
    return 2;
  return 0;
}

int32_t isValidPrxPackagedFile(const QString& path, int32_t, int32_t, int32_t& payloadLength)
{
  payloadLength = 0;
  FirmwareFileError error = FirmwareFileError::None;
  const auto header = readFirmwareFile(path, &error);
  if (!header)
    return int32_t(error);
  if (header->kind != FirmwareImageHeader::Packaged)
    return int32_t(FirmwareFileError::NotPackaged);
  payloadLength = int32_t(std::min<uint32_t>(header->payloadLength, INT32_MAX));
  return 0;
}

int32_t queryFileFirmwareDetails(const QString& path, std::span<char> details)
{
  FirmwareFileError error = FirmwareFileError::None;
  const auto header = readFirmwareFile(path, &error);
  if (!header) {
    putText(details, firmwareFileErrorText(error).toLatin1());
    return int32_t(error);
  }
  QByteArray text = QByteArray("CPU: ") + header->cpuText + "\r\nFamily: " +
                    QByteArray::number(header->family) + "\r\nKind: " + kindName(header->kind) +
                    "\r\nFirmware: " + header->firstText;
  if (!header->secondText.isEmpty())
    text += " " + header->secondText;
  text += "\r\nBuilt: " + header->buildDate + "\r\nLength: " +
          QByteArray::number(header->payloadLength) + " bytes";
  putText(details, text);
  return 0;
}

PppRouteSystem systemPppRoute()
{
  PppRouteSystem system;
  system.pointToPointLink = [] {
    for (const QNetworkInterface& link : QNetworkInterface::allInterfaces()) {
      const auto flags = link.flags();
      if (flags.testFlag(QNetworkInterface::IsPointToPoint) && flags.testFlag(QNetworkInterface::IsUp) &&
          flags.testFlag(QNetworkInterface::IsRunning))
        return link.name();
    }
    return QString();
  };
  system.run = [](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(3000))
      return -1;
    if (!process.waitForFinished(5000)) {
      process.kill();
      process.waitForFinished(1000);
      return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  };
  return system;
}

int32_t QSeriesPPPRouteAdd(const QString& routeText) { return QSeriesPPPRouteAdd(routeText, systemPppRoute()); }

int32_t QSeriesPPPRouteAdd(const QString& routeText, const PppRouteSystem& system)
{
  const QString first = routeText.trimmed().section(u' ', 0, 0);
  QHostAddress address;
  if (!address.setAddress(first) || address.protocol() != QHostAddress::IPv4Protocol ||
      first.count(u'.') != 3)
    return 1;

  const QString linkName = system.pointToPointLink ? system.pointToPointLink() : QString();
  if (linkName.isEmpty())
    return 2;

  if (!system.run)
    return 3;
  // Arguments go to the tool as a list, never through a shell.
  const int result = system.run(QStringLiteral("ip"), {QStringLiteral("route"), QStringLiteral("replace"),
                                                       address.toString() + QStringLiteral("/32"),
                                                       QStringLiteral("dev"), linkName});
  if (result == -1)
    return 3;
  return result == 0 ? 0 : 4;
}
