// The values of one PLU (product) record, as every generation of the family
// keeps them: one plain struct holding the fields of all generations, each
// field under the name the scales' records give it. Which generation holds
// which field, with how many bits, and in which form a file carries it, is
// the layout table (PluLayouts.h); a record object of a generation leaves the
// fields its generation lacks at their initial values.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>

// A date entry of a PLU record: the day offset and the date kind (0 no date,
// 1 to 3 the scale's date kinds).
struct SELL_BY_DATE {
  WORD Offset;
  BYTE Type;
};

// The PLU number: the department in bits 56 to 63, the product number in
// bits 0 to 55 (at most 9999999999999).
namespace plu {
inline constexpr int kDepartmentShift = 56;
inline constexpr ULONGLONG kProductMask = (ULONGLONG{1} << kDepartmentShift) - 1;
constexpr BYTE DepartmentOf(ULONGLONG pluNumber)
{
  return static_cast<BYTE>(pluNumber >> kDepartmentShift);
}
constexpr ULONGLONG ProductOf(ULONGLONG pluNumber)
{
  return pluNumber & kProductMask;
}
constexpr ULONGLONG MakePLUNumber(BYTE department, ULONGLONG product)
{
  return (ULONGLONG{department} << kDepartmentShift) | (product & kProductMask);
}
} // namespace plu

struct PLU_VALUES {
  // Generation 00001 only: carried, never interpreted.
  WORD RecordCode;
  WORD TextLength;
  LONG Reserved;
  BYTE Department;

  ULONGLONG PLUNumber;
  WORD ProportionalTare;
  WORD NetWeight;
  BYTE GroupNumber;
  LONG StandardPrice;
  BYTE PriceMultiple;
  LONG PromotionPrice1;
  DWORD PromotionTrigger1;
  BYTE TareNumber;
  BYTE FormatNumber;
  ULONGLONG BarcodeNumber;
  BYTE SalesMessage[2];
  SELL_BY_DATE Dates[2];
  BYTE Status;        // 0, 1 or 2
  BYTE BarcodeFormat; // barcode format reference
  BYTE Tax1;          // generation 00001's Tax
  BYTE Tax2;
  BYTE PromotionMessage;
  BYTE PromotionConditional;
  BYTE PromotionType;
  BYTE NutriPresent; // the fixed nutrition block follows (00002 to 00350)
  BYTE BarcodeEnabled;
  BYTE PriceBase;
  BYTE TraceOn;
  BYTE LotNumberOn;
  BYTE LotPromptDisabled;
  BYTE PromotionNumber;
  WORD TraceRecord; // 0xFFFF: none
  BYTE LogoType;
  BYTE Logo;
  LONG PromotionPrice2;
  DWORD PromotionTrigger2;
  BYTE NutriPanel; // nutrition panel type, 0 none (00400 on)
  BYTE InfoLabel;
  BYTE Scheme;
  BYTE ReservedFormatByte; // P4000 and P4100: byte 65, the editor's barcode format byte
  DWORD Keyboard;          // P4000 and P4100: its low 16 bits (bytes 66 and 67)
  BYTE ReservedBytes[4];   // P5000: bytes 66 to 69
  BYTE TradingMode; // product type 0 to 6
  LONG QuantityLimit;
  LONG TransactionLimit;
  WORD NonZeroTotal;
  WORD Spare;
};

// The fixed nutrition block of generations 00002 to 00350 (and of the editor
// record). Values in the order of kNutriValueNames.
struct NUTRI_DETAILS {
  BYTE Format; // 0 "Long Format", 1 "Short Format"
  BYTE Order;  // 0 "PLU First", 1 "Nutri Panel First"
  char ServingSize[21];
  char ServingsPerContainer[11];
  WORD Values[20];
};

inline constexpr const char* kNutriValueNames[20] = {
  "Fat Calories",     "Calories",          "Total Fat (g)",   "Total Fat (%)",    "Saturated Fat (g)",
  "Saturated Fat (%)", "Cholesterol (mg)", "Cholesterol (%)", "Sodium (mg)",      "Sodium (%)",
  "Carbohydrate (g)", "Carbohydrate (%)",  "Fibre (g)",       "Fibre (%)",        "Sugars (g)",
  "Protein (g)",      "Vitamin A (%)",     "Vitamin C (%)",   "Calcium (%)",      "Iron (%)",
};

// One nutrient of a flexible panel: per serving and per standard measure.
struct NUTRIENT_VALUES {
  WORD PerServing;
  WORD PerStandardMeasure;
};

// The flexible nutrition panel (00400 on): entry n of Nutrients is the
// nutrient of definition number n; entry 0 is never in a block file.
struct FLEX_NUTRI_DETAILS {
  BYTE FormatNumber; // panel format (100, 101, 102 ...)
  WORD ServingSize;
  BYTE ServingUnits;
  WORD StandardMeasure;
  BYTE StandardMeasureUnits;
  BYTE ManualEntryAmount;
  WORD ServingsPerContainer;
  NUTRIENT_VALUES Nutrients[51];
};
