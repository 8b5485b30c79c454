// Reads the header of our firmware image files (.blk application and boot
// loader images, packaged .prx files, .uboot files) for the support tool's
// libraries, in place of the outside utility library's firmware functions.
//
// The format is shared with the service tool, which reads and writes it with
// code of its own (servicetool/core/FirmwareImageHeader.h): the two programs
// share no code, so a change here must be made there too. 512 bytes, numbers
// little-endian, texts NUL-padded 8-bit:
//
//   offset size  field
//        0    4  load address in the scale's memory
//        4    4  header length: 512
//        8    8  magic "TZFWIMG" and a NUL
//       16    2  header format version: 1
//       18    1  family code 1..7
//       19    1  image kind: 1 boot loader, 2 application, 3 packaged (.prx),
//                 4 u-boot
//       20    4  payload length in bytes (the bytes after the header)
//       24    4  CRC-32 (IEEE 802.3) of the payload
//       28    4  CRC-32 of the 512 header bytes with this field as zero
//       32    9  CPU text, e.g. "PPC855T"
//       41   31  first text: firmware number ("10-04217") or model series
//       72   31  second text: firmware identity or free
//      103   11  build date "dd.mm.yyyy"
//      114   16  data version text the firmware speaks ("v75.01"); optional
//      130    8  protocol text of that data generation ("P7501"); optional
//      138  374  zero
//
// The two optional texts are all zero in an image that does not name its data
// generation (the service tool's own images leave them so).
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstddef>
#include <string>

struct FIRMWAREIMAGEHEADER {
  static constexpr std::size_t kSize = 512;
  static constexpr DWORD kHeaderWord = 512;
  static constexpr WORD kFormatVersion = 1;

  enum Kind : BYTE { kBootLoader = 1, kApplication = 2, kPackaged = 3, kUBoot = 4 };

  DWORD loadAddress = 0;
  BYTE family = 0;
  BYTE kind = 0;
  DWORD payloadLength = 0;
  DWORD payloadCrc = 0;
  std::string cpuText;
  std::string firstText;
  std::string secondText;
  std::string buildDate;
  std::string versionText;
  std::string protocolText;
};

// Field offsets of the header bytes.
namespace fwimage {
inline constexpr std::size_t kLoadAddress = 0;
inline constexpr std::size_t kHeaderWord = 4;
inline constexpr std::size_t kMagic = 8;
inline constexpr std::size_t kFormatVersion = 16;
inline constexpr std::size_t kFamily = 18;
inline constexpr std::size_t kKind = 19;
inline constexpr std::size_t kPayloadLength = 20;
inline constexpr std::size_t kPayloadCrc = 24;
inline constexpr std::size_t kHeaderCrc = 28;
inline constexpr std::size_t kCpuText = 32;
inline constexpr std::size_t kCpuTextSize = 9;
inline constexpr std::size_t kFirstText = 41;
inline constexpr std::size_t kFileTextSize = 31;
inline constexpr std::size_t kSecondText = 72;
inline constexpr std::size_t kBuildDate = 103;
inline constexpr std::size_t kBuildDateSize = 11;
inline constexpr std::size_t kVersionText = 114;
inline constexpr std::size_t kVersionTextSize = 16;
inline constexpr std::size_t kProtocolText = 130;
inline constexpr std::size_t kProtocolTextSize = 8;
inline constexpr char kMagicText[8] = {'T', 'Z', 'F', 'W', 'I', 'M', 'G', '\0'};
} // namespace fwimage

// CRC-32 (IEEE 802.3) of size bytes, continuing from crc (0 to start).
TZ418L1_EXPORT DWORD FirmwareCrc32(const BYTE* bytes, std::size_t size, DWORD crc = 0);

// The header in bytes (at least kSize of them): true when magic, format
// version and header checksum hold; header is then filled.
TZ418L1_EXPORT bool ParseFirmwareImageHeader(const BYTE* bytes, std::size_t size, FIRMWAREIMAGEHEADER& header);
// The same for the first bytes of the file at path; false when it cannot be read.
TZ418L1_EXPORT bool ReadFirmwareImageHeader(const char* path, FIRMWAREIMAGEHEADER& header);
// True when the file at path holds exactly the payload its header names and
// the payload's checksum holds.
TZ418L1_EXPORT bool IsFirmwarePayloadValid(const char* path, const FIRMWAREIMAGEHEADER& header);
