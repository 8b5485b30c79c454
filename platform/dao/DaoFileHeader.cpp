// Recognising a database data file by its header.
#include "platform/dao/DaoFileHeader.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char kSqliteMagic[16] = "SQLite format 3"; // with its terminating zero

DWORD BigEndian32(const BYTE* bytes)
{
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

bool IsDaoDataFile(const char* path)
{
  if (!path)
    return false;
  std::FILE* file = std::fopen(path, "rb");
  if (!file)
    return false;
  BYTE header[kDaoFileHeaderSize];
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  return IsDaoDataFileHeader(header, got);
}
