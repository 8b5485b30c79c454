/*
 * Decides what a firmware file is and whether the connected scale can take it. getFirmwareFileType
 * goes by the extension text in the path and looks inside .blk files only, where classifyBlkFile
 * lets the family code choose between the file query's own answer, a firmware number and the load
 * address. checkFileAgainstExeMode compares that type with the running program and may restart and
 * reconnect the scale. isFileCompatibleWithScale matches family, CPU name and firmware texts
 * against the scale's replies held in the window's connection state.
 */
#include "servicetool/maintenance/FirmwareFileChecks.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/Tz418Utl.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/core/ScaleConnectionState.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QtEndian>

namespace {

constexpr int cpuBufferSize = 9;
constexpr int textBufferSize = 31;
constexpr quint32 blkHeaderWord = 512;

// Where each CPU's boot loader and application images load, tested in this order.
struct LoadAddresses
{
  const char* cpuName;
  quint32 bootLoader;
  quint32 application;
};
// The same address means different things per CPU: 0x800000 is the application on a PPC801 and the
// boot loader on the others.
const LoadAddresses loadAddresses[] = {
    {"PPC801", 0x400000, 0x800000},
    {"PPC855T", 0x800000, 0xA00000},
    {"HN 855T", 0x800000, 0x900000},
    {"PPC852T", 0x800000, 0x880000},
};

// The model-series names an LK-family file carries when any LK scale takes it.
const char* const lkSeriesNames[] = {"LK-1 series", "LK-2 series"};

QByteArray cutAtNul(const QByteArray& buffer)
{
  const qsizetype nul = buffer.indexOf('\0');
  return nul < 0 ? buffer : buffer.left(nul);
}

} // namespace

namespace Module3 {

// Neither "HN 855T" nor "PPC855T" contains the other, so the substring tests the callers make on
// cpuName keep the two CPUs apart even with its NUL and blanks left in.
int getCpuTypeAndFamily(const QString& path, QByteArray& cpuName, QByteArray& firstText, QByteArray& secondText)
{
  QByteArray cpu(cpuBufferSize, ' ');
  QByteArray first(textBufferSize, ' ');
  QByteArray second(textBufferSize, ' ');
  const int family = getCpuTypeAndFamilyFromFile(path, std::span<char>(cpu.data(), cpu.size()),
                                                 std::span<char>(first.data(), first.size()),
                                                 std::span<char>(second.data(), second.size()));
  firstText = cutAtNul(first);
  secondText = cutAtNul(second);
  // An HN-family file names the plain PPC855T; the load addresses differ.
  cpuName = family == 1 && cpu.contains("PPC855T") ? QByteArray("HN 855T") : cpu;
  return family;
}

bool isFileCompatibleWithScale(frmMain& window, const QString& path)
{
  QByteArray cpuName, firstText, secondText;
  const int family = getCpuTypeAndFamily(path, cpuName, firstText, secondText);
  // The tests below read what this query brings in, so it has to come first.
  window.queryCpuType();
  const ScaleConnectionState& link = window.connectionState();

  // Family 5 goes by the firmware number the scale reported, not by its CPU; without that reply
  // the file is refused.
  if (family == 5) {
    if (link.firmwareReplyText.isEmpty())
      return false;
    const int type = getTypeFromFirmwareNumber(QString::fromLatin1(link.firmwareReplyText));
    return type == 9 || type == 10;
  }
  if (family == 7) {
    if (link.firmwareReplyText.isEmpty()) {
      // With no firmware reply to compare, only a file whose first text is exactly one of the
      // series names passes.
      for (const char* series : lkSeriesNames)
        if (firstText == series)
          return true;
      return false;
    }
    // The reply is not empty here, so an empty file text cannot equal it.
    if (link.firmwareReplyText == secondText || link.firmwareReplyText == firstText)
      return true;
    // An empty file text would be found in any reply.
    return (!firstText.isEmpty() && link.firmware2ReplyText.contains(firstText)) ||
           (!secondText.isEmpty() && link.firmware2ReplyText.contains(secondText));
  }
  switch (link.scaleCpuType) {
  case ScaleConnectionState::kCpuTypePpc801:
    return cpuName.contains("PPC801");
  case ScaleConnectionState::kCpuTypePpc855T:
    return cpuName.contains("PPC855T");
  case ScaleConnectionState::kCpuTypeHn855T:
    return cpuName.contains("HN 855T");
  case ScaleConnectionState::kCpuTypePpc852T:
    // Family 4 suits any PPC852T; families 2 and 3 need the scale's subtype of the same number.
    return cpuName.contains("PPC852T") &&
           ((link.scaleCpuSubType == 3 && family == 3) || (link.scaleCpuSubType == 2 && family == 2) || family == 4);
  default:
    return false;
  }
}

} // namespace Module3

