/*
 * Identifies a file by running a fixed sequence of tests on its first and last bytes or on its
 * path. A test returns false, with details and the result untouched, when the file is not of its
 * kind, and the next one is tried. A test that returns true ends the search, even when its result
 * is kFileDetailsNotRecognised: the file looked like that kind but could not be used as such.
 * GetFileDetails prepares the outputs before the tests and copies the result to the caller after
 * them.
 */
#include "core/datafile/FileDetails.h"

#include "core/app/AppCore.h"
#include "core/datafile/DataKindName.h"
#include "core/datafile/DCUFraming.h"
#include "core/images/Dib.h"
#include "core/workbook/ExcelSheet.h"
#include "core/datafile/FileStart.h"
#include "core/store/FileSystem.h"
#include "core/datafile/XmlFileKind.h"
#include "platform/dao/DaoException.h"
#include "platform/utl/BlkDetails.h"
#include "platform/utl/PrxPackage.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr std::size_t kShortestDataFile = 29;

// The defaults are also the answer for a file that no test claims: result 0, no data kind,
// fileFormatOther.
struct Found {
  int result = 0;
  char dataKind = 0;
  fileFormat format = fileFormatOther;
};

// "1.20" with "B" gives "1.20 (B)"; an empty extra adds no brackets.
std::string Joined(const std::string& text, const std::string& extra)
{
  return extra.empty() ? text : text + " (" + extra + ")";
}

// The version text from its first "v" on.
std::string ShortVersion(const std::string& version)
{
  if (version.empty())
    return GetLangString(kFileNamesCategory, "noVersion", 6024);
  // The search is for a lower-case v: "ABC v1.2" gives "v1.2", while "ABC V1.2" has none and is
  // returned whole.
  const auto v = version.find('v');
  return v == std::string::npos ? version : version.substr(v);
}

bool BlockDataFile(const FILESTART& start, std::vector<std::string>& details, Found& found)
{
  BLOCKFILEHEADER header;
  if (!ReadBlockFileHeader(start.head.data(), start.head.size(), header))
    return false;
  // A file is closed by ETX and its check byte; without them the write was cut short.
  if (std::find(start.tail.begin(), start.tail.end(), dcu::ETX) == start.tail.end()) {
    // Returning true claims the file, so that the later tests do not try a block data file that
    // lacks its end.
    found.result = kFileDetailsNotRecognised;
    return true;
  }
  details[kDetailsKind] = GetDataKindName(header.dataKind);
  details[kDetailsFamily] = GetBlockFileFamilyName(header.scaleType);
  details[kDetailsVersion] = ShortVersion(header.versionText);
  // The scale type itself becomes the result, so 0 is a valid answer here and the format is what
  // tells it from an unknown file.
  found = {header.scaleType, header.dataKind, fileFormatBlockData};
  return true;
}

bool FirmwareImage(const std::string& path, std::vector<std::string>& details, Found& found)
{
  BLKDETAILS blk;
  const int kind = GetBlkDetails(path.c_str(), blk);
  if (kind <= 0)
    return false;
  const auto application = [] { return GetLangString(kFileNamesCategory, "applicationProg", 6066); };
  const auto boot = [] { return GetLangString(kFileNamesCategory, "bootProg", 6089); };
  // The kind code decides between application and boot program; 13 covers both, so the file is
  // asked a second time.
  switch (kind) {
  case 1: case 3: case 5: case 10:
    details[kDetailsKind] = application();
    found.result = kDetailsApplication;
    break;
  case 2: case 4: case 6: case 9:
    details[kDetailsKind] = boot();
    found.result = kDetailsBootProgram;
    break;
  case 13: {
    const bool isApplication = GetAppBootTypeFromFile(path.c_str()) == 2;
    details[kDetailsKind] = isApplication ? application() : boot();
    found.result = isApplication ? kDetailsApplication : kDetailsBootProgram;
    break;
  }
  default:
    // Another kind code is passed on as the result. The kind text stays empty, which also keeps
    // the image's name out of the details below.
    found.result = kind;
    break;
  }
  // Without this check an image with no kind text would show just a name in brackets; the version
  // below is guarded the same way.
  if (!details[kDetailsKind].empty())
    details[kDetailsKind] = Joined(details[kDetailsKind], blk.szName);
  details[kDetailsFamily] = blk.szFamily;
  details[kDetailsVersion] = blk.szFirmwareNumber;
  if (!details[kDetailsVersion].empty())
    details[kDetailsVersion] = Joined(details[kDetailsVersion], blk.szVersion);
  details[kDetailsProcessor] = blk.szCpu;
  found.format = fileFormatFirmwareBlock;
  return true;
}

