// The carcass, AI and nutrient records of the first database generation as
// rows: the carcass reference lists, carcass format and barcodes, carcass data
// names, carcass set-up, the record panel (online carcass records joined with
// their limits), the two AI tables and the nutrient definitions. The same
// bytes travel on the host link.
//
// Writers turn the object's data into rows and never change it; readers take
// one row ("Data" with its 21 bytes of header space) back into the data. A
// reader answers false, and changes nothing, for a row too short for its
// record; a row it has no place for (an unknown list type or index) is
// ignored and answers true.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRows.h"

#include <cstddef>
#include <span>

namespace sysdata {

// Table ids of the kinds.
inline constexpr WORD kCarcassFormatTable = 49;
inline constexpr WORD kCarcassBarcodeTable = 50;
inline constexpr WORD kCarcassCodeDataTable = 83;
inline constexpr WORD kCarcassSetupTable = 84;
inline constexpr WORD kRecordPanelTable = 85;
inline constexpr WORD kAITable = 87;
inline constexpr WORD kNutrientDefinitionTable = 98;
inline constexpr WORD kCarcassTableTable = 109;

// Record versions the first database generation stamps; a later generation's
// frame restamps its own.
inline constexpr WORD kCarcassTableCvn = 4000;
inline constexpr WORD kCarcassFormatCvn = 11;
inline constexpr WORD kCarcassBarcodeCvn = 11;
inline constexpr WORD kCarcassCodeDataCvn = 11;
inline constexpr WORD kCarcassSetupCvn = 3600;
inline constexpr WORD kRecordPanelCvn = 3600;
inline constexpr WORD kAICvn = 4000;
inline constexpr WORD kNutrientDefinitionCvn = 4000;

// The list types of carcass table rows, in the order they are written.
enum class CarcassListType : BYTE {
  Origins = 0,
  SlaughterReferences = 1,
  CuttingReferences = 2,
  Categories = 3,
  Breeds = 4,
  Types = 5,
  Species = 6,
};
inline constexpr BYTE kCarcassListTypes = 7;

// Entry numbers a carcass table row may carry: the key range of the link.
inline constexpr WORD kMaxCarcassEntryNumber = 9999;

// Fixed record sizes ("Data" lengths).
inline constexpr std::size_t kCarcassTableFixedLength = 31; // the name follows
inline constexpr std::size_t kCarcassCodeDataLength = 40;
inline constexpr std::size_t kCarcassSetupLength = 28;
inline constexpr std::size_t kRecordPanelLength = 492;
inline constexpr std::size_t kAIRowLength = 54;
inline constexpr std::size_t kNutrientRowLength = 49;

// Characters the fixed text fields hold (their NUL aside).
inline constexpr std::size_t kCodeDataNameChars = 16;
inline constexpr std::size_t kRecordLotChars = 38;
inline constexpr std::size_t kRecordDescriptionChars = 420;
inline constexpr std::size_t kAITextChars = 30;
inline constexpr std::size_t kNutrientNameChars = 20;

// The marker before a text of the first AI table; a text holding the marker
// with a plus is none of either table's.
inline constexpr const char* kFirstAIMarker = "%%";
inline constexpr const char* kIgnoredAIMarker = "%%+";

TZ418CNV_EXPORT void WriteCarcassTableRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadCarcassTableRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                         std::size_t length);
// What reading every row WriteCarcassTableRows makes of from gives to, notes
// included, without the rows (the writer notes nothing). A list that reads
// back as it stands into an empty one is taken from from.
TZ418CNV_EXPORT bool StepCarcassTableRows(SYSTEM_DATA& from, const RowContext& written, SYSTEM_DATA& to,
                                          const RowContext& context);

TZ418CNV_EXPORT void WriteCarcassFormatRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadCarcassFormatRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                          std::size_t length);

// Index 0: the carcass barcode; index 1: the carcass set-up text.
TZ418CNV_EXPORT void WriteCarcassBarcodeRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadCarcassBarcodeRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                           std::size_t length);

TZ418CNV_EXPORT void WriteCarcassCodeDataRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadCarcassCodeDataRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                            std::size_t length);

TZ418CNV_EXPORT void WriteCarcassSetupRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadCarcassSetupRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                         std::size_t length);

// The rows of the generation before carry no record panel: only rows of the
// object's own generation are read.
TZ418CNV_EXPORT void WriteRecordPanelRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadRecordPanelRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                        std::size_t length);

// The second AI table is left out for conversion actions 3, 4, 5 and 8.
TZ418CNV_EXPORT void WriteAITableRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadAITableRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                    std::size_t length);

// The reference value follows the context's byte-order code.
TZ418CNV_EXPORT void WriteNutrientDefinitionRows(const SYSTEM_DATA& data, const RowContext& context,
                                                 SystemRows& rows);
TZ418CNV_EXPORT bool ReadNutrientDefinitionRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,
                                               std::size_t length);

// The default nutrient definitions the first database generation exports
// (nothing of the system reads them).
struct NUTRIENT_DEFAULT {
  const char* name;
  DWORD rda;
  BYTE unitsCode;
  BYTE decimalPlaces;
};
TZ418CNV_EXPORT std::span<const NUTRIENT_DEFAULT> P4000DefaultNutrients();

} // namespace sysdata
