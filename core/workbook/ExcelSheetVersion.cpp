// Recognising a workbook file: a zip archive whose central directory names a
// workbook part. Only the directory is read, never a compressed part.
#include "core/workbook/ExcelSheet.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kDirectoryEntrySignature = 0x02014b50;
constexpr quint32 kDirectoryEndSignature = 0x06054b50;
constexpr qint64 kDirectoryEndSize = 22;
constexpr qint64 kDirectoryEntrySize = 46;
constexpr qint64 kLongestComment = 0xFFFF;

quint32 Get32(const QByteArray& bytes, qint64 at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 Get16(const QByteArray& bytes, qint64 at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

bool IsWorkbookPart(const QByteArray& name)
{
  return name == "xl/workbook.xml" || name == "xl/workbook.bin";
}

// The central directory of the archive; empty when there is none to trust.
QByteArray ReadDirectory(QFile& file)
{
  const qint64 size = file.size();
  const qint64 tailSize = std::min(size, kDirectoryEndSize + kLongestComment);
  if (tailSize < kDirectoryEndSize || !file.seek(size - tailSize))
    return {};
  const QByteArray tail = file.read(tailSize);
  if (tail.size() != tailSize)
    return {};
  for (qint64 at = tailSize - kDirectoryEndSize; at >= 0; --at) {
    if (Get32(tail, at) != kDirectoryEndSignature)
      continue;
    const qint64 directorySize = Get32(tail, at + 12);
    const qint64 directoryOffset = Get32(tail, at + 16);
    if (directoryOffset + directorySize > size - tailSize + at || !file.seek(directoryOffset))
      return {};
    const QByteArray directory = file.read(directorySize);
    return directory.size() == directorySize ? directory : QByteArray();
  }
  return {};
}

} // namespace

int CExcelSheet::XLVersionFromFile(const std::string& path)
{
  QFile file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  const QByteArray start = file.read(4);
  if (start.size() != 4 || Get32(start, 0) != kLocalHeaderSignature)
    return 0;
  const QByteArray directory = ReadDirectory(file);
  for (qint64 at = 0; at + kDirectoryEntrySize <= directory.size();) {
    if (Get32(directory, at) != kDirectoryEntrySignature)
      return 0;
    const qint64 nameLength = Get16(directory, at + 28);
    const qint64 next = at + kDirectoryEntrySize + nameLength + Get16(directory, at + 30) + Get16(directory, at + 32);
    if (at + kDirectoryEntrySize + nameLength > directory.size())
      return 0;
    if (IsWorkbookPart(directory.mid(at + kDirectoryEntrySize, nameLength)))
      return kOpenXmlWorkbookVersion;
    at = next;
  }
  return 0;
}