bool XmlFile(const std::string& path, std::vector<std::string>& details, Found& found)
{
  const XMLFILEKIND kind = ReadXmlFileKind(path);
  // Any other XML format is left to the tests that follow.
  if (kind.format != fileFormatKeyLayout && kind.format != fileFormatXmlData)
    return false;
  details[kDetailsKind] = kind.kindName;
  details[kDetailsFamily] = kind.family;
  details[kDetailsVersion] = kind.version;
  found = {kind.scaleType, kind.dataKind, kind.format};
  return true;
}

bool Bitmap(const std::string& path, std::vector<std::string>& details, Found& found)
{
  if (!CDib::IsValidBmp(path))
    return false;
  details[kDetailsKind] = GetLangString(kFileNamesCategory, "bmpFile", 6124);
  // The format stays fileFormatOther, so callers know a bitmap by its result alone.
  found.result = kDetailsBitmap;
  return true;
}

bool DatabaseFile(const FILESTART& start, const std::string& path, std::vector<std::string>& details, Found& found)
{
  if (!MaybeAccessFile(start.head.data(), start.head.size()))
    return false;
  BYTE type = 0;
  std::string version;
  std::string product;
  std::string writtenAt;
  BYTE value = 0;
  int read = 0;
  // A database exception ends as read 0, the same path as a file whose version details cannot be
  // had.
  try {
    CFileSystem fs;
    read = fs.GetVersionDetails(path.c_str(), type, version, product, writtenAt, value);
  } catch (const CDaoException&) {
    read = 0;
  }
  // The start of the file already looked like a database, so it is claimed as not recognised
  // instead of being offered to the workbook test.
  if (read != 1) {
    found.result = kFileDetailsNotRecognised;
    return true;
  }
  const char letter = static_cast<char>(type);
  details[kDetailsKind] = GetDataKindName(letter);
  details[kDetailsFamily] = product;
  details[kDetailsVersion] = version;
  found = {0, letter, fileFormatDatabase};
  return true;
}

bool Workbook(const std::string& path, std::vector<std::string>& details, Found& found)
{
  const int version = CExcelSheet::XLVersionFromFile(path);
  // Zero or less means no workbook; a positive number is shown as the version text.
  if (version <= 0)
    return false;
  details[kDetailsKind] = GetLangString(kFileNamesCategory, "excelFiles", 6140);
  details[kDetailsVersion] = std::to_string(version);
  found.format = fileFormatSpreadsheet;
  return true;
}

bool FirmwarePackage(const std::string& path, std::vector<std::string>& details, Found& found)
{
  PRXHEADER prx;
  if (ExtractPrxHeader(path.c_str(), prx) != kPrxFound)
    return false;
  // Set before the checksum test, so a package that fails it is still reported as a firmware
  // package, but with all its details empty.
  found = {kDetailsBootProgram, 0, fileFormatFirmwarePackage};
  if (IsPRXChecksumValid(path.c_str(), prx)) {
    details[kDetailsKind] = GetPrxFunctionTypeStr(prx.functionType);
    details[kDetailsFamily] = std::string("Veldra Family") + " (" + "LK Model" + ")";
    details[kDetailsVersion] = prx.firstVersion + " (" + prx.secondVersion + ")";
    details[kDetailsProcessor] = "NS9360  ";
  }
  return true;
}

} // namespace

int GetFileDetails(const std::string& path, std::vector<std::string>& details, char* dataKind, fileFormat* format)
{
  // Done before the first return, so callers can index all kFileDetailsCount entries and read both
  // outputs even when the file is missing or unreadable.
  details.assign(kFileDetailsCount, std::string());
  if (dataKind)
    *dataKind = 0;
  if (format)
    *format = fileFormatOther;
  if (!QFileInfo::exists(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))))
    return kFileDetailsMissing;
  FILESTART start;
  if (!ReadFileStart(path, start))
    return kFileDetailsUnreadable;
  // This measures the bytes read into head; with 28 or fewer no test is run at all.
  if (start.head.size() < kShortestDataFile)
    return kFileDetailsNotRecognised;

  // The first test that recognises the file decides.
  Found found;
  // The || chain stops at the first true, so the order matters: a file that two tests would accept
  // goes to the earlier one.
  const bool known = BlockDataFile(start, details, found) || FirmwareImage(path, details, found) ||
                     XmlFile(path, details, found) || Bitmap(path, details, found) ||
                     DatabaseFile(start, path, details, found) || Workbook(path, details, found) ||
                     FirmwarePackage(path, details, found);
  if (!known)
    found = Found{};

  // Entries are cleared here so that none accompany this result; dataKind and format keep the 0
  // and fileFormatOther they were given at the start.
  if (found.result == kFileDetailsNotRecognised) {
    details.assign(kFileDetailsCount, std::string());
    return found.result;
  }
  if (dataKind)
    *dataKind = found.dataKind;
  if (format)
    *format = found.format;
  return found.result;
}
