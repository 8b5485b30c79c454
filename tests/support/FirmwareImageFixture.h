// Firmware image files laid out as the shared image header format says
// (platform/utl/FirmwareImage.h), written byte by byte.
#pragma once
#include "platform/utl/FirmwareImage.h"

#include <algorithm>
#include <string>

namespace tztest {

struct FirmwareDraft {
  DWORD loadAddress = 0xA00000;
  BYTE family = 1;
  BYTE kind = 2;
  std::string cpu = "PPC855T";
  std::string first = "10-04217";
  std::string second;
  std::string buildDate = "12.03.2024";
  std::string version;
  std::string protocol;
  std::string payload = "firmware payload";
};

// An image laid out as the shared header format says.
inline std::string FirmwareImageBytes(const FirmwareDraft& draft)
{
  std::string header(512, '\0');
  // Low byte first: 0xA00000 is stored as 00 00 A0 00.
  const auto put32 = [&](std::size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i)
      header[at + std::size_t(i)] = static_cast<char>(value >> (8 * i));
  };
  // Cuts the value to size - 1 characters, so the zero fill leaves a closing NUL: a 9-byte field
  // holds at most 8. Replacing equal lengths keeps the header at 512 bytes.
  const auto text = [&](std::size_t at, std::size_t size, const std::string& value) {
    header.replace(at, std::min(value.size(), size - 1), value.substr(0, size - 1));
  };
  put32(0, draft.loadAddress);
  put32(4, 512);
  header.replace(8, 7, "TZFWIMG");
  header[16] = 1;
  header[18] = static_cast<char>(draft.family);
  header[19] = static_cast<char>(draft.kind);
  put32(20, static_cast<DWORD>(draft.payload.size()));
  // Covers the payload alone, so the header fields do not affect it.
  put32(24, FirmwareCrc32(reinterpret_cast<const BYTE*>(draft.payload.data()), draft.payload.size()));
  text(32, 9, draft.cpu);
  text(41, 31, draft.first);
  text(72, 31, draft.second);
  text(103, 11, draft.buildDate);
  text(114, 16, draft.version);
  text(130, 8, draft.protocol);
  // Comes last because it covers all 512 header bytes, its own four at 28 still zero; a field
  // changed after this would no longer match.
  put32(28, FirmwareCrc32(reinterpret_cast<const BYTE*>(header.data()), header.size()));
  return header + draft.payload;
}

} // namespace tztest
