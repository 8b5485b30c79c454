// The version record of a data file: built, written as the version property
// and read back.
#include "core/store/FileSystem.h"
#include "core/datafile/DCUFile.h"
#include "platform/dao/DaoException.h"

#include <QDateTime>
#include <QLocale>

#include <cstring>
#include <mutex>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Copies text into its place, cut so the place keeps its terminating zero.
template <std::size_t N> void PutText(char (&place)[N], const char* text)
{
  if (text)
    std::memcpy(place, text, strnlen(text, N - 1));
}

// A text of the record, read no further than its place.
template <std::size_t N> std::string GetText(const char (&place)[N]) { return std::string(place, strnlen(place, N)); }

} // namespace

CFileSystem::DBFILEVERSION CFileSystem::MakeVersionRecord(BYTE type, const char* version, const char* product,
                                                          BYTE value, const char* text, const std::string& writtenAt)
{
  DBFILEVERSION record;
  std::memset(&record, 0, sizeof record);
  record.cFileType = type;
  PutText(record.szText, text);
  PutText(record.szVersion, version);
  PutText(record.szProduct, product);
  PutText(record.szDateTime, writtenAt.c_str());
  record.byValue = value;
  record.abLanguage[0] = 0x09;
  record.abLanguage[1] = 0x08;
  return record;
}

void CFileSystem::SetVersionDetails(BYTE type, const char* version, const char* product, BYTE value, const char* text)
{
  Lock lock(m_cs);
  if (!IsOpen())
    return;
  // The clock of the data files' headers, which tests fix.
  const std::tm clock = CDCUFile::HeaderClockTime();
  const QDateTime at(QDate(clock.tm_year + 1900, clock.tm_mon + 1, clock.tm_mday),
                     QTime(clock.tm_hour, clock.tm_min, clock.tm_sec));
  const std::string now = QLocale().toString(at, QLocale::ShortFormat).toStdString();
  const DBFILEVERSION record = MakeVersionRecord(type, version, product, value, text, now);
  CreateProperty(strVersion, dbLongBinary, COleVariant(reinterpret_cast<const BYTE*>(&record), sizeof record), TRUE);
}

int CFileSystem::GetProgramInfo(const char* path, DBFILEVERSION* record)
{
  Lock lock(m_cs);
  if (!record)
    return 0;
  std::memset(record, 0, sizeof *record);
  if (!IsOpen()) {
    try {
      OpenDB(path, FALSE, TRUE, "");
    } catch (const CDaoException&) {
      return 0; // no readable data file
    }
  }
  COleVariant value;
  try {
    if (!GetProperty(strVersion, value) || value.GetType() != (VT_ARRAY | VT_UI1))
      return 0;
  } catch (const CDaoException&) {
    return 0; // a damaged file that opened: no readable record either
  }
  // A shorter record was never written; such a file has none.
  const std::vector<BYTE>& bytes = value.GetBytes();
  if (bytes.size() < sizeof *record)
    return 0;
  std::memcpy(record, bytes.data(), sizeof *record);
  return 1;
}

int CFileSystem::GetVersionDetails(const char* path, BYTE& type, std::string& version, std::string& product,
                                   std::string& writtenAt, BYTE& value)
{
  DBFILEVERSION record;
  const int result = GetProgramInfo(path, &record);
  if (result != 1)
    return result;
  type = record.cFileType;
  version = GetText(record.szVersion);
  product = GetText(record.szProduct);
  writtenAt = GetText(record.szDateTime);
  value = record.byValue;
  return result;
}
