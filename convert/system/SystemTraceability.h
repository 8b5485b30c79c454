// Meat traceability of the database generations from P5000: schemes (format
// text, barcodes, life in days, options), records (one per carcass panel:
// lot, GTIN, weight, slaughter and expiry dates, scheme, text), the names of
// the traceability tables and the carcass code data (data names).
//
// The object holds one form of each record, wide enough for every
// generation (the P6000 text of 2000 characters, the P5200 scheme options);
// the layout tables below say which fields and widths a generation's row
// holds. Numbers are held in the PC's order.
//
// Kept free of SystemRecords.h so that SYSTEM_DATA can hold a
// TRACEABILITY_DATA.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace sysdata {

struct VELDRA_DATE {
  WORD day;
  WORD month;
  WORD year;
};

// Characters of the fixed texts (their NUL aside).
inline constexpr std::size_t kTraceLotChars = 30;
inline constexpr std::size_t kTraceTextChars = 420;       // to P5300
inline constexpr std::size_t kTraceLongTextChars = 2000;  // from P6000
inline constexpr std::size_t kTraceTableNameChars = 16;

// A traceability scheme; the fields from gtinOperation on are P5200's.
struct TRAC_SCHEME_STRUCT {
  char name[21];
  BYTE emulation;
  BYTE receipt;
  BYTE counter;
  BYTE retainedLot;
  BYTE presetMode;
  char format[301];
  char barcode[41];
  char customBarcode[31];
  WORD life; // days
  BYTE logoType;
  BYTE logoNumber;
  BYTE gtinOperation;
  BYTE forcedLotEntry;
  BYTE promptPassport;
  BYTE passportLabelFormat;
  BYTE weightLimitOperation;
  WORD wastage;
  BYTE expiryDateOperation;
};

struct TRACE_SCHEME_WITH_REF {
  BYTE number;
  TRAC_SCHEME_STRUCT scheme;
};

// A traceability record; wastage and expiry date are P5200's, the text
// holds 420 characters to P5300 and 2000 from P6000.
struct TRACE_RECORD {
  char lot[31];
  ULONGLONG gtin;
  LONG weight;
  VELDRA_DATE slaughter;
  BYTE scheme;
  WORD wastage;
  VELDRA_DATE expiry;
  char text[kTraceLongTextChars + 1];
};

struct TRACE_RECORD_WITH_REF {
  WORD panel;
  TRACE_RECORD record;
};

// One carcass data name of P6000 on, laid out as its table-83 row: the
// header bytes as the row held them, a reference of two characters (the
// second 0 for a one-character reference), the name and one further byte.
struct CARCASS_CODE_DATA {
  BYTE header[21];
  char reference[2];
  char name[17];
  BYTE flag;
};
static_assert(sizeof(CARCASS_CODE_DATA) == 41);

// What an object from P5000 holds of the traceability.
struct TRACEABILITY_DATA {
  // P5000 keeps a scheme at its number - 1 (the list grows with empty
  // schemes); from P5200 the schemes stand in reading order.
  std::vector<TRACE_SCHEME_WITH_REF> schemes;
  std::vector<std::string> tableNames; // name n at n - 1
  // By panel number; records converted from a record panel carry their
  // panel index, in panel order.
  std::vector<TRACE_RECORD_WITH_REF> records;
  std::vector<CARCASS_CODE_DATA> codeData; // from P6000
};

// Sizes of the stored records by generation.
inline constexpr std::size_t kSchemeP5000Size = 403;
inline constexpr std::size_t kSchemeP5200Size = 411;
inline constexpr std::size_t kTraceRecordP5000Size = 471;
inline constexpr std::size_t kTraceRecordP5200Size = 479;
inline constexpr std::size_t kTraceRecordP6000Size = 2059;

// The binary forms. Numbers follow the row's byte-order code; the scheme
// fields and the record's wastage, expiry date and text width follow the
// generation given (P5000, P5200 and P5300, P6000 on).
TZ418CNV_EXPORT const reclayout::Layout& TraceSchemeLayout();
TZ418CNV_EXPORT const reclayout::Layout& TraceRecordLayout();
// The record as a P4100 record panel holds it (no scheme number, no
// wastage or expiry date, numbers and date always most-significant byte
// first).
TZ418CNV_EXPORT const reclayout::Layout& RecordPanelLayout();

TZ418CNV_EXPORT std::size_t SchemeSize(int generation);
TZ418CNV_EXPORT std::size_t TraceRecordSize(int generation);
// Characters a record's text keeps in a generation.
TZ418CNV_EXPORT std::size_t TraceTextChars(int generation);

// The data-name references of P6000 on, in order: two characters each, the
// second 0 for a one-character reference.
inline constexpr std::size_t kDataNameRefs = 42;
TZ418CNV_EXPORT std::span<const char[2]> DataNameRefs();
// How many references an object asks for: 42 from P6000 (22 while it writes
// the rows of the generation below), 22 before.
TZ418CNV_EXPORT std::size_t NumberOfDataNames(int generation, bool downgrading);

// Adds days to a date as the scale's stored dates count them: every year
// divisible by 4 is a leap year (2100 included, unlike the calendar). A
// day outside its month is taken as it stands and moved on from there.
TZ418CNV_EXPORT VELDRA_DATE AddDaysToDate(VELDRA_DATE date, WORD days);

} // namespace sysdata
