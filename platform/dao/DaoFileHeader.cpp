// Recognising a database data file by its header.
#include "platform/dao/DaoFileHeader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Tells our data files from others by their first bytes, without calling the engine. IsDaoDataFile
// reads the header and passes it on with the count of bytes got; the check wants SQLite's magic,
// our application id and a layout from 1 to kDaoLayoutVersion.
constexpr char kSqliteMagic[16] = "SQLite format 3"; // with its terminating zero

DWORD BigEndian32(const BYTE* bytes)
{
  // The highest byte comes first: 0, 0, 1, 2 gives 258.
  return DWORD{bytes[0]} << 24 | DWORD{bytes[1]} << 16 | DWORD{bytes[2]} << 8 | DWORD{bytes[3]};
}
} // namespace

bool IsDaoDataFileHeader(const BYTE* header, std::size_t size)
{
  if (!header || size < kDaoFileHeaderSize)
    return false;
  if (std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0)
    return false;
  const DWORD layout = BigEndian32(header + 60);
  return BigEndian32(header + 68) == kDaoApplicationId && layout >= 1 && layout <= kDaoLayoutVersion;
}

int ReadDaoFileHeader(const char* path, BYTE* header, std::size_t& got)
{
  got = 0;
  if (!path || !*path)
    return ENOENT;
  std::FILE* file = std::fopen(path, "rb");
  if (!file)
    return errno;
  // Cleared so that an older error is not reported for this read. A short file is no error; got
  // shows it.
  errno = 0;
  got = std::fread(header, 1, kDaoFileHeaderSize, file);
  // A folder opens but does not read (EISDIR).
  const int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
  std::fclose(file);
  return error;
}

bool IsDaoDataFile(const char* path)
{
  BYTE header[kDaoFileHeaderSize];
  std::size_t got = 0;
  return ReadDaoFileHeader(path, header, got) == 0 && IsDaoDataFileHeader(header, got);
}
