#include "core/datafile/FileStart.h"

#include "core/datafile/DCUFraming.h"
#include "core/datafile/DCUHeader.h"
#include "core/datafile/OlderModelHeader.h"
#include "platform/dao/DaoFileHeader.h"
#include "platform/vertz418/VersionTables.h"

#include <QFile>

#include <algorithm>

namespace {

bool ReadAt(QFile& file, std::int64_t offset, std::size_t count, std::vector<BYTE>& out)
{
  out.resize(count);
  if (count == 0)
    return true;
  if (!file.seek(offset))
    return false;
  const qint64 got = file.read(reinterpret_cast<char*>(out.data()), static_cast<qint64>(count));
  if (got < 0)
    return false;
  out.resize(static_cast<std::size_t>(got));
  return true;
}

// One header byte at in, its escape undone: a DLE in a header always starts
// an escape, "0" + high nibble, "0" + low nibble. False at a frame character
// or at the end of the bytes.
bool DecodeHeaderByte(const BYTE* bytes, std::size_t size, std::size_t& in, BYTE& out)
{
  if (in >= size)
    return false;
  BYTE c = bytes[in++];
  if (c == dcu::SOH || c == dcu::STX || c == dcu::ETX || c == dcu::ETB)
    return false;
  if (c == dcu::DLE) {
    if (in + 2 > size)
      return false;
    const unsigned high = static_cast<unsigned>(bytes[in]) - '0';
    const unsigned low = static_cast<unsigned>(bytes[in + 1]) - '0';
    c = static_cast<BYTE>(((high << 4) | low) & 0xFFu);
    in += 2;
  }
  out = c;
  return true;
}

// The header bytes after SOH with escapes undone. A frame character ends the
// header early.
bool DecodeHeader(const BYTE* bytes, std::size_t size, BYTE (&header)[dcu::kHeaderSize])
{
  std::size_t in = 0;
  for (BYTE& out : header)
    if (!DecodeHeaderByte(bytes, size, in, out))
      return false;
  return true;
}

// The header bytes after SOH up to the first STX, escapes undone: their
// count, or 0 when no STX follows within N of them.
template <std::size_t N>
std::size_t DecodeHeaderToStx(const BYTE* bytes, std::size_t size, BYTE (&header)[N])
{
  std::size_t in = 0;
  for (std::size_t out = 0; out <= N; ++out) {
    if (in < size && bytes[in] == dcu::STX)
      return out;
    if (out == N || !DecodeHeaderByte(bytes, size, in, header[out]))
      return 0;
  }
  return 0;
}

// A header of an older line: SOH, then 24 (JR5573) or 29 (JR8845) bytes up
// to the first STX; the layouts are in OlderModelHeader.h.
bool ReadOlderModelBlockFileHeader(const BYTE* bytes, std::size_t size, BLOCKFILEHEADER& header)
{
  BYTE decoded[dcu::kJR8845HeaderSize];
  const std::size_t length = DecodeHeaderToStx(bytes, size, decoded);
  return length > 0 && ReadOlderModelHeader(decoded, length, header);
}

} // namespace

bool ReadFileStart(const std::string& path, FILESTART& start)
{
  start = FILESTART{};
  QFile file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  start.size = file.size();
  if (!ReadAt(file, 0, static_cast<std::size_t>(std::min<std::int64_t>(start.size, FILESTART::kHeadSize)),
              start.head))
    return false;
  if (start.size > 1) {
    const std::int64_t end = start.size - 1;
    const std::int64_t from = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(FILESTART::kTailSize));
    if (!ReadAt(file, from, static_cast<std::size_t>(end - from), start.tail))
      return false;
  }
  return true;
}

bool ReadBlockFileHeader(const BYTE* bytes, std::size_t size, BLOCKFILEHEADER& header)
{
  if (!bytes || size < 1 || bytes[0] != dcu::SOH)
    return false;
  BYTE decoded[dcu::kHeaderSize];
  if (!DecodeHeader(bytes + 1, size - 1, decoded))
    return ReadOlderModelBlockFileHeader(bytes + 1, size - 1, header);
  char kind = 0;
  char version[dcu::kHeaderVersionSize] = {};
  const int scaleType = CheckHeaderLib(decoded, &kind, version);
  if (scaleType < 0)
    return false;
  header.scaleType = scaleType;
  header.dataKind = kind;
  header.versionText = version;
  return true;
}

bool MaybeAccessFile(const BYTE* firstBytes, std::size_t size)
{
  return firstBytes && IsDaoDataFileHeader(firstBytes, size);
}
