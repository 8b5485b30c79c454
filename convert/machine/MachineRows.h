// The machine data of the database generations as rows of "Machine Data":
// one row per host table, its Data a 21-byte header area and then the
// table's payload. Which tables a file holds, their record versions and the
// payload of each are data and functions over one holder (MACHINE_DATA),
// chosen by the generation the family holds and the generation written or
// read, never by the class:
//   24   machine parameters: the record of the generation (P4000: packed
//        from the block files' value array, TraceCode big-endian)
//   26   dedicated keys, 9 bytes each, the value big-endian
//   107  operator keyboard, 3 bytes per position (up to P5000)
//   93   manager hot keys, 6 bytes each, State in the row's byte order (from P4100)
//   94   custom menus, one byte per entry
//   120  keyboards, in the table "Keyboard Data" (from P5200)
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/machine/MachineBlockLayouts.h"
#include "convert/machine/MachineRecords.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace machine {

inline constexpr WORD kMachineParamsTable = 24;
inline constexpr WORD kDedicatedKeysTable = 26;
inline constexpr WORD kOperatorKeysTable = 107;
inline constexpr WORD kHotKeysTable = 93;
inline constexpr WORD kCustomMenusTable = 94;
inline constexpr WORD kKeyboardsTable = 120;

inline constexpr std::size_t kRowHeaderSize = 21;
inline constexpr std::size_t kDedicatedKeyBytes = 9;
inline constexpr std::size_t kOperatorKeyBytes = 3;

// What the database and XML generations hold: P4000 the value array of the
// block files (values in position order, places as MachineValuePlaces), the
// later generations the record; the keys, the operator keyboard and the
// custom menus; from P4100 the hot keys (6-byte entries, State in the PC's
// order).
struct MACHINE_DATA {
  std::vector<UINT> values;
  BlockPlaces places = 0;
  MACHINE_PARAMS params{};
  std::vector<DEDICATED_KEY> keys;
  std::vector<OPERATOR_KEY> operatorKeys;
  std::vector<BYTE> hotKeys;
  std::vector<BYTE> menus;
};

// A row being read: the generation of the data in the row, the one the
// family holds, the row's byte order and the steps of the move between them.
struct RowRead {
  int rowGeneration = gen::kP4000;
  int dataGeneration = gen::kP4000;
  char order = 'N';
  gensteps::StepContext steps;
};

// A row being written: the generation the family holds, the one written and
// the byte order of the file. Every table is written in the own form of the
// generation written (its sizes and record versions), whichever generation
// writes it: a table cut to the downgrade size of the generation above would
// lose entries the generation written holds (P6000 and P6100 hold 237 hot
// keys, their downgrade size 227).
struct RowWrite {
  int dataGeneration = gen::kP4000;
  int writtenGeneration = gen::kP4000;
  char order = 'N';
  bool Downgrade() const { return writtenGeneration < dataGeneration; }
};

// The tables a file written holds, in their order (93 only with hot keys,
// 107 only with operator entries, 120 for the keyboards of a file from P5200).
TZ418CNV_EXPORT std::vector<WORD> TablesWritten(int dataGeneration, int writtenGeneration);
// The tables a receive asks the scale for, in their order.
TZ418CNV_EXPORT std::span<const WORD> TablesReceived(int dataGeneration);
// The record version of a table, of the family's own generation or with
// the downgrade flag set; 0 for a table that is none of the family's. A
// row written takes the own version of the generation written (RowWrite).
TZ418CNV_EXPORT WORD TableCVN(WORD table, int dataGeneration, bool downgrade);
// The bytes of the machine parameter record of a generation.
TZ418CNV_EXPORT std::size_t MachineRecordSize(int generation);

// Reads a row's payload (the bytes after the header area) into data. False,
// and data unchanged, for a payload too short for what the generation reads
// (a machine parameter record cut short). Tables that are none of the
// family's are passed over (true).
TZ418CNV_EXPORT bool ReadMachineRow(WORD table, std::span<const BYTE> payload, const RowRead& read, MACHINE_DATA& data);
// The payload of a table for the file written; nullopt: the table gets no
// row (no values, no hot keys, no operator entries). A value array that
// cannot fill the record throws CInvalidArgException.
TZ418CNV_EXPORT std::optional<std::vector<BYTE>> MachineRowPayload(WORD table, const MACHINE_DATA& data,
                                                                   const RowWrite& write);

// The record of a generation in a byte order, and back. Records of P4000
// hold TraceCode big-endian whatever the order, as P4000 packs them. False,
// and params unchanged, for a record too short.
TZ418CNV_EXPORT std::vector<BYTE> PackMachineParams(const MACHINE_PARAMS& params, int generation, char order);
TZ418CNV_EXPORT bool UnpackMachineParams(std::span<const BYTE> record, int generation, char order,
                                         MACHINE_PARAMS& params);
// One entry of the hot-key table (State in the PC's order), and into it.
TZ418CNV_EXPORT HOT_KEY HotKeyOf(std::span<const BYTE> table, std::size_t entry);
TZ418CNV_EXPORT void SetHotKey(std::vector<BYTE>& table, std::size_t entry, const HOT_KEY& hot);
// The hot-key table with State in a byte order, and back (whole entries).
TZ418CNV_EXPORT std::vector<BYTE> PackHotKeys(std::span<const BYTE> table, char order);
TZ418CNV_EXPORT std::vector<BYTE> UnpackHotKeys(std::span<const BYTE> payload, char order);

// The dedicated keys a file of writtenGeneration takes from data of
// dataGeneration: P5000's files hold at least 202 (zero keys added), files
// of P4100 and before written from later data none of the functions 42 to
// 45 and at most 200.
TZ418CNV_EXPORT std::vector<DEDICATED_KEY> DedicatedKeysWritten(std::span<const DEDICATED_KEY> keys,
                                                                int dataGeneration, int writtenGeneration);

// True when reading into the generation keeps the machine's barcode format
// in the settings: every read into P4100, a conversion into P5200.
TZ418CNV_EXPORT bool RowReadKeepsBarcodeReference(int dataGeneration, bool convert);

} // namespace machine
