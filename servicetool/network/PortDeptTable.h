// The port and department table: up to 50 scale TCP port numbers, each with
// a department name, kept in "portdept.dat" in the data folder. Discovery and
// the network tree show department names in place of port numbers with it.
//
// The file is 50 records of 44 bytes (port as a 32-bit signed little-endian
// number, -1 for a free entry, then the name in 40 single-byte characters,
// blank-padded; NUL bytes where an entry never had a name), then a 2-byte
// little-endian length n (at most 42) and n bytes of the last confirmed
// scale port text. Names keep their stored bytes, so a file read and written
// unchanged stays byte for byte the same.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class PortDeptTable
{
public:
  static constexpr int entryCount = 50;
  static constexpr int nameWidth = 40;
  static constexpr int recordSize = 44;
  static constexpr int maxPortTextLength = 42;
  static constexpr int32_t freePort = -1;
  static constexpr qsizetype tableBytes = qsizetype(entryCount) * recordSize; // where record 51 starts

  struct Entry
  {
    int32_t port = freePort;
    QByteArray name; // nameWidth raw bytes; empty until a name is set or read
  };

  // How a read went. Damaged: read as far as the file allowed; what could not
  // be read is free or empty. Unreadable: nothing read, every entry free.
  enum class ReadOutcome { Read, Missing, Damaged, Unreadable };
  struct ReadReport
  {
    ReadOutcome outcome = ReadOutcome::Missing;
    QString detail; // what was wrong, for the message
  };

  PortDeptTable();

  // Reads the file. A missing or unreadable one frees every entry (names are
  // kept); a short one or one whose count is beyond 42 is read as far as it goes.
  ReadReport load(const QString& path);
  // Writes every entry and portText (cut to 42 characters) through a temporary
  // file. When the last read found the file damaged or unreadable, that file is
  // kept as "<name>.damaged" first. False with the reason on failure.
  bool save(const QString& path, const QString& portText, QString* error = nullptr);

  // The bytes of the file and their reading, without touching a file.
  QByteArray toBytes(const QString& portText) const;
  ReadReport fromBytes(const QByteArray& bytes);

  const Entry& entry(int index) const { return m_entries.at(size_t(index)); }
  QString lastScalePortText() const { return m_lastScalePortText; }
  // The name without trailing blanks (and the NULs of a never-named entry).
  QString trimmedName(int index) const;

  // Lookups skip free entries: their stale names belong to no port.
  QString findDeptString(int32_t port) const;
  int32_t findPortNumber(const QString& department) const;

  struct AddResult
  {
    bool added = false;
    std::optional<QString> replacedName; // the old name when a port was renamed
  };
  // Renames the entry of port, else takes the first free one; false when full.
  AddResult addToArray(int32_t port, const QString& department);
  // Frees the first entry with port; false when there is none.
  bool deleteFromArray(int32_t port);
  void freeAll();

  // The reply text with the number after "Port = " replaced by its department
  // name; empty when there is no port number or it has no department.
  QString portTextToDepartment(const QString& replyText) const;

  // The name bytes: single-byte characters, cut to 40, blank-padded.
  static QByteArray nameBytes(const QString& department);

private:
  std::array<Entry, entryCount> m_entries;
  QString m_lastScalePortText;
  bool m_lastReadDamaged = false;
};

// The program's one table (discovery, the network tree and the dialog share it).
PortDeptTable& portDeptTable();
// "portdept.dat" in the data folder.
QString portDeptFilePath();
// A port number text's value for a lookup: the lenient value rounded to a whole
// number (0 for no number); nothing when it is beyond the 32-bit range.
std::optional<int32_t> lookupPortValue(const QString& text);
