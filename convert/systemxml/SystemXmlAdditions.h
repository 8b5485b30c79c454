// What the later XML generations add to the SystemFile section: the pack-run
// quick change (P7200) and the mix-and-match records (P7500), with the host
// record of a mix-and-match record.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"
#include "platform/types/WinTypes.h"

#include <span>
#include <vector>

namespace sysxml {

// Written only when the object received or loaded a quick change; loading
// marks it held.
TZ418CNV_EXPORT void WritePackRunQuickChange(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadPackRunQuickChange(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Every record by its number, when the converter's mix-and-match switch is
// on. A record's products go out from the last slot down, grouped under a
// Department element wherever the department changes; loading fills the
// slots from the last down again, so a written record reads back as it was.
TZ418CNV_EXPORT void WriteMixAndMatchRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadMixAndMatchRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// The 193-byte host record: trigger, price and product count (32-bit), the
// 20 product entries (64-bit), all in the scale's byte order ('N' most
// significant byte first), then the 21-byte description.
TZ418CNV_EXPORT const reclayout::Layout& MixAndMatchHostLayout();
TZ418CNV_EXPORT std::vector<BYTE> MixAndMatchHostRecord(const sysdata::MIX_AND_MATCH_RECORD& record, char byteOrder);
// False, and record unchanged, when bytes are shorter than the record.
TZ418CNV_EXPORT bool ReadMixAndMatchHostRecord(sysdata::MIX_AND_MATCH_RECORD& record, char byteOrder,
                                               std::span<const BYTE> bytes);

} // namespace sysxml
