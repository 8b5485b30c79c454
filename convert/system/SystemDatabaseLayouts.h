// The row forms of the records the database generations hold from P4100
// (SystemDatabaseRecords.h), as layout tables of the binary form: fields the
// rows keep big-endian are Big, those that follow the row's byte-order code
// follow the record's letter.
#pragma once
#include "convert/layout/RecordLayout.h"
#include "convert/system/SystemDatabaseRecords.h"

namespace sysdata {

const reclayout::Layout& AIEntryLayout();        // 33 bytes
const reclayout::Layout& CarcassRecordLayout();  // 470 bytes
const reclayout::Layout& BcodesLayout();         // four bytes and the text
const reclayout::Layout& PromoRecordLayout();    // 46 bytes
const reclayout::Layout& PackRunStoreLayout();   // 123 bytes
const reclayout::Layout& InfoLabelLayout();      // 34 bytes
const reclayout::Layout& CratesLayout();         // 7 bytes

} // namespace sysdata
