// The header of our firmware image files (.blk application and boot loader
// images, packaged .prx files, .uboot files). It is the project's own format;
// the service tool's file checks and the support tool's identification both
// read it. 512 bytes, all numbers little-endian, texts NUL-padded 8-bit:
//
//   offset size  field
//        0    4  load address in the scale's memory
//        4    4  header length: 512 (the classic .blk header word)
//        8    8  magic "TZFWIMG" and a NUL
//       16    2  header format version: 1
//       18    1  family code 1..7 (see the file checks)
//       19    1  image kind: 1 boot loader, 2 application, 3 packaged
//                 (.prx), 4 u-boot
//       20    4  payload length in bytes (the bytes after the header)
//       24    4  CRC-32 (IEEE 802.3) of the payload
//       28    4  CRC-32 of the 512 header bytes with this field as zero
//       32    9  CPU text, e.g. "PPC855T"
//       41   31  first text: firmware number (families 5, 6) or model series
//                 (family 7)
//       72   31  second text: firmware identity (family 7) or free
//      103   11  build date "dd.mm.yyyy"
//      114  398  zero
//
// A firmware number is two decimal digits of firmware type, a dash and the
// build number: "10-04217" is type 10.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct FirmwareImageHeader
{
  static constexpr int size = 512;
  static constexpr uint32_t headerWord = 512;
  static constexpr uint16_t formatVersion = 1;
  static constexpr int cpuTextSize = 9;
  static constexpr int fileTextSize = 31;
  static constexpr int buildDateSize = 11;

  enum Kind : uint8_t { BootLoader = 1, Application = 2, Packaged = 3, UBoot = 4 };

  uint32_t loadAddress = 0;
  uint8_t family = 0;
  uint8_t kind = 0;
  uint32_t payloadLength = 0;
  uint32_t payloadCrc = 0;
  QByteArray cpuText;    // at most 8 bytes
  QByteArray firstText;  // at most 30 bytes
  QByteArray secondText; // at most 30 bytes
  QByteArray buildDate;  // at most 10 bytes

  // The 512 header bytes (texts longer than their field are cut).
  QByteArray toBytes() const;
  // A header with a payload: a whole image file.
  static QByteArray makeImage(FirmwareImageHeader header, const QByteArray& payload);
};

enum class FirmwareFileError : int32_t {
  None = 0,
  CannotOpen = 1,
  TooShort = 2,
  BadMagic = 3,
  BadFormatVersion = 4,
  BadHeaderChecksum = 5,
  BadLength = 6,
  BadPayloadChecksum = 7,
  NotPackaged = 8,
};

// A short English description of a result, for the details text.
QString firmwareFileErrorText(FirmwareFileError error);

uint32_t crc32Ieee(const QByteArray& bytes);

// The header of bytes (at least 512), checked for magic, format version and
// header checksum.
std::optional<FirmwareImageHeader> parseFirmwareHeader(const QByteArray& bytes,
                                                       FirmwareFileError* error = nullptr);

// Reads and checks a whole file: header, payload length and payload CRC.
std::optional<FirmwareImageHeader> readFirmwareFile(const QString& path, FirmwareFileError* error);
// Reads only the header of a file.
std::optional<FirmwareImageHeader> readFirmwareHeader(const QString& path,
                                                      FirmwareFileError* error = nullptr);
