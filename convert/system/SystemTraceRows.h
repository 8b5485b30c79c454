// The traceability records of P5000 on as rows of the "Carcass Data" table
// (and host records, which carry the same bytes): schemes (111), records
// (118), table names (110), carcass code data (83), and the P4100 rows a
// P5000 object reads from and writes back to: the record panel (85), the
// carcass format (49) and the carcass barcodes (50).
//
// Each writer writes the layout of context.rowGeneration with the record
// version of that generation; each reader takes rows of the generation
// before (converting up) or of the object's own. Numbers follow the row's
// byte-order code, except in the P4100 rows, which hold them most-significant
// byte first. Writers never change the data: what a generation's rows hold
// differently (a computed expiry date, a shortened text) is worked out on a
// copy. A reader answers false, and changes nothing, for a row too short for
// its record or one that names no place (table-name index 0).
//
// Kinds that move settings between the traceability and the P4100 members
// (the default scheme, the carcass settings, the carcass barcodes) take the
// SYSTEM_DATA as well.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRows.h"
#include "convert/system/SystemTraceability.h"

namespace sysdata {

inline constexpr WORD kTraceTableNameTable = 110;
inline constexpr WORD kTraceSchemeTable = 111;
inline constexpr WORD kTraceRecordTable = 118;

// Row offsets of a table-118 row: the key area of the host request, the
// panel number, the record.
inline constexpr std::size_t kTracePanelFlagAt = 106;
inline constexpr std::size_t kTracePanelAt = 107;
inline constexpr std::size_t kTraceRecordAt = 109;
// Panel numbers a P5000 object keeps of a P5000 file.
inline constexpr WORD kP5000PanelLimit = 250;

inline constexpr std::size_t kTraceTableNameRowLength = 39;
inline constexpr std::size_t kCodeDataRowLength = 41;    // from P6000
inline constexpr std::size_t kOldCodeDataRowLength = 40; // to P5300

// The record version rows of a table id carry in a generation (111, 118,
// 110, 83, 85, 49, 50); 0 for another id.
TZ418CNV_EXPORT WORD TraceRowVersion(WORD tableId, int rowGeneration);

// 118. Rows of P5000 are 160 bytes plus the text, of P5200 on 168 plus the
// text. An object of P5200 writing its own rows sets the expiry date of a
// record with a slaughter day of 1 to 31 and a scheme number no greater than
// the schemes held to the slaughter date plus the life of that scheme. A
// P5000 object keeps no record of a panel number of 250 or more. Writing
// P4100 rows writes nothing here (WriteTraceRecordPanelRows does).
TZ418CNV_EXPORT void WriteTraceRecordRows(const TRACEABILITY_DATA& data, const RowContext& context,
                                          SystemRows& rows);
TZ418CNV_EXPORT bool ReadTraceRecordRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row,
                                        std::size_t length);
// What the writer of table-118 rows notes (texts cut to a generation's
// room), and what reading every row it makes of from gives to: a record
// that its row holds member for member is copied, any other goes through
// its row. from's list is taken and each record made so in its place (the
// pass drops from's data after it).
TZ418CNV_EXPORT void NoteTraceRecordsWritten(const TRACEABILITY_DATA& data, const RowContext& context);
TZ418CNV_EXPORT bool StepTraceRecordRows(TRACEABILITY_DATA& from, const RowContext& written,
                                         TRACEABILITY_DATA& to, const RowContext& context);
// Room for rows more table-118 rows, each read as one record (at most as
// many as there are panel numbers: the rows are not read yet).
TZ418CNV_EXPORT void MakeRoomForTraceRecords(TRACEABILITY_DATA& data, std::size_t rows);

// 85, for a P5000 object: a record panel row becomes the record of its panel
// index (scheme 1); saving down writes one 492-byte row per record, the
// panel index the low byte of its panel number. Rows of P5000 on hold none.
TZ418CNV_EXPORT void WriteTraceRecordPanelRows(const TRACEABILITY_DATA& data, const RowContext& context,
                                               SystemRows& rows);
TZ418CNV_EXPORT bool ReadTraceRecordPanelRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row,
                                             std::size_t length);

// 111. A P5000 object that holds no scheme makes a "Default Scheme" of its
// P4100 carcass settings, format and barcodes (only when it holds a carcass
// barcode); reading a P5000 row, it keeps the scheme at its number - 1 and
// takes the carcass settings back from scheme 0. Converting a P5000 row up
// gives the P5200 options their defaults.
TZ418CNV_EXPORT void WriteTraceSchemeRows(const TRACEABILITY_DATA& data, const SYSTEM_DATA& system,
                                          const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadTraceSchemeRow(TRACEABILITY_DATA& data, SYSTEM_DATA& system, const RowContext& context,
                                        const BYTE* row, std::size_t length);

// 49 and 50 saving down to P4100 (only when a scheme is held): the format of
// scheme 0 as the carcass format; its barcode and custom barcode as carcass
// barcodes 0 and 1, the object's further barcodes after them.
TZ418CNV_EXPORT void WriteTraceCarcassFormatRows(const TRACEABILITY_DATA& data, const RowContext& context,
                                                 SystemRows& rows);
TZ418CNV_EXPORT void WriteTraceCarcassBarcodeRows(const TRACEABILITY_DATA& data, const SYSTEM_DATA& system,
                                                  const RowContext& context, SystemRows& rows);

// 110: one 39-byte row per name, numbered from 1 (at most 255 names).
TZ418CNV_EXPORT void WriteTraceTableNameRows(const TRACEABILITY_DATA& data, const RowContext& context,
                                             SystemRows& rows);
TZ418CNV_EXPORT bool ReadTraceTableNameRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row,
                                           std::size_t length);

// 83 for an object of P6000 on: 41-byte rows of its own; 40-byte rows of the
// generations before, which hold only one-character references.
TZ418CNV_EXPORT void WriteTraceCodeDataRows(const TRACEABILITY_DATA& data, const RowContext& context,
                                            SystemRows& rows);
TZ418CNV_EXPORT bool ReadTraceCodeDataRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row,
                                          std::size_t length);

} // namespace sysdata
