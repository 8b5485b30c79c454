// Byte order of the records the host link of the XML generations moves. Each
// operation takes a record's bytes as they are held and sent and, when the
// scale's byte-order code is 'N', reverses its multi-byte numbers in place,
// so that a second call restores the record; any other code leaves the
// numbers as they are. Positions are byte offsets in the record (or, where
// the record is a whole request, in the request with its 21-byte header).
//
// A span too short for a field leaves that field alone: nothing is read or
// written past the span.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <span>

namespace sysxml {

// Sizes of the records the operations expect.
inline constexpr std::size_t kAddLabelRecordSize = 211;
inline constexpr std::size_t kDiscountRecordSize = 23;
inline constexpr std::size_t kAIRecordSize = 33;
inline constexpr std::size_t kPromoBatchRecordSize = 46;
inline constexpr std::size_t kPaymentRecordSize = 48; // the 47-byte key and its flag
inline constexpr std::size_t kPackRunRecordSize = 124;
inline constexpr std::size_t kPluDataPrintRecordSize = 221;
inline constexpr std::size_t kTraceRecordSize = 2059;          // the P6000 form
inline constexpr std::size_t kTraceRecordWithRefSize = 2061;   // its 16-bit reference first

// The add label: the two sell-by offsets at 1 and 4.
TZ418CNV_EXPORT void SwapAddLabelEndian(std::span<BYTE> record, char code);
// Requests of a tax rate and a stored tare: the 32-bit value at 21.
TZ418CNV_EXPORT void SwapTaxRateEndian(std::span<BYTE> request, char code);
TZ418CNV_EXPORT void SwapStoredTareEndian(std::span<BYTE> request, char code);
// The request of a currency rate (header, rate number, rate): the rate at 22.
TZ418CNV_EXPORT void SwapCurrencyRateEndian(std::span<BYTE> request, char code);
// A discount: the 32-bit value at 18.
TZ418CNV_EXPORT void SwapDiscountEndian(std::span<BYTE> record, char code);
// A carcass list entry: its 16-bit number at 0 (the name follows).
TZ418CNV_EXPORT void SwapCarcassEndian(std::span<BYTE> record, char code);
// A traceability record of P6000 on: GTIN, weight, both dates and wastage.
TZ418CNV_EXPORT void SwapTraceRecordEndian(std::span<BYTE> record, char code);
// The reference at 0, then the record at 2 as SwapTraceRecordEndian.
TZ418CNV_EXPORT void SwapTraceabilityWithRefRecordEndian(std::span<BYTE> record, char code);
// An AI table entry: the 16-bit value at 31.
TZ418CNV_EXPORT void SwapAIEndian(std::span<BYTE> record, char code);
// A date or time: three 16-bit values.
TZ418CNV_EXPORT void SwapTimeEndian(std::span<BYTE> date, char code);
// A batch promotion: start date at 21, start time at 27, end date at 33, end
// time at 39; and, for every code, the day byte at 45 with its bits in the
// opposite order (the scale numbers the days the other way round).
TZ418CNV_EXPORT void SwapPromoBatchEndian(std::span<BYTE> record, char code);
// A pack-run store entry: both run numbers, the 64-bit value, the origin and
// each level's date offsets and four 32-bit values.
TZ418CNV_EXPORT void SwapPackRunStoreEndian(std::span<BYTE> record, char code);
// A payment key: the five 32-bit values at 18, 22, 29, 33 and 37.
TZ418CNV_EXPORT void SwapPaymentEndian(std::span<BYTE> record, char code);
// A PLU data print record: its two dates at 0 and 6.
TZ418CNV_EXPORT void SwapPluDataPrintEndian(std::span<BYTE> record, char code);

} // namespace sysxml
