// Replies as the simulated scale writes them on its text-command port. A reply
// is its verb and fixed fields or free text; the scale closes its texts with a
// NUL where it writes them as C strings.
#pragma once

#include <QByteArray>

namespace fakescale::textreply {

inline constexpr char kConnectedOk[] = "Message from Scale - Connected OK.";
inline constexpr char kWideExe[] = ":WIDEEXE:";
inline constexpr char kNarrowExe[] = ":NARROWEXE:";
inline constexpr char kLkAppExe[] = ":LKAPPEXE:";
inline constexpr char kErrorExe[] = ":ERROREXE:";
inline constexpr char kTftpStatusOk[] = ":TFTP_STATUS_OK:";
inline constexpr char kTftpStatusError[] = ":TFTP_STATUS_ERROR:";

// ":CPU:cc:ss" and a NUL: 11 bytes.
inline QByteArray Cpu(int code, int subType)
{
  QByteArray reply = ":CPU:" + QByteArray::number(code).rightJustified(2, '0') + ':' +
                     QByteArray::number(subType).rightJustified(2, '0');
  reply.append('\0');
  return reply;
}

// The CPU reply followed by the firmware number and, when given, the second
// firmware text, each after one blank and closed by a NUL.
inline QByteArray CpuWithFirmware(int code, int subType, const QByteArray& firmwareNumber,
                                  const QByteArray& firmware2 = {})
{
  QByteArray reply = Cpu(code, subType);
  reply.append(" :FIRMWARE:").append(firmwareNumber).append('\0');
  if (!firmware2.isEmpty())
    reply.append(" :FIRMWARE2:").append(firmware2).append('\0');
  return reply;
}

// ":COMPILED_DATE:" with a 10-character date and its NUL.
inline QByteArray CompiledDate(const QByteArray& date)
{
  QByteArray reply = ":COMPILED_DATE:" + date;
  reply.append('\0');
  return reply;
}

}  // namespace fakescale::textreply
