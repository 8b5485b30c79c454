// The system set-up of the XML generations: the SystemSetup item of the
// system section and the system-parameter record of the host link (table
// 86), both from one layout table over XML_SYSTEM_SETUP. P7000 holds twelve
// settings, P7200 adds the auto log-off time-out, P7300 the promotion
// formats and the PLU transaction interlock, P7400 hide values (an attribute
// of ReportConfig, the seventh byte on the wire), P7700 the largest manual
// tare.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"

#include <span>
#include <vector>

namespace sysxml {

// XML: the children of SystemSetup with their loader bounds, in the order
// they are written. Binary: the host record of table 86 (12, 13, 16, 17 and
// 21 bytes from P7000, P7200, P7300, P7400 and P7700), the tare in the
// record's byte order; its record versions are the generations' own.
TZ418CNV_EXPORT const reclayout::Layout& XmlSystemSetupLayout();

// SystemSetup in the form context.Form() from data.xml.setup, then one
// progress step.
TZ418CNV_EXPORT void WriteSystemSetup(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// The reader stands on SystemSetup: reads the form context.Form() and leaves
// the reader on its end node. A missing child leaves its setting; settings
// the form lacks and the object holds take their initial values (a P7200
// object reading a P7000 file gets auto log-off 0, P7300 promotion label
// format 255, P7400 hide values 0, P7700 a tare of 0). A promotion label
// format of 255 is none and stays 255; a format number is bounded by the
// highest label format.
TZ418CNV_EXPORT void LoadSystemSetup(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// The host record of a generation (the bytes after the 21-byte header).
TZ418CNV_EXPORT std::vector<BYTE> SystemSetupHostRecord(const sysdata::XML_SYSTEM_SETUP& setup, int generation,
                                                       char byteOrder);
// Takes a generation's settings from the bytes after the header; false, and
// nothing changed, when they are fewer than the record.
TZ418CNV_EXPORT bool ReadSystemSetupHostRecord(sysdata::XML_SYSTEM_SETUP& setup, int generation, char byteOrder,
                                               std::span<const BYTE> record);

// Converting up from a P6400 database file: the twelve settings the rows
// left in data.rows.systemParameterBlock (account entry first, the other
// eleven after the seven carcass bytes) into data.xml.setup.
TZ418CNV_EXPORT void SetupFromDatabase(sysdata::SYSTEM_DATA& data);
// Saving down to P6400 rows (on a copy): the twelve settings back to their
// places in the block; the carcass bytes between them stay.
TZ418CNV_EXPORT void SetupToDatabase(sysdata::SYSTEM_DATA& data);

} // namespace sysxml
