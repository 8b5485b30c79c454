/*
 * Keeps the port and department pairs in a fixed array and turns that array into the file's bytes
 * and back. load() hands the bytes to fromBytes() and remembers whether the file was damaged or
 * unreadable; save() looks at that flag before it replaces the file. Freeing an entry resets only
 * its port and leaves the old name bytes, so the searches test the port before they trust a name.
 * Names are stored padded and compared trimmed.
 */
#include "servicetool/network/PortDeptTable.h"

#include "servicetool/network/DataFolder.h"
#include "servicetool/core/LenientNumber.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QtEndian>

#include <stdexcept>

namespace {

const QString portMarker = QStringLiteral("Port = ");

} // namespace

PortDeptTable::PortDeptTable() = default;

QByteArray PortDeptTable::nameBytes(const QString& department)
{
  // Latin-1 gives one byte per character, so the cut and the padding both count characters: a
  // 6-letter name is followed by 34 blanks.
  QByteArray bytes = department.toLatin1().left(nameWidth);
  bytes.append(nameWidth - bytes.size(), ' ');
  return bytes;
}

QString PortDeptTable::trimmedName(int index) const
{
  QByteArray name = m_entries.at(size_t(index)).name;
  // Padding may be blanks or NULs, depending on whether the entry was ever named; both are
  // stripped, so a never-named entry gives an empty text.
  while (!name.isEmpty() && (name.back() == ' ' || name.back() == '\0'))
    name.chop(1);
  return QString::fromLatin1(name);
}

void PortDeptTable::freeAll()
{
  for (Entry& e : m_entries)
    e.port = freePort;
}

QByteArray PortDeptTable::toBytes(const QString& portText) const
{
  QByteArray bytes;
  bytes.reserve(tableBytes + 2 + maxPortTextLength);
  for (const Entry& e : m_entries) {
    char port[4];
    qToLittleEndian<int32_t>(e.port, port);
    bytes.append(port, 4);
    // The name of an entry that was never set is empty in memory; filling it with 40 NULs keeps
    // the record at 44 bytes and the following records at their offsets.
    QByteArray name = e.name.left(nameWidth);
    name.append(nameWidth - name.size(), '\0');
    bytes.append(name);
  }
  const QByteArray text = portText.toLatin1().left(maxPortTextLength);
  char length[2];
  qToLittleEndian<uint16_t>(uint16_t(text.size()), length);
  bytes.append(length, 2);
  bytes.append(text);
  return bytes;
}

PortDeptTable::ReadReport PortDeptTable::fromBytes(const QByteArray& bytes)
{
  ReadReport report{ReadOutcome::Read, {}};
  // Keeps only the first fault found. A length of 60 with 10 bytes present is reported as beyond
  // 42, while the length is still cut to 42 and then to 10.
  const auto damaged = [&report](const QString& detail) {
    if (report.outcome == ReadOutcome::Read)
      report = {ReadOutcome::Damaged, detail};
  };

  for (int i = 0; i < entryCount; ++i) {
    const qsizetype at = qsizetype(i) * recordSize;
    Entry& e = m_entries[size_t(i)];
    // A record counts only when it is there in full. Of 100 bytes, records 0 and 1 end at 88 and
    // are read; record 2 would end at 132, so it and the rest become free.
    if (at + recordSize > bytes.size()) {
      e.port = freePort;
      continue;
    }
    e.port = qFromLittleEndian<int32_t>(bytes.constData() + at);
    e.name = bytes.mid(at + 4, nameWidth);
  }
  if (bytes.size() < tableBytes + 2) {
    damaged(QStringLiteral("the file holds %1 bytes, fewer than the %2 of a whole table")
                .arg(bytes.size())
                .arg(tableBytes + 2));
    m_lastScalePortText.clear();
    return report;
  }

  // The length sits right after the 50 * 44 = 2200 table bytes; the check above for 2202 bytes
  // makes this read stay within the data.
  int length = qFromLittleEndian<uint16_t>(bytes.constData() + tableBytes);
  if (length > maxPortTextLength) {
    damaged(QStringLiteral("the port text's length %1 is beyond %2").arg(length).arg(maxPortTextLength));
    length = maxPortTextLength;
  }
  const qsizetype available = bytes.size() - (tableBytes + 2);
  if (length > available) {
    damaged(QStringLiteral("the port text is cut short after %1 of %2 bytes").arg(available).arg(length));
    length = int(available);
  }
  m_lastScalePortText = QString::fromLatin1(bytes.mid(tableBytes + 2, length));
  return report;
}

