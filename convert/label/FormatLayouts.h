// The label-format record in the forms the files and the scale keep it: the
// 'B' block of the block files (a 69-character header, 45 characters per
// field, five zero digits) and the 918-byte record of a "Label Format Data"
// row and of host table 29 (the command header's place, the number, then the
// 896-byte format: header, 50 field entries of 17 bytes, a trailing word).
// Both forms are one table each for the header and the field; the bucket's
// labels pass through the plain values below.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/LabelFormat.h"
#include "convert/layout/RecordLayout.h"
#include "platform/types/WinTypes.h"

#include <cstddef>

namespace labelfmt {

// Host table, database table and file letters of label formats.
inline constexpr WORD kFormatTable = 29;
inline constexpr const char* kFormatTableName = "Label Format Data";
inline constexpr BYTE kFileTypeLetter = 'F';
inline constexpr BYTE kFormatBlock = 'B';
inline constexpr BYTE kJR8845HeaderBlock = '9';
inline constexpr BYTE kJR8845FieldBlock = ':';
// The file's version details carry this number.
inline constexpr BYTE kVersionRecordValue = 45;
// Destinations of the family's host commands: writes and reads.
inline constexpr BYTE kUpdateDestination = 255;
inline constexpr BYTE kQueryDestination = 254;
inline constexpr DWORD kReplyTimeoutMs = 10000;

// The record: command header place, number, format.
inline constexpr std::size_t kRecordSize = 918;
inline constexpr std::size_t kNumberAt = 21;
inline constexpr std::size_t kFormatAt = 22;
inline constexpr std::size_t kFormatSize = 896;
// A query carries the header and the number; a reply the number and the format.
inline constexpr std::size_t kQuerySize = 22;
inline constexpr long kReplyData = 897;
inline constexpr std::size_t kRecordFields = 50;
// Description places: 30 bytes in a block; 29 characters and a NUL in a
// record; 29 characters read from XML.
inline constexpr std::size_t kDescriptionPlace = 30;
inline constexpr std::size_t kDescriptionChars = 29;
// Block form: the five zero digits after the fields.
inline constexpr BYTE kBlockEndDigits = 5;
// Formats numbered from here on have no place in a database file or a
// database generation's host table.
inline constexpr int kDatabaseNumbers = 104;

// One field as the files and the scale hold it.
struct FORMAT_FIELD {
  BYTE usage;
  BYTE rotation;
  BYTE type;
  DWORD xLeft;
  DWORD yTop;
  DWORD xRight;
  DWORD yBottom;
  BYTE font;
  BYTE parameter;
  DWORD reserved;
};

// A format: the header the block and the record share, and the record's
// 50 field entries and trailing word.
struct FORMAT_RECORD {
  BYTE number;
  BYTE rotation;
  BYTE headerByte;
  DWORD width;
  char description[kDescriptionPlace + 1];
  DWORD headerValue1;
  DWORD headerValue2;
  FORMAT_FIELD fields[kRecordFields];
  WORD trailing;
};

// The field: 45 characters in a block, 17 bytes in a record.
TZ418CNV_EXPORT const reclayout::Layout& FieldLayout();
// The format: the block's 69-character header (its fields go one by one
// after it), the record's 918 bytes (CVN 4000, 5200 from P5200).
TZ418CNV_EXPORT const reclayout::Layout& FormatLayout();

// A blank field as a block writes it (font 'D'), and the zero entry of a record.
TZ418CNV_EXPORT FORMAT_FIELD BlankField();
TZ418CNV_EXPORT FORMAT_FIELD ZeroEntry();

// A label's field as it is written (the reserved value written as 0), and a
// blank CField filled from a record's field (top takes YBottom, bottom YTop;
// withReserved: the reserved number too, as the block reader keeps it).
TZ418CNV_EXPORT FORMAT_FIELD WrittenField(const CField& field);
TZ418CNV_EXPORT CField FieldFrom(const FORMAT_FIELD& values, bool withReserved);
// The header values of a label (its first 30 description bytes) and a
// label's header from them.
TZ418CNV_EXPORT FORMAT_RECORD HeaderOf(const CLabel& label);
TZ418CNV_EXPORT void TakeHeader(const FORMAT_RECORD& values, CLabel& label);

} // namespace labelfmt
