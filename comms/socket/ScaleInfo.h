// The scale information record that follows the text of a scale's reply to
// the version query, and what VerifyScaleInfo makes of it.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <string>

#pragma pack(push, 1)
// 185 bytes; older scales send the first 183 and the PC completes the rest.
// Numbers are in the scale's byte order as they arrive and in the PC's once
// the version query has converted them.
struct SCALETZ418INFO {
  DWORD dwSize;                 // 185 (183 from older scales)
  BYTE byReserved1[60];         // the scale's own
  DWORD dwValue1;               // converted, not interpreted
  DWORD dwValue2;
  DWORD dwValue3;
  BYTE byReserved2[25];         // the scale's own
  char szSoftwareVersion[20];   // NUL-terminated when it fits
  char szVersion[16];
  char szProtocol[16];          // valid when byProtocolPresent is 1
  char szCPUType[9];            // 8 characters blank-padded; "X86     " the PC simulator
  char szProductName[21];
  char cEndian;                 // set by the PC: 'H' simulator, 'N' real scales
  BYTE byProtocolPresent;       // 0 for 183-byte records
};
#pragma pack(pop)
static_assert(sizeof(SCALETZ418INFO) == 185, "the record travels byte for byte");
static_assert(offsetof(SCALETZ418INFO, dwValue1) == 64 && offsetof(SCALETZ418INFO, szSoftwareVersion) == 101 &&
                offsetof(SCALETZ418INFO, szVersion) == 121 && offsetof(SCALETZ418INFO, szProtocol) == 137 &&
                offsetof(SCALETZ418INFO, szCPUType) == 153 && offsetof(SCALETZ418INFO, szProductName) == 162 &&
                offsetof(SCALETZ418INFO, cEndian) == 183 && offsetof(SCALETZ418INFO, byProtocolPresent) == 184,
              "offsets of the scale's record");

// The text of a record field: up to its NUL or its width, whichever comes first.
template <std::size_t N>
std::string ScaleInfoText(const char (&field)[N])
{
  std::size_t length = 0;
  while (length < N && field[length] != '\0')
    ++length;
  return std::string(field, length);
}

struct SCALEVERSION {
  std::string strProtocol; // the version text, replaced by the protocol text when present
  int nProtocolPresent = 0;
  int nEndian = 'N';
};
