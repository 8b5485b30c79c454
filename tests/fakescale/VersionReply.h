// The simulated scale's reply to the version query (":WHICHVERSION:" on the
// block-link port): a NUL-terminated text naming the product and version, one
// filler byte, and the scale's 185-byte information record (183 bytes on older
// scales). Real scales write the record's numbers in network order; the PC
// simulator writes them little-endian and names its CPU "X86     ".
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace fakescale::versionreply {

inline constexpr char kDefaultText[] = "Veldra Q v3.50 build 7";
inline constexpr char kSimulatorCpu[] = "X86     ";

struct ScaleInfo {
  quint32 size = 185;  // 183: an older scale, which sends 183 bytes
  // The scale's own readable version, in its first block (30 bytes at 34),
  // as a connection test shows it.
  QByteArray versionText = kDefaultText;
  quint32 value1 = 0x01020304;
  quint32 value2 = 0x0A0B0C0D;
  quint32 value3 = 0x10203040;
  // Texts fill their fields; a text as long as its field has no NUL.
  QByteArray softwareVersion = "3.50.07";  // 20 bytes at 101
  QByteArray version = "v3.50";            // 16 at 121
  QByteArray protocol = "P0350";           // 16 at 137
  QByteArray cpuType = "PPC852T ";         // 9 at 153
  QByteArray productName = "Veldra Q";     // 21 at 162
  quint8 protocolPresent = 1;              // byte 184
  bool littleEndian = false;               // the simulator's numbers
};

// The record: its size field's count of bytes (185 unless it says 183). The
// other bytes the PC does not interpret hold a pattern, so that a test sees
// them kept.
QByteArray Record(const ScaleInfo& info);
// The simulator: little-endian numbers and CPU "X86     ".
ScaleInfo Simulator();
// text, its NUL and, when a record follows, the filler byte and the record.
QByteArray Reply(const QByteArray& text, const QByteArray& record = QByteArray());
// The reply of the simulated scale unless a test sets another.
QByteArray DefaultReply();

}  // namespace fakescale::versionreply
