// The machine-data blocks of a block file, as data:
//   'G'  the machine parameter values: value 0 [11], every further value [3]
//   'H'  the custom menus, one [3] per entry
//   'N'  one dedicated key: key number [3], function [3], value [19]
//   'Y'  one operator keyboard entry: position [5], type [3], status [3], code [3]
// The 'G' values and the 'H' entries grew over the generations, and each
// generation's files hold what the next one reads: a value or entry has the
// first generation whose files hold it (its own writer writes it, as its
// initial value when the data has none) and the first generation whose
// readers take it. A reader of the generation before reads that generation's
// whole file; a reader of the family's own reads what its generation takes;
// a writer writes the file of the generation written. So one table per block
// gives every generation's readers and writers.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/machine/MachineRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace machine {

inline constexpr BYTE kMachineParametersBlock = 'G';
inline constexpr BYTE kCustomMenusBlock = 'H';
inline constexpr BYTE kDedicatedKeyBlock = 'N';
inline constexpr BYTE kOperatorKeyBlock = 'Y';

// The generations that keep machine data in block files.
inline constexpr int kLastBlockGeneration = gen::k00400;
constexpr bool IsBlockFileGeneration(int generation)
{
  return generation <= kLastBlockGeneration;
}

// Sets of 'G' positions or 'H' entries: bit i for position or entry i.
using BlockPlaces = std::uint64_t;
TZ418CNV_EXPORT std::size_t PlaceCount(BlockPlaces places);

// ---- 'G': the machine parameter values --------------------------------------

// A value of the largest 'G' layout (the one P4000 reads): the record field
// it carries, the first generation whose files hold it and the first whose
// readers take it, the value written when the data has none and its width
// then (value 0 is 11 characters wide, every other 3).
struct MachineValuePosition {
  const char* name;
  reclayout::ValueRef field;
  int writtenFrom;
  int readFrom;
  UINT initial;
  BYTE initialWidth;
};

inline constexpr std::size_t kMachineValuePositions = 42;
inline constexpr BYTE kFirstValueWidth = 11;
inline constexpr BYTE kValueWidth = 3;

TZ418CNV_EXPORT std::span<const MachineValuePosition> MachineValuePositions();
// The positions a reader of the family's generation takes from its own file,
// and those the files of a generation hold (what a reader of the generation
// after it takes), in position order.
TZ418CNV_EXPORT BlockPlaces MachineValuesRead(int generation);
TZ418CNV_EXPORT BlockPlaces MachineValuesInFile(int generation);

// The value array of P4000 (one value per position, in position order) into
// the record's fields, and back: count values, those past the positions 0.
// Fewer than the 42 positions' values throw CInvalidArgException.
TZ418CNV_EXPORT void MachineValuesToRecord(std::span<const UINT> values, MACHINE_PARAMS& record);
TZ418CNV_EXPORT std::vector<UINT> MachineValuesFromRecord(const MACHINE_PARAMS& record, std::size_t count);

// The value of the record field at a position of values held in places;
// false when the values do not hold the position.
TZ418CNV_EXPORT bool HeldValue(std::span<const UINT> values, BlockPlaces places, std::size_t position, UINT& value);

// The reads that keep the machine's barcode format in the settings: a
// conversion into 00004.
TZ418CNV_EXPORT bool ReadKeepsBarcodeReference(int from, int to);
inline constexpr std::size_t kLabelBarcodePosition = 10;

// ---- 'H': the custom menus ----------------------------------------------------

// An entry of the largest 'H' layout, in the order of its files.
struct CustomMenuEntry {
  int writtenFrom;
  int readFrom;
};

inline constexpr std::size_t kCustomMenuEntries = 23;

TZ418CNV_EXPORT std::span<const CustomMenuEntry> CustomMenuEntries();
TZ418CNV_EXPORT BlockPlaces CustomMenusRead(int generation);
TZ418CNV_EXPORT BlockPlaces CustomMenusInFile(int generation);
// Entries a family of the generation holds (the ones its readers take).
TZ418CNV_EXPORT std::size_t CustomMenuCount(int generation);
// Where a family of the generation keeps entry: its place among the
// entries the generation reads; -1 when it reads no such entry.
TZ418CNV_EXPORT int CustomMenuIndex(std::size_t entry, int generation);

// ---- 'N' and 'Y': one key or entry per block --------------------------------

struct DEDICATED_KEY_BLOCK {
  LONG m_nKeyNumber;
  DEDICATED_KEY m_key;
};

struct OPERATOR_KEY_BLOCK {
  LONG m_nPosition;
  OPERATOR_KEY m_key;
};

// The numbers the fields carry: 3 digits, the codec's 16-bit position
// field, 19 digits.
inline constexpr std::size_t kMostKeyNumber = 999;
inline constexpr std::size_t kMostKeyPosition = 65535;
inline constexpr ULONGLONG kMostKeyValue = 9999999999999999999ull;

TZ418CNV_EXPORT const reclayout::Layout& DedicatedKeyBlockLayout();
TZ418CNV_EXPORT const reclayout::Layout& OperatorKeyBlockLayout();

// 00004 renumbered three keys: a conversion from 00003 gives keys 197 to
// 199 the functions 26 to 28 and turns operator entries of the functions
// 208, 204 and 201 into those keys; 00004 reading its own files empties the
// keys and turns the entries at 18, 31 and 44 back into the functions.
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<DEDICATED_KEY_BLOCK>> DedicatedKeySteps();
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<OPERATOR_KEY_BLOCK>> OperatorKeySteps();

TZ418CNV_EXPORT void KeyFunctions26To28(DEDICATED_KEY_BLOCK& block);
TZ418CNV_EXPORT void EmptyKeys197To199(DEDICATED_KEY_BLOCK& block);
TZ418CNV_EXPORT void FunctionsToKeys197To199(OPERATOR_KEY_BLOCK& block);
TZ418CNV_EXPORT void KeysAt18To44ToFunctions(OPERATOR_KEY_BLOCK& block);

} // namespace machine
