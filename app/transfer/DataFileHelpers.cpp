/*
 * Turns a transferred data file's name or content into its data-kind letter and back, and works
 * out two small values, today's date and a barcode number. The name lookups in both directions
 * walk one table, so a kind and its extension cannot drift apart. AddKindExtension joins the two
 * views: it reads the kind from the content through GetFileDetailsChecked and adds the extension
 * that belongs to it.
 */
#include "app/transfer/DataFileHelpers.h"

#include "core/datafile/FileDetails.h"
#include "platform/dao/DaoException.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

constexpr DataKindExtension kExtensions[] = {
  {".plu", 'P'}, {".sis", 'S'}, {".maf", 'D'}, {".fmt", 'F'}, {".xls", 'T'}, {".lgo", 'L'},
  {".trc", 'B'}, {".nut", 'C'}, {".eal", 'E'}, {".aod", 'A'}, {".kbd", 'G'},
};

// Widest number of digits a 64-bit value is padded to.
constexpr int kMaxPadding = 19;

} // namespace

const DataKindExtension* GetDataKindExtensions(std::size_t& count)
{
  count = std::size(kExtensions);
  return kExtensions;
}

DAYMONTHYEAR& GetLocalDate(DAYMONTHYEAR& date)
{
  const QDate today = QDate::currentDate();
  date.day = static_cast<WORD>(today.day());
  date.month = static_cast<WORD>(today.month());
  date.year = static_cast<WORD>(today.year());
  return date;
}

// With template "2AAAA0" and number 1234567 the span is 4, the digits are cut to "4567", the
// result text is "045670" and the value 45670. The template's own digits never reach the result.
LONGLONG ApplyBarcodeTemplate(ULONGLONG number, const std::string& barTemplate)
{
  const std::size_t first = barTemplate.find('A');
  if (first == std::string::npos)
    return 0;
  const std::size_t span = barTemplate.rfind('A') - first + 1;
  // A 64-bit number has at most 20 digits and the padding stops at 19, so 32 bytes hold the text
  // and its terminator however long the template is.
  char padded[32];
  std::snprintf(padded, sizeof padded, "%0*llu", static_cast<int>(std::min<std::size_t>(span, kMaxPadding)),
                static_cast<unsigned long long>(number));
  std::string digits(padded);
  if (digits.size() > span)
    digits.erase(0, digits.size() - span);

  std::string result(barTemplate.size(), '0');
  std::size_t next = 0;
  for (std::size_t i = 0; i < barTemplate.size(); ++i)
    if (barTemplate[i] == 'A' && next < digits.size())
      result[i] = digits[next++];

  LONGLONG value = 0;
  const auto [end, error] = std::from_chars(result.data(), result.data() + result.size(), value);
  return error == std::errc() && end == result.data() + result.size() ? value : 0;
}

// Only the text after the last dot counts: "a.PLU" gives 'P', "a.plu.bak" gives 0.
char GetDataKindFromExtension(const std::string& path)
{
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix();
  if (suffix.isEmpty())
    return 0;
  const QString extension = QLatin1Char('.') + suffix;
  for (const DataKindExtension& row : kExtensions)
    if (extension.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0)
      return row.kind;
  return 0;
}

const char* GetExtensionOfDataKind(char kind)
{
  for (const DataKindExtension& row : kExtensions)
    if (row.kind == kind)
      return row.extension;
  return nullptr;
}

// Both outputs may be null. They are filled before the refusals, so a caller can see what was
// found even when the answer is -2; after a database error they stay untouched.
int GetFileDetailsChecked(const std::string& path, int expectedKind, char* kind, fileFormat* format)
{
  std::vector<std::string> details;
  char found = 0;
  fileFormat foundFormat = fileFormatOther;
  int result = 0;
  try {
    result = GetFileDetails(path, details, &found, &foundFormat);
  } catch (const CDaoException&) {
    return -2;
  }
  if (kind)
    *kind = found;
  if (format)
    *format = foundFormat;
  // No firmware goes out as data, whatever its kind code.
  if (result == kDetailsBootProgram || result == kDetailsApplication || foundFormat == fileFormatFirmwareBlock ||
      foundFormat == fileFormatFirmwarePackage)
    return -2;
  // Returned ahead of the kind check, so an unrecognised file keeps its own result instead of
  // being reported as the wrong kind.
  if (result == kFileDetailsNotRecognised)
    return result;
  if (expectedKind != -1 && found != static_cast<char>(expectedKind))
    return -2;
  return result;
}

// The extension is appended, not exchanged: "data.tmp" holding kind 'P' becomes "data.tmp.plu". A
// name that already has a known extension stays, even if the content is of another kind.
std::string AddKindExtension(const std::string& path)
{
  char kind = 0;
  const int result = GetFileDetailsChecked(path, -1, &kind, nullptr);
  if ((result != 0 && result != 1) || GetDataKindFromExtension(path) != 0)
    return path;
  const char* extension = GetExtensionOfDataKind(kind);
  if (!extension)
    return path;
  const std::string target = path + extension;
  // QFile::rename never replaces an existing file.
  return QFile::rename(QString::fromStdString(path), QString::fromStdString(target)) ? target : path;
}
