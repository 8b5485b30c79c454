// The records and enums the label print engine shares with its callers.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <vector>

namespace QSPrinterWrapper {

enum HEADTYPES { HEAD_TYPE_0 = 0, HEAD_TYPE_1 = 1 };
enum SCALEVARIANT { SCALE_STANDARD = 0, SCALE_HN = 1, SCALE_LK = 2 };
enum LANGUAGE { LANGUAGE_ENGLISH = 0 };

// A logo bitmap: rows top first, each (width + 7) / 8 bytes, the high bit the
// leftmost dot, 1 a printed dot.
struct bmp_template {
  int width = 0;
  int height = 0;
  std::vector<BYTE> bits;
};

// How the bytes of CreateImage are laid out: rows top first, bmWidthBytes each
// (even), the high bit the leftmost dot, 1 a printed dot.
struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  int bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 1;
};

// One field of a default format; 20 bytes.
struct ONE_FIELD_DEF {
  BYTE usage = 0; // 0: no field
  BYTE rotation = 0;
  char type = 0;
  BYTE reserved0 = 0;
  WORD xLeft = 0, yTop = 0, xRight = 0, yBottom = 0; // 0.1 mm
  char font = 0;
  BYTE parameter = 0;
  BYTE reserved1[6] = {};
};
static_assert(sizeof(ONE_FIELD_DEF) == 20);

#pragma pack(push, 4)
// A default format: the field array sits at byte 52, as the designer reads it.
struct ONE_FORMAT_DEF {
  BYTE rotation = 0;
  BYTE reserved0[7] = {};
  char description[30] = {}; // not terminated when all 30 are used
  BYTE reserved1[14] = {};
  ONE_FIELD_DEF* fields = nullptr; // kDefaultFormatFields records
};
#pragma pack(pop)
static_assert(offsetof(ONE_FORMAT_DEF, description) == 8);
static_assert(offsetof(ONE_FORMAT_DEF, fields) == 52);

// Field records of every default format: the most fields any generation holds.
inline constexpr int kDefaultFormatFields = 50;

} // namespace QSPrinterWrapper
