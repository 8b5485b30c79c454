/*
 * Supplies the service answers: a table of fixed texts, and answers worked out from a command's
 * arguments or the scale's state. Built splits the command at its NULs and picks the answer by
 * verb, handing memory requests to MemoryDump. Bad dump arguments give an error text as the
 * answer.
 */
#include "tests/fakescale/TextCommandService.h"

#include "tests/fakescale/TextCommandState.h"

#include <QList>

namespace fakescale::serviceanswer {
namespace {

constexpr char kSystemLog[] = "SYSTEM LOG\r\n1 Power on\r\n2 Weighing started\r\n";
constexpr char kKeyLog[] = "KEY LOG\r\n1 Key 017 pressed\r\n2 Key 042 pressed\r\n";
constexpr char kCommsLog[] = "COMMS LOG\r\n1 Host connected\r\n2 Host disconnected\r\n";

// Whole decimal or hexadecimal number text, nothing else.
std::optional<quint32> Number(const QByteArray& text, int base)
{
  // Ten characters are enough for 4294967295, the largest value; a larger ten-digit number makes
  // toUInt fail.
  if (text.isEmpty() || text.size() > 10)
    return std::nullopt;
  bool ok = false;
  const quint32 value = text.toUInt(&ok, base);
  return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

std::map<QByteArray, QByteArray> FixedReplies()
{
  return {
      {":SYSTEMLOG:", kSystemLog},
      {":KEYLOG:", kKeyLog},
      {":COMMSLOG:", kCommsLog},
      {":ALLLOGS:", QByteArray(kSystemLog) + kKeyLog + kCommsLog},
      {":HISTORY:", "FLASH HISTORY\r\n1 Application 10-0042 programmed\r\n"},
      {":ENQBOOT:", "Boot loader 1.07\r\nFirmware Number 10-0042\r\n"},
      {":MEMTEST:", "Memory pools test passed\r\n"},
      {":PLUTEST:", "PLU file test passed\r\n"},
      {":LIVETEST:", "Live transactions test passed\r\n"},
      {":AUDITTEST:", "Audit store test passed\r\n"},
  };
}

std::optional<QByteArray> Built(const QByteArray& command, const QByteArray& verb, const TextCommandState& state)
{
  const QList<QByteArray> fields = command.split('\0');  // verb, arguments, ""
  // The verb already ends with a colon, so the string's leading one is cut: 12 characters plus 73
  // make 85.
  if (verb == ":VLDCONFIGGET:")
    return kConfigReplyVerb + state.Config().mid(1);
  if (verb == ":DATETIME:")
    return "Date and time set to " + fields.value(1) + "\r\n";
  if (verb == ":MEMDUMP:") {
    const TextCommandState::MemoryImage image = state.Memory();
    // Arguments left out become empty text, which Number rejects, so they end in the argument
    // error.
    return MemoryDump(image.bytes, image.base, fields.value(1), fields.value(2), fields.value(3));
  }
  return std::nullopt;
}

QByteArray MemoryDump(const QByteArray& memory, quint32 base, const QByteArray& start, const QByteArray& count,
                      const QByteArray& columns)
{
  const std::optional<quint32> from = Number(start, 16);
  const std::optional<quint32> size = Number(count, 10);
  const std::optional<quint32> width = Number(columns, 10);
  if (!from || !size || !width || *size == 0 || *size > kMaxDumpBytes || *width == 0 || *width > kMaxColumns)
    return kDumpArgumentError;
  // The sum is taken in 64 bits. From FFFFFFFF with 2 bytes the end is 100000001; in 32 bits it
  // would wrap to 1 and pass the upper check.
  const quint64 end = quint64(*from) + *size;
  if (*from < base || end > quint64(base) + quint64(memory.size()))
    return kDumpRangeError;

  QByteArray dump;
  for (quint32 row = 0; row < *size; row += *width) {
    const quint32 address = *from + row;
    dump += QByteArray::number(address, 16).toUpper().rightJustified(8, '0') + ':';
    // The last row may be short: 5 bytes in 2 columns give rows of 2, 2 and 1. The cast to quint8
    // keeps a byte such as FF from turning negative where char is signed.
    for (quint32 i = row; i < std::min(*size, row + *width); ++i)
      dump += ' ' + QByteArray::number(quint8(memory[qsizetype(*from - base + i)]), 16).toUpper().rightJustified(2, '0');
    dump += "\r\n";
  }
  return dump;
}

}  // namespace fakescale::serviceanswer
