// How our database data files are recognised by their first bytes.
//
// A data file of the database generations is a SQLite 3 database:
//   offset  0, 16 bytes: "SQLite format 3" and a zero byte (SQLite's own);
//   offset 60, 4 bytes:  the store layout version (PRAGMA user_version), 1;
//   offset 68, 4 bytes:  our application id (PRAGMA application_id),
//                        0x545A3431, "TZ41" in big-endian order.
// Every such file also holds the table "TZ418 Properties" with the version
// property. A SQLite file without our application id is not a data file.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>

inline constexpr DWORD kDaoApplicationId = 0x545A3431;
inline constexpr DWORD kDaoLayoutVersion = 1;
inline constexpr std::size_t kDaoFileHeaderSize = 100;

// True when the first bytes of a file (at least kDaoFileHeaderSize of them)
// are those of one of our database data files of a layout this build reads.
TZ418L1_EXPORT bool IsDaoDataFileHeader(const BYTE* header, std::size_t size);
// Reads the first bytes of the file at path (at most kDaoFileHeaderSize) into
// header and their count into got. 0 when read, else the system's error
// number (errno): a file that cannot be read is not told apart from a foreign
// one by its header.
TZ418L1_EXPORT int ReadDaoFileHeader(const char* path, BYTE* header, std::size_t& got);
// The same for the file at path; false when it cannot be read.
TZ418L1_EXPORT bool IsDaoDataFile(const char* path);
