// The traceability section of an XML data file (TraceabilityFile): schemes,
// the names of the seven code tables, the code tables (the carcass lists),
// data names, traceability records and AI tables.
//
// Writers write what the data holds, in the form context.Form(), and step
// the progress after each entry; they never change the data. Loaders are
// entered with the reader on their list's (or the section's) start element
// and leave it on that element's end node. Every text is cut to its field.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace sysxml {

// A section element and its comment, left open for the section's items.
TZ418CNV_EXPORT void WriteSectionStart(CSystemXmlContext& context, const char* element, const char* comment);

// The whole section: TraceabilityFile, its comment, Schemes, TableNames,
// Tables, DataNames, Records (when any), AITables (when any).
TZ418CNV_EXPORT void WriteTraceabilitySection(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// The reader stands on TraceabilityFile: its lists, in whatever order they come.
TZ418CNV_EXPORT void LoadTraceabilitySection(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Schemes: the first min(count, C) schemes.
TZ418CNV_EXPORT void WriteTraceSchemes(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// TableNames: each non-empty name of the first seven, Ref its index + 1.
TZ418CNV_EXPORT void WriteTraceTableNames(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// Tables holding the seven carcass lists in type order.
TZ418CNV_EXPORT void WriteTraceTables(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// The pieces of Tables for a writer that has the lists one at a time: the
// start, one list (a Table element of one Record per entry with a name, of
// the first 10000 entries), the end.
TZ418CNV_EXPORT void WriteTraceTablesStart(CSystemXmlContext& context);
TZ418CNV_EXPORT void WriteTraceTable(CSystemXmlContext& context, int type, const std::vector<sysdata::CARCASS_REF>& list);
TZ418CNV_EXPORT void WriteTraceTablesEnd(CSystemXmlContext& context);
// DataNames: the first min(count, the generation's number of data names).
TZ418CNV_EXPORT void WriteTraceDataNames(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// Records, when there are any: every record but those whose panel number is
// beyond the converter's highest and not 65535 (no panel).
TZ418CNV_EXPORT void WriteTraceRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// AITables, when there are any: every entry.
TZ418CNV_EXPORT void WriteAITables(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);

// The loaders of the lists (the reader on the list's start element).
// Schemes, data names, records and AI entries are appended in document
// order; a table name lands at Ref - 1 and a table entry at its ID, the list
// growing with empty entries.
TZ418CNV_EXPORT void LoadTraceSchemes(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadTraceTableNames(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadTraceTables(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadTraceDataNames(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadTraceRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadAITables(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// The carcass list of a list type (0 origins to 6 species); null for another type.
TZ418CNV_EXPORT const std::vector<sysdata::CARCASS_REF>* TraceTableOfType(const sysdata::SYSTEM_DATA& data, int type);
TZ418CNV_EXPORT std::vector<sysdata::CARCASS_REF>* TraceTableOfType(sysdata::SYSTEM_DATA& data, int type);

// A data name's reference as the file writes it: the first character, then
// "." and the second when the second is "2" or above ("5.3", "A").
TZ418CNV_EXPORT std::string DataNameRefText(const char (&reference)[2]);
// And back: two characters give both, three holding "." the first and the
// third, anything else the first and 0.
TZ418CNV_EXPORT void DataNameRefFromText(const std::string& text, char (&reference)[2]);

} // namespace sysxml