PortDeptTable::ReadReport PortDeptTable::load(const QString& path)
{
  m_lastReadDamaged = false;
  if (!QFileInfo::exists(path)) {
    freeAll();
    return {ReadOutcome::Missing, {}};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    freeAll();
    m_lastReadDamaged = true;
    return {ReadOutcome::Unreadable, file.errorString()};
  }
  // Never more than a whole file's worth: a huge file is not taken into memory.
  const QByteArray bytes = file.read(tableBytes + 2 + maxPortTextLength);
  if (file.error() != QFileDevice::NoError) {
    freeAll();
    m_lastReadDamaged = true;
    return {ReadOutcome::Unreadable, file.errorString()};
  }
  const ReadReport report = fromBytes(bytes);
  m_lastReadDamaged = report.outcome == ReadOutcome::Damaged;
  return report;
}

bool PortDeptTable::save(const QString& path, const QString& portText, QString* error)
{
  const auto fail = [error](const QString& reason) {
    if (error)
      *error = reason;
    return false;
  };
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return fail(QStringLiteral("cannot make the folder %1").arg(QFileInfo(path).absolutePath()));

  // The damaged file may hold what could not be read: keep it aside.
  if (m_lastReadDamaged && QFileInfo::exists(path)) {
    // QFile::copy does not overwrite, so an earlier kept copy has to go first. If the copy fails,
    // save() stops before it touches the file itself.
    const QString kept = path + QStringLiteral(".damaged");
    QFile::remove(kept);
    if (!QFile::copy(path, kept))
      return fail(QStringLiteral("cannot keep the damaged file as %1").arg(kept));
  }

  QSaveFile file(path);
  const QByteArray bytes = toBytes(portText);
  // QSaveFile replaces the target only in commit(), so a failed open or write leaves the old file
  // as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return fail(file.errorString());
  // The file is now whole; with the flag still set, the next save would replace the kept damaged
  // copy with this good one.
  m_lastReadDamaged = false;
  return true;
}

QString PortDeptTable::findDeptString(int32_t port) const
{
  // Without this test the search would match the first free entry and return its stale name.
  if (port == freePort)
    return {};
  for (int i = 0; i < entryCount; ++i)
    if (m_entries[size_t(i)].port == port)
      return trimmedName(i);
  return {};
}

int32_t PortDeptTable::findPortNumber(const QString& department) const
{
  // The match is exact, including case, and when two ports share a department the lower index
  // wins.
  for (int i = 0; i < entryCount; ++i)
    if (m_entries[size_t(i)].port != freePort && trimmedName(i) == department)
      return m_entries[size_t(i)].port;
  return freePort;
}

PortDeptTable::AddResult PortDeptTable::addToArray(int32_t port, const QString& department)
{
  if (port == freePort)
    return {};
  // The whole array is searched for the port before a free entry is taken. With port 3000 in entry
  // 5 and entry 2 free, a single pass would store 3000 twice.
  for (int i = 0; i < entryCount; ++i) {
    if (m_entries[size_t(i)].port == port) {
      AddResult result{true, trimmedName(i)};
      m_entries[size_t(i)].name = nameBytes(department);
      return result;
    }
  }
  for (Entry& e : m_entries) {
    if (e.port == freePort) {
      e.port = port;
      e.name = nameBytes(department);
      return {true, std::nullopt};
    }
  }
  return {};
}

bool PortDeptTable::deleteFromArray(int32_t port)
{
  if (port == freePort)
    return false;
  for (Entry& e : m_entries) {
    if (e.port == port) {
      e.port = freePort;
      return true;
    }
  }
  return false;
}

QString PortDeptTable::portTextToDepartment(const QString& replyText) const
{
  const qsizetype marker = replyText.indexOf(portMarker);
  if (marker < 0)
    return {};
  const qsizetype start = marker + portMarker.size();
  const qsizetype blank = replyText.indexOf(u' ', start);
  // Covers both a missing blank (-1) and a blank directly after the marker, where there is no
  // number to look up.
  if (blank <= start)
    return {};
  const std::optional<int32_t> port = lookupPortValue(replyText.mid(start, blank - start));
  const QString department = port ? findDeptString(*port) : QString();
  if (department.isEmpty())
    return {};
  // With 3000 named Bakery, "Port = 3000 ok" has start 7 and blank 11, so "3000" is looked up and
  // the result is "Port = Bakery ok".
  return replyText.left(start) + department + u' ' + replyText.mid(blank + 1);
}

PortDeptTable& portDeptTable()
{
  static PortDeptTable table;
  return table;
}

QString portDeptFilePath() { return DataFolder::file(QStringLiteral("portdept.dat")); }

std::optional<int32_t> lookupPortValue(const QString& text)
{
  try {
    return toInt32(readLenientNumber(text));
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}
