// The checks a firmware file passes before a scale is told to fetch it: what
// kind of image the file holds, whether the scale runs the program that can
// take it (rebooting it into the other one where needed), and whether the
// file suits the scale's CPU and family.
#pragma once

#include <QByteArray>
#include <QString>

class frmMain;

namespace fileutil {

// Firmware file types.
enum FirmwareFileType : int {
  NotValidFirmwareFile = 1,
  BootLoaderImage = 3,
  ApplicationImage = 5,
  UbootFile = 6,
  PrxFile = 7,
};

int getFirmwareFileType(const QString& path);
// 1, 3 or 5. Throws ServiceToolError when the file cannot be read.
int classifyBlkFile(const QString& path);

// 1 to go on (after rebooting the scale into the other program where the
// file needs it, and reconnecting), 3 to stop (a file of no valid format,
// reported here). Needs exeMode to be known.
int checkFileAgainstExeMode(frmMain& window, const QString& path);
// Ends the connection and waits, within a bound, until it is down.
void disconnectAndWait(frmMain& window);

} // namespace fileutil

namespace Module3 {

// The family code of the file; cpuName, firstText and secondText receive the
// file's CPU name ("HN 855T" for a family-1 PPC855T file) and its two texts.
int getCpuTypeAndFamily(const QString& path, QByteArray& cpuName, QByteArray& firstText, QByteArray& secondText);
// Asks the scale its CPU type first where it is not known.
bool isFileCompatibleWithScale(frmMain& window, const QString& path);

} // namespace Module3
