// The first bytes of a file, as file identification looks at them, and the
// tests on them that identification shares.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FILESTART {
  static constexpr std::size_t kHeadSize = 256;
  static constexpr std::size_t kTailSize = 5;

  std::vector<BYTE> head; // the first kHeadSize bytes, or fewer
  std::vector<BYTE> tail; // the kTailSize bytes that end one before the end, or fewer
  std::int64_t size = 0;
};

// Reads head and tail of the file at path: true when read, false when it
// cannot be opened or read.
TZ418L1_EXPORT bool ReadFileStart(const std::string& path, FILESTART& start);

// What the header of a block data file says.
struct BLOCKFILEHEADER {
  int scaleType = -1;
  char dataKind = 0;
  std::string versionText;
};

// True when bytes start with SOH and a header that the version tables
// accept, or the shorter header of an older line (OlderModelHeader.h: scale
// type 3 or 4, no version text); header is then filled. Escaped bytes of the
// header are undone first.
TZ418L1_EXPORT bool ReadBlockFileHeader(const BYTE* bytes, std::size_t size, BLOCKFILEHEADER& header);

// True when the first bytes of a file (size of them) are those of one of our
// database data files.
TZ418L1_EXPORT bool MaybeAccessFile(const BYTE* firstBytes, std::size_t size);
