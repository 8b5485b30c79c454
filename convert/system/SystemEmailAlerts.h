// E-mail alerts of the system data (from P5000): the details of one mail
// server and account, and 20 alert slots (alert number, status, trigger
// limit). The object holds them as one block; rows 115 (details) and 116
// (the slots) carry them in a database file and on the host link, in the
// same layout in every generation that has them.
//
// The account password is held scrambled (encryptDecryptString) in the
// object and in every row and host record, which carry the bytes as the
// scale expects them; only the editor's copy holds it in the clear. Its
// layout rows are secret, so DescribeValues never shows it.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"
#include "convert/system/SystemEmailRecords.h"
#include "convert/system/SystemRows.h"

#include <cstddef>
#include <span>

namespace sysdata {

inline constexpr std::size_t kEmailDetailsRowLength = kRowHeaderSpace + kEmailDetailsLength;           // 388
inline constexpr std::size_t kAlertSetupRowLength = kRowHeaderSpace + kAlertSlots * kAlertSetupLength; // 121

// The binary forms: the port, alert numbers and trigger limits follow the
// row's byte-order code; the address is four bytes as they stand.
TZ418CNV_EXPORT const reclayout::Layout& EmailDetailsLayout();   // 367 bytes
TZ418CNV_EXPORT const reclayout::Layout& AlertSetupLayout();     // 5 bytes
TZ418CNV_EXPORT const reclayout::Layout& CombinedDetailsLayout(); // 467 bytes

// Rows 115 and 116. Rows of a generation before P5000 hold neither, so none
// are written for one. An object from P6000 reads the slots of an older row
// with alert 5 put into slot 4 (the slots after it move up, the last is
// dropped), and writes an older row with slot 4 left out (the slots after it
// move down, the last is empty).
TZ418CNV_EXPORT void WriteEmailDetailsRows(const EMAIL_ALERTS& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadEmailDetailsRow(EMAIL_ALERTS& data, const RowContext& context, const BYTE* row,
                                         std::size_t length);
TZ418CNV_EXPORT void WriteAlertSetupRows(const EMAIL_ALERTS& data, const RowContext& context, SystemRows& rows);
TZ418CNV_EXPORT bool ReadAlertSetupRow(EMAIL_ALERTS& data, const RowContext& context, const BYTE* row,
                                       std::size_t length);

// The editor's copies: the object's block with its password in the clear,
// and the editor's record taken into the object with its password scrambled
// (the editor's record itself is left as it is).
TZ418CNV_EXPORT void CopyEmailToEditor(const EMAIL_ALERTS& data, COMBINED_DETAILS& editor);
TZ418CNV_EXPORT void CopyEmailFromEditor(EMAIL_ALERTS& data, const COMBINED_DETAILS& editor);

// The default alert sets the editor offers (an object starts with every slot
// empty): 14 entries for P5000 to P5300, 15 from P6000 (alert 5 added).
TZ418CNV_EXPORT std::span<const ALERT_SETUP_STRUC> P5000AlertDefaults();
TZ418CNV_EXPORT std::span<const ALERT_SETUP_STRUC> P6000AlertDefaults();

} // namespace sysdata
