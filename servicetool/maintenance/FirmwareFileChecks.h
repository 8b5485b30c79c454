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

// What checkFileAgainstExeMode gives.
constexpr int fileCheckGoOn = 1;
constexpr int fileCheckStop = 3;

// The error numbers classifyBlkFile throws with.
constexpr int fileNotFoundError = 53;
constexpr int fileAccessError = 75;

// The restart verbs: into the application ("wide") or the boot loader.
inline constexpr char rebootWide[] = ":REBOOTWIDE:";
inline constexpr char rebootNarrow[] = ":REBOOTNARROW:";
// The waits around a restart: after the disconnect, after the reconnect, and
// the bound of the wait for the connection to be down.
constexpr double restartWaitSeconds = 3.5;
constexpr double reconnectWaitSeconds = 1.0;
constexpr double disconnectWaitSeconds = 10.0;

// The first of ".hex", ".blk", ".uboot", ".prx" found anywhere in the path
// (lower-cased) decides: 1, classifyBlkFile, 6, 7; none of them gives 1.
// Throws as classifyBlkFile.
int getFirmwareFileType(const QString& path);
// 1, 3 or 5. Throws ServiceToolError when the file cannot be read.
int classifyBlkFile(const QString& path);

// 1 to go on (after rebooting the scale into the other program where the
// file needs it, and reconnecting), 3 to stop (a file of no valid format,
// reported here). Needs exeMode to be known.
int checkFileAgainstExeMode(frmMain& window, const QString& path);
// Ends the connection and waits, within a bound, until it is down.
// Past the bound it goes on as if it were, saying so in the message window.
void disconnectAndWait(frmMain& window);

} // namespace fileutil

namespace Module3 {

// The family code of the file; cpuName, firstText and secondText receive the
// file's CPU name ("HN 855T" for a family-1 PPC855T file) and its two texts.
// Family 0: no image of our format. Otherwise the CPU name is the 9 bytes as
// the file query fills them (the CPU text, its NUL, blanks); the two texts
// are cut at their NUL.
int getCpuTypeAndFamily(const QString& path, QByteArray& cpuName, QByteArray& firstText, QByteArray& secondText);
// Asks the scale its CPU type first where it is not known.
bool isFileCompatibleWithScale(frmMain& window, const QString& path);

} // namespace Module3