namespace fileutil {

int getFirmwareFileType(const QString& path)
{
  // The first of these found anywhere in the path decides, folders included.
  const QString lower = path.toLower();
  // The test order counts: "/old.hex/app.blk" is refused although the file itself ends in .blk.
  if (lower.contains(QLatin1String(".hex")))
    return NotValidFirmwareFile;
  if (lower.contains(QLatin1String(".blk")))
    return classifyBlkFile(path);
  if (lower.contains(QLatin1String(".uboot")))
    return UbootFile;
  if (lower.contains(QLatin1String(".prx")))
    return PrxFile;
  return NotValidFirmwareFile;
}

int classifyBlkFile(const QString& path)
{
  QFile file(path);
  if (!QFileInfo(path).isFile())
    throw ServiceToolError(fileNotFoundError, QStringLiteral("File not found: ") + path);
  if (!file.open(QIODevice::ReadOnly))
    throw ServiceToolError(fileAccessError, QStringLiteral("Path/File access error: ") + path);
  // A file shorter than its header reads as zeros there.
  QByteArray head = file.read(8);
  head.resize(8, '\0');
  // Bytes 0 to 3 are the load address, and bytes 4 to 7 must give 512. For example, 00 00 80 00 00
  // 02 00 00 reads as 0x800000 and 512: a boot loader for a PPC855T, an application for a PPC801.
  const quint32 loadAddress = qFromLittleEndian<quint32>(head.constData());
  const quint32 headerWord = qFromLittleEndian<quint32>(head.constData() + 4);
  file.close();

  QByteArray cpuName, firstText, secondText;
  const int family = Module3::getCpuTypeAndFamily(path, cpuName, firstText, secondText);
  // Families 5 to 7 return from these two blocks, so the header word and the load address do not
  // matter for them.
  if (family == 7) {
    switch (getAppBootTypeFromFile(path)) {
    case 1:
      return BootLoaderImage;
    case 2:
      return ApplicationImage;
    default:
      return NotValidFirmwareFile;
    }
  }
  if (family == 5 || family == 6) {
    switch (getTypeFromFirmwareNumber(QString::fromLatin1(firstText))) {
    case 9:
    case 11:
      return BootLoaderImage;
    case ScaleConnectionState::kCpuTypePpc801:
    case 12:
      return ApplicationImage;
    default:
      return NotValidFirmwareFile;
    }
  }
  if (headerWord != blkHeaderWord)
    return NotValidFirmwareFile;
  // The first CPU name found settles it: an address that is neither of its two ends the search as
  // not valid.
  for (const LoadAddresses& cpu : loadAddresses) {
    if (!cpuName.contains(cpu.cpuName))
      continue;
    if (loadAddress == cpu.bootLoader)
      return BootLoaderImage;
    if (loadAddress == cpu.application)
      return ApplicationImage;
    return NotValidFirmwareFile;
  }
  return NotValidFirmwareFile;
}

int checkFileAgainstExeMode(frmMain& window, const QString& path)
{
  const int type = getFirmwareFileType(path);
  const int exeMode = window.connectionState().exeMode;
  // Mode 0 with a boot loader image needs the application started, mode 1 with an application
  // image the boot loader. Other pairings, .uboot and .prx files included, need no restart.
  const bool startApplication = exeMode == 0 && type == BootLoaderImage;
  const bool startBootLoader = exeMode == 1 && type == ApplicationImage;
  if (startApplication || startBootLoader) {
    // A program cannot replace itself: the scale runs the other one first.
    if (auto* whichExe = window.findChild<QLabel*>(QStringLiteral("lblWhichEXE")))
      whichExe->clear();
    // The verb must go out before the connection is ended, and the restart wait gives the scale
    // time before ConnectUp tries to reach it.
    window.connection().Send(TextCommandFrame::Build(startApplication ? rebootWide : rebootNarrow));
    disconnectAndWait(window);
    FrmSumm::delay(restartWaitSeconds);
    window.connection().ConnectUp();
    FrmSumm::delay(reconnectWaitSeconds);
    return fileCheckGoOn;
  }
  if (type == NotValidFirmwareFile) {
    showMessage(path + QStringLiteral(" ") +
                    language::text(QStringLiteral("ERROR_MESSAGES"), QStringLiteral("notValidFileformat"), 800),
                MsgIcon::Critical,
                language::text(QStringLiteral("ERROR_MESSAGES"), QStringLiteral("selectedFileError"), 801));
    return fileCheckStop;
  }
  return fileCheckGoOn;
}

void disconnectAndWait(frmMain& window)
{
  window.connection().TriggerDisconnect();
  ScaleConnectionState& link = window.connectionState();
  if (FrmSumm::delayUntil(disconnectWaitSeconds, [&link] { return !link.scaleConnected; }))
    return;
  window.appendMainWindow(
      language::text(QStringLiteral("ERROR_MESSAGES"), QStringLiteral("disconnectWaitOver"), 845) +
      QStringLiteral("\r\n"));
}

} // namespace fileutil
