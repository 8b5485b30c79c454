/*
 * Builds the version reply as bytes: Record lays a ScaleInfo out at fixed offsets, and Reply puts
 * the text, its NUL and the filler byte in front. The Put helpers write into a buffer that Record
 * has already sized and zeroed, so a short text stays padded with NULs and each offset plus width
 * must lie inside it.
 */
#include "tests/fakescale/VersionReply.h"

#include <QtEndian>

#include <cstring>

namespace fakescale::versionreply {
namespace {

void PutNumber(QByteArray& record, int offset, quint32 value, bool littleEndian)
{
  uchar* at = reinterpret_cast<uchar*>(record.data()) + offset;
  if (littleEndian)
    qToLittleEndian(value, at);
  else
    qToBigEndian(value, at);
}

void PutText(QByteArray& record, int offset, int width, const QByteArray& text)
{
  const int length = int(qMin<qsizetype>(text.size(), width));
  std::memcpy(record.data() + offset, text.constData(), size_t(length));
}

}  // namespace

QByteArray Record(const ScaleInfo& info)
{
  QByteArray record(185, '\0');
  // The pattern follows the offset: byte 4 holds 0x84 and byte 33 holds 0xA1.
  for (int i = 4; i < 34; ++i)
    record[i] = char(0x80 + i);
  PutText(record, 34, 30, info.versionText);
  for (int i = 76; i < 101; ++i)
    record[i] = char(0x40 + i);
  PutNumber(record, 0, info.size, info.littleEndian);
  PutNumber(record, 64, info.value1, info.littleEndian);
  PutNumber(record, 68, info.value2, info.littleEndian);
  PutNumber(record, 72, info.value3, info.littleEndian);
  PutText(record, 101, 20, info.softwareVersion);
  PutText(record, 121, 16, info.version);
  PutText(record, 137, 16, info.protocol);
  PutText(record, 153, 9, info.cpuType);
  PutText(record, 162, 21, info.productName);
  record[184] = char(info.protocolPresent);
  // The product name ends at 162 + 21 = 183, so the cut drops only the last two bytes, the
  // protocol flag among them.
  return info.size == 183 ? record.left(183) : record;
}

ScaleInfo Simulator()
{
  ScaleInfo info;
  info.littleEndian = true;
  info.cpuType = kSimulatorCpu;
  return info;
}

QByteArray Reply(const QByteArray& text, const QByteArray& record)
{
  QByteArray reply = text;
  reply.append('\0');
  if (!record.isEmpty()) {
    reply.append('\0');
    reply.append(record);
  }
  return reply;
}

QByteArray DefaultReply()
{
  return Reply(kDefaultText, Record(ScaleInfo()));
}

}  // namespace fakescale::versionreply
