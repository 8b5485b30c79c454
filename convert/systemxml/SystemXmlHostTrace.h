// The host records of the traceability, e-mail alert and nutrient items of
// the XML generations: traceability schemes (111), table names (110), the
// seven carcass lists (109), data names (83), traceability records (118),
// the AI table (read from 108, written to 87), e-mail details (115), alert
// set-up (116), nutrient definitions (98) and nutrient texts (99). Results,
// series, caps and replies as SystemXmlHostRecords.h says.
//
// What the receives keep: schemes, table names, data names, records and AI
// entries are appended; a carcass entry is inserted into its list at its
// number (0 to 9999; an entry numbered beyond is left out); nutrient
// definition n is set at n, nutrient text n inserted at n; the e-mail
// details and the alert slots the answer holds are replaced. The e-mail
// items run only with the converter's e-mail-alert switch on, the nutrient
// receives only with its nutrient-definitions switch on (a nutrient section
// of a file is sent whatever the switch). The e-mail password goes and comes
// as the record holds it.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlHostRecords.h"
#include "convert/systemxml/SystemXmlLink.h"

namespace sysxml {

#define TZ_XML_HOST_TRACE_ITEM(Item)                                                                              \
  TZ418CNV_EXPORT int Receive##Item(ISystemXmlLink& link, const XmlHostScope& scope, sysdata::SYSTEM_DATA& data); \
  TZ418CNV_EXPORT int Send##Item(ISystemXmlLink& link, const XmlHostScope& scope, const sysdata::SYSTEM_DATA& data);

TZ_XML_HOST_TRACE_ITEM(TraceSchemes)
TZ_XML_HOST_TRACE_ITEM(TraceTableNames)
TZ_XML_HOST_TRACE_ITEM(TraceDataNames)
TZ_XML_HOST_TRACE_ITEM(TraceRecords)
TZ_XML_HOST_TRACE_ITEM(AITable)
TZ_XML_HOST_TRACE_ITEM(EmailDetails)
TZ_XML_HOST_TRACE_ITEM(AlertDetails)
TZ_XML_HOST_TRACE_ITEM(NutrientDefinitions)
TZ_XML_HOST_TRACE_ITEM(NutrientTexts)

#undef TZ_XML_HOST_TRACE_ITEM

// The carcass list of a type (0 origins, 1 slaughter references, 2 cutting
// references, 3 categories, 4 breeds, 5 types, 6 species); another type
// exchanges nothing.
TZ418CNV_EXPORT int ReceiveTraceTable(ISystemXmlLink& link, const XmlHostScope& scope, sysdata::SYSTEM_DATA& data,
                                      int type);
TZ418CNV_EXPORT int SendTraceTable(ISystemXmlLink& link, const XmlHostScope& scope, const sysdata::SYSTEM_DATA& data,
                                   int type);

} // namespace sysxml
