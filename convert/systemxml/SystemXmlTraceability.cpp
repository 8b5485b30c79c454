// The traceability section: schemes, table names, code tables, data names,
// traceability records and AI tables.
#include "convert/systemxml/SystemXmlTraceability.h"

#include "convert/framework/Hostbase.h"
#include "convert/system/SystemFamily.h"
#include "convert/layout/XmlProjection.h"
#include "convert/systemxml/SystemXmlFields.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace sysxml {

namespace {

using namespace sysdata;
using sysdata::CopyText;
using sysdata::FieldText;
using sysdata::SetAtGrow;
using names::xmlAITableStr;
using names::xmlAITablesStr;
using names::xmlBarcodeStr;
using names::xmlCounterStr;
using names::xmlCustomBarcodeStr;
using names::xmlDataNameStr;
using names::xmlDataNamesStr;
using names::xmlDayStr;
using names::xmlEmulationStr;
using names::xmlExpiryDateOperationStr;
using names::xmlExpiryDateStr;
using names::xmlForcedLotEntryStr;
using names::xmlFormatStr;
using names::xmlGTINOperationStr;
using names::xmlLifeStr;
using names::xmlLogoTypeStr;
using names::xmlMandatoryStr;
using names::xmlMonthStr;
using names::xmlNameStr;
using names::xmlPanelNumberStr;
using names::xmlPassportLabelFormatStr;
using names::xmlPresetModeStr;
using names::xmlPromptForPassportStr;
using names::xmlReceiptStr;
using names::xmlRetainedLotStr;
using names::xmlSchemeStr;
using names::xmlSchemesStr;
using names::xmlSlaughterDateStr;
using names::xmlTableNameStr;
using names::xmlTableNamesStr;
using names::xmlTableStr;
using names::xmlTablesStr;
using names::xmlTextStr;
using names::xmlWastageStr;
using names::xmlWeightLimitOperationStr;
using names::xmlWeightStr;
using names::xmlYearStr;

// Names the shared lists do not hold.
using names::xmlRecordsStr;
using names::xmlRecordStr;

constexpr const char* kSectionComment = "This file contains Traceability data";

constexpr int kCarcassTypes = 7;
constexpr BYTE kLastCarcassType = kCarcassTypes - 1;
constexpr std::size_t kCarcassNameChars = 40;
constexpr BYTE kTableNamesWritten = 7;
constexpr WORD kMaxTableEntry = 9999;
constexpr WORD kNoPanel = 65535;
constexpr ULONGLONG kMaxGtin = 99999999999999ULL;
constexpr LONG kMaxWeight = 9999999;
constexpr WORD kMaxLife = 999;
constexpr BYTE kMaxRecordScheme = 9;
constexpr int kDataNameRefChars = 4;

using CarcassList = std::vector<CARCASS_REF> SYSTEM_DATA::*;

// The lists in the order of their list types.
constexpr CarcassList kCarcassLists[kCarcassTypes] = {
  &SYSTEM_DATA::carcassOrigins, &SYSTEM_DATA::slaughterReferences, &SYSTEM_DATA::cuttingReferences,
  &SYSTEM_DATA::carcassCategories, &SYSTEM_DATA::carcassBreeds, &SYSTEM_DATA::carcassTypes,
  &SYSTEM_DATA::carcassSpecies,
};

CarcassList ListOfType(int type)
{
  return type >= 0 && type < kCarcassTypes ? kCarcassLists[type] : nullptr;
}

// ---- writers

void WriteScheme(CSystemXmlContext& context, const TRACE_SCHEME_WITH_REF& entry)
{
  CXmlWriter& writer = context.Writer();
  const TRAC_SCHEME_STRUCT& scheme = entry.scheme;
  writer.StartElement(xmlSchemeStr);
  writer.Attribute(xmlRefStr, entry.number);
  WriteScaleText(writer, xmlNameStr, FieldText(scheme.name));
  writer.Attribute(xmlEmulationStr, xmlValStr, scheme.emulation);
  writer.Attribute(xmlReceiptStr, xmlValStr, scheme.receipt);
  writer.Attribute(xmlCounterStr, xmlValStr, scheme.counter);
  writer.Attribute(xmlRetainedLotStr, names::xmlNumberStr, scheme.retainedLot);
  writer.Attribute(xmlPresetModeStr, xmlValStr, scheme.presetMode);
  WriteScaleText(writer, xmlFormatStr, FieldText(scheme.format));
  WriteScaleText(writer, xmlBarcodeStr, FieldText(scheme.barcode));
  WriteScaleText(writer, xmlCustomBarcodeStr, FieldText(scheme.customBarcode));
  writer.Attribute(xmlLifeStr, xmlValStr, static_cast<int>(scheme.life));
  writer.Attribute(xmlLogoTypeStr, xmlTypeStr, scheme.logoType);
  writer.Attribute(xmlLogoStr, xmlRefStr, scheme.logoNumber);
  writer.Attribute(xmlGTINOperationStr, xmlTypeStr, scheme.gtinOperation);
  writer.Attribute(xmlForcedLotEntryStr, xmlTypeStr, scheme.forcedLotEntry);
  writer.Attribute(xmlPromptForPassportStr, xmlTypeStr, scheme.promptPassport);
  writer.Attribute(xmlPassportLabelFormatStr, xmlRefStr, scheme.passportLabelFormat);
  writer.Attribute(xmlWeightLimitOperationStr, xmlTypeStr, scheme.weightLimitOperation);
  writer.Attribute(xmlWastageStr, xmlValStr, static_cast<int>(scheme.wastage));
  writer.Attribute(xmlExpiryDateOperationStr, xmlTypeStr, scheme.expiryDateOperation);
  writer.EndElement();
}

void WriteDate(CXmlWriter& writer, const char* element, const VELDRA_DATE& date)
{
  WriteDayMonthYear(writer, element, date.day, date.month, date.year);
}

void WriteRecord(CSystemXmlContext& context, const TRACE_RECORD_WITH_REF& entry)
{
  CXmlWriter& writer = context.Writer();
  const TRACE_RECORD& record = entry.record;
  writer.StartElement(xmlRecordStr);
  writer.Attribute(xmlPanelNumberStr, static_cast<int>(entry.panel));
  WriteScaleText(writer, xmlLotNumberStr, FieldText(record.lot));
  writer.Attribute(xmlGTINStr, xmlValStr, record.gtin);
  writer.Attribute(xmlWeightStr, xmlValStr, record.weight);
  WriteDate(writer, xmlSlaughterDateStr, record.slaughter);
  writer.Attribute(xmlSchemeStr, xmlRefStr, record.scheme);
  writer.Attribute(xmlWastageStr, xmlValStr, static_cast<int>(record.wastage));
  WriteDate(writer, xmlExpiryDateStr, record.expiry);
  WriteScaleText(writer, xmlTextStr, FieldText(record.text));
  writer.EndElement();
}

// ---- loaders

void LoadScheme(CSystemXmlContext& context, TRACEABILITY_DATA& data)
{
  CXmlReader& reader = context.Reader();
  TRACE_SCHEME_WITH_REF entry{};
  const BYTE schemes = context.TraceabilitySchemes();
  reader.Attribute(xmlRefStr, entry.number, schemes, 1, schemes);
  TRAC_SCHEME_STRUCT& scheme = entry.scheme;
  context.Loop([&](const std::string& name) {
    if (name == xmlNameStr)
      ReadScaleField(reader, xmlValStr, scheme.name);
    else if (name == xmlEmulationStr)
      reader.Attribute(xmlValStr, scheme.emulation, 0, 0, 3);
    else if (name == xmlReceiptStr)
      reader.Attribute(xmlValStr, scheme.receipt, 0, 0, 1);
    else if (name == xmlCounterStr)
      reader.Attribute(xmlValStr, scheme.counter, 0, 0, 1);
    else if (name == xmlRetainedLotStr)
      reader.Attribute(names::xmlNumberStr, scheme.retainedLot, 0, 0, 1);
    else if (name == xmlPresetModeStr)
      reader.Attribute(xmlValStr, scheme.presetMode, 0, 0, 1);
    else if (name == xmlFormatStr)
      ReadScaleField(reader, xmlValStr, scheme.format);
    else if (name == xmlBarcodeStr)
      ReadScaleField(reader, xmlValStr, scheme.barcode);
    else if (name == xmlCustomBarcodeStr)
      ReadScaleField(reader, xmlValStr, scheme.customBarcode);
    else if (name == xmlLifeStr)
      reader.Attribute(xmlValStr, scheme.life, 0, 0, kMaxLife);
    else if (name == xmlLogoTypeStr)
      reader.Attribute(xmlTypeStr, scheme.logoType, 0, 0, 1);
    else if (name == xmlLogoStr)
      reader.Attribute(xmlRefStr, scheme.logoNumber, 0, 0, context.LogoCount());
    else if (name == xmlGTINOperationStr)
      reader.Attribute(xmlTypeStr, scheme.gtinOperation, 0, 0, 1);
    else if (name == xmlForcedLotEntryStr)
      reader.Attribute(xmlTypeStr, scheme.forcedLotEntry, 0, 0, 1);
    else if (name == xmlPromptForPassportStr)
      reader.Attribute(xmlTypeStr, scheme.promptPassport, 0, 0, 1);
    else if (name == xmlPassportLabelFormatStr) {
      // Bounded like every other label-format reference, so that what the
      // writer writes reads back; 255 stands for none and stays.
      reader.Attribute(xmlRefStr, scheme.passportLabelFormat, 0, 0, 255);
      if (scheme.passportLabelFormat != 255)
        scheme.passportLabelFormat = std::min(scheme.passportLabelFormat, context.HighestLabelFormat());
    }
    else if (name == xmlWeightLimitOperationStr)
      reader.Attribute(xmlTypeStr, scheme.weightLimitOperation, 0, 0, 2);
    else if (name == xmlWastageStr)
      reader.Attribute(xmlValStr, scheme.wastage, 0, 0, 65535);
    else if (name == xmlExpiryDateOperationStr)
      reader.Attribute(xmlTypeStr, scheme.expiryDateOperation, 0, 0, 2);
  });
  data.schemes.push_back(entry);
}

void LoadDate(const CXmlReader& reader, VELDRA_DATE& date)
{
  ReadDayMonthYear(reader, date.day, date.month, date.year, 0);
}

void LoadRecord(CSystemXmlContext& context, TRACEABILITY_DATA& data)
{
  CXmlReader& reader = context.Reader();
  // Built where it stays (a record is 2 KB); a record the file breaks off
  // inside is taken out again.
  std::vector<TRACE_RECORD_WITH_REF>& records = data.records;
  TRACE_RECORD_WITH_REF& entry = records.emplace_back();
  const std::size_t count = records.size();
  struct Unfinished {
    std::vector<TRACE_RECORD_WITH_REF>& records;
    std::size_t count;
    bool finished = false;
    ~Unfinished()
    {
      if (!finished && records.size() == count)
        records.pop_back();
    }
  } unfinished{records, count};
  reader.Attribute(xmlPanelNumberStr, entry.panel, kNoPanel, 0, kNoPanel);
  TRACE_RECORD& record = entry.record;
  context.Loop([&](const std::string& name) {
    if (name == xmlLotNumberStr)
      ReadScaleField(reader, xmlValStr, record.lot);
    else if (name == xmlGTINStr)
      reader.Attribute(xmlValStr, record.gtin, 0, 0, kMaxGtin);
    else if (name == xmlWeightStr)
      reader.Attribute(xmlValStr, record.weight, 0, 0, kMaxWeight);
    else if (name == xmlSlaughterDateStr)
      LoadDate(reader, record.slaughter);
    else if (name == xmlSchemeStr)
      reader.Attribute(xmlRefStr, record.scheme, 1, 1, kMaxRecordScheme);
    else if (name == xmlWastageStr)
      reader.Attribute(xmlValStr, record.wastage, 0, 0, 65535);
    else if (name == xmlExpiryDateStr)
      LoadDate(reader, record.expiry);
    else if (name == xmlTextStr)
      ReadScaleField(reader, xmlValStr, record.text);
  });
  unfinished.finished = true;
}

// A Table's list type: 0 when Ref is missing; a Ref beyond 0..6 (or not a
// number) names no list, so that its entries land in none rather than in
// the nearest.
std::vector<CARCASS_REF>* TableOfRef(const CXmlReader& reader, SYSTEM_DATA& data)
{
  BYTE type = 0;
  if (!reader.Attribute(xmlRefStr, type, 0, 0, kLastCarcassType) && !reader.Attribute(xmlRefStr, "").empty())
    return nullptr;
  return TraceTableOfType(data, type);
}

// A pass in memory hands the carcass lists, the bulk of a system file, to
// the next generation beside the document: each entry as the reader would
// take it from the file (number within the table, text through its form),
// in the document's order. Every generation writes the lists alike.
std::string TableAsideName(int type)
{
  return "system carcass list " + std::to_string(type);
}

// Printable ASCII within the attribute's room, nearly every name, comes
// back as it is, without the strings of the text's way.
bool NameComesBack(const SharedText& name)
{
  return name.size() <= kCarcassNameChars && reclayout::PrintableAscii(name);
}

SharedText NameAsRead(const SharedText& name)
{
  return NameComesBack(name) ? name : RefName(reclayout::XmlTextThroughFile(name, kCarcassNameChars, xmlKwUnicodeLabel));
}

// A writer that writes its family's own lists lends them to the reader, as
// it lends its records (LentRecords, below): the reader takes a list over
// and makes its entries what it would read where they stand. Copying tens
// of thousands of shared names at every pass, and freeing them with the
// converter, cost more than the rest of the lists' way.
struct LentTable {
  std::vector<CARCASS_REF>* list = nullptr;
  std::size_t count = 0; // the entries written
  // The list stands as a pass in memory left it (CSIS_00002::ListsAsTaken):
  // a read of what it writes gives it as it stands.
  bool asTaken = false;
};

std::string TableLentName(int type)
{
  return "system carcass list lent " + std::to_string(type);
}

void WriteTableAside(CSystemXmlContext& context, PassImage& image, int type, const std::vector<CARCASS_REF>& list,
                     std::size_t count)
{
  if (auto* system = dynamic_cast<CSIS_00002*>(&context.Family());
      system != nullptr && TraceTableOfType(std::as_const(*system).Data(), type) == &list) {
    const bool asTaken = (system->ListsAsTaken() >> type & 1u) != 0;
    image.AsideList<LentTable>(TableLentName(type))
      .push_back({TraceTableOfType(system->DataToHandOn(), type), count, asTaken});
    return;
  }
  auto& entries = image.AsideList<CARCASS_REF>(TableAsideName(type));
  entries.reserve(entries.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    const CARCASS_REF& entry = list[i];
    if (entry.name.empty())
      continue;
    entries.push_back({std::min(entry.number, kMaxTableEntry), NameAsRead(entry.name)});
    context.Written();
  }
}

// A lent list, out of its writer's data, each entry it writes as read. Where
// every one of them sits at its own number and nothing else is read into
// the table, the list is the table as LoadTable leaves it (a place between
// entries holds an empty entry); otherwise its entries go to entries in
// order, as WriteTableAside puts them aside.
void TakeLentTable(CSystemXmlContext& context, const LentTable& lent, std::vector<CARCASS_REF>& table,
                   std::vector<CARCASS_REF>& entries)
{
  std::vector<CARCASS_REF> taken = std::move(*lent.list);
  lent.list->clear();
  bool inPlace = table.empty() && entries.empty();
  // A list that a pass in memory left is what this one would make of it:
  // tens of thousands of names are not looked at again at every pass.
  if (inPlace && lent.asTaken && taken.size() <= lent.count) {
    table = std::move(taken);
    context.Written();
    return;
  }
  taken.resize(std::min(taken.size(), lent.count));
  std::size_t end = 0;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    CARCASS_REF& entry = taken[i];
    if (entry.name.empty()) {
      entry.number = 0;
      continue;
    }
    entry.number = std::min(entry.number, kMaxTableEntry);
    if (!NameComesBack(entry.name))
      entry.name = NameAsRead(entry.name);
    inPlace = inPlace && entry.number == i;
    end = i + 1;
    context.Written();
  }
  if (inPlace) {
    taken.resize(end);
    table = std::move(taken);
    return;
  }
  for (CARCASS_REF& entry : taken)
    if (!entry.name.empty())
      entries.push_back(std::move(entry));
}

// The lists the pass before put aside, each entry at its number as LoadTable puts it.
void TakeTablesAside(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  PassImage* image = context.Family().PassImageInUse();
  if (image == nullptr)
    return;
  // A list made here from nothing but what the pass put aside stands as
  // the pass left it; one that the document's own tables began does not.
  auto* system = dynamic_cast<CSIS_00002*>(&context.Family());
  unsigned asTaken = system != nullptr ? system->ListsAsTaken() : 0;
  for (int type = 0; type < kCarcassTypes; ++type) {
    std::vector<CARCASS_REF> entries = image->TakeAsideList<CARCASS_REF>(TableAsideName(type));
    std::vector<CARCASS_REF>* list = TraceTableOfType(data, type);
    if (list != nullptr) {
      const unsigned bit = 1u << type;
      asTaken = list->empty() ? asTaken | bit : asTaken & ~bit;
    }
    for (const LentTable& lent : image->TakeAsideList<LentTable>(TableLentName(type)))
      if (list != nullptr)
        TakeLentTable(context, lent, *list, entries);
    if (entries.empty() || list == nullptr)
      continue;
    if (list->empty())
      list->reserve(std::size_t{kMaxTableEntry} + 1);
    for (CARCASS_REF& entry : entries) {
      if (entry.number >= list->size())
        list->resize(std::size_t{entry.number} + 1);
      (*list)[entry.number] = std::move(entry);
    }
  }
  if (system != nullptr)
    system->SetListsAsTaken(asTaken);
}

// The traceability records go beside the document likewise, each as
// LoadRecord would build it from what WriteRecord writes.
constexpr const char* kRecordsAside = "system traceability records";

VELDRA_DATE DateAsRead(const VELDRA_DATE& date)
{
  return {std::min(date.day, kLastDay), std::min(date.month, kLastMonth), date.year};
}

// A record as LoadRecord builds it from what WriteRecord writes of it.
void RecordAsRead(TRACE_RECORD& read)
{
  ScaleFieldAsRead(read.lot);
  read.gtin = std::min(read.gtin, kMaxGtin);
  read.weight = std::clamp(read.weight, LONG{0}, kMaxWeight);
  read.slaughter = DateAsRead(read.slaughter);
  read.scheme = std::clamp(read.scheme, BYTE{1}, kMaxRecordScheme);
  read.expiry = DateAsRead(read.expiry);
  ScaleFieldAsRead(read.text);
}

bool WrittenBy(WORD panel, WORD highest)
{
  return panel <= highest || panel == kNoPanel;
}

// A writer that writes its family's own data lends the reader its list
// instead: the pass hands the writer's data on and drops them (a load that
// fails fails the pass), so the reader takes the list over and makes the
// records what it would read where they stand. A copy into fresh memory at
// every pass, some 2 kB a record, cost more than the rest of the section.
struct LentRecords {
  std::vector<TRACE_RECORD_WITH_REF>* records = nullptr;
  WORD highest = 0;
  // Each record stands as a read of it gives it (CSIS_00002::ListsAsTaken).
  bool asTaken = false;
};

// The records' bit among the lists' (CSIS_00002::ListsAsTaken).
constexpr unsigned kRecordsAsTaken = 1u << kCarcassTypes;
constexpr const char* kRecordsLent = "system traceability records lent";

void WriteRecordsAside(CSystemXmlContext& context, PassImage& image, const std::vector<TRACE_RECORD_WITH_REF>& records,
                       WORD highest)
{
  if (auto* system = dynamic_cast<CSIS_00002*>(&context.Family());
      system != nullptr && &std::as_const(*system).Data().traceability.records == &records) {
    image.AsideList<LentRecords>(kRecordsLent)
      .push_back({&system->DataToHandOn().traceability.records, highest, (system->ListsAsTaken() & kRecordsAsTaken) != 0});
    return;
  }
  auto& entries = image.AsideList<TRACE_RECORD_WITH_REF>(kRecordsAside);
  entries.reserve(entries.size() + records.size());
  for (const TRACE_RECORD_WITH_REF& entry : records) {
    if (!WrittenBy(entry.panel, highest))
      continue;
    // Copied whole and read back in place: a record is some 2 kB, written
    // once rather than zeroed first and then filled.
    RecordAsRead(entries.emplace_back(entry).record);
    context.Written();
  }
}

// The list a writer lent, out of its data: the records it writes, each as
// read (as it stands where the pass before left it so: a read of a record
// as read gives it again).
std::vector<TRACE_RECORD_WITH_REF> TakeLentRecords(CSystemXmlContext& context, const LentRecords& lent)
{
  std::vector<TRACE_RECORD_WITH_REF> entries = std::move(*lent.records);
  lent.records->clear();
  auto kept = entries.begin();
  for (TRACE_RECORD_WITH_REF& entry : entries) {
    if (!WrittenBy(entry.panel, lent.highest))
      continue;
    if (&*kept != &entry)
      *kept = entry;
    if (!lent.asTaken)
      RecordAsRead(kept->record);
    ++kept;
    context.Written();
  }
  entries.erase(kept, entries.end());
  return entries;
}

void TakeRecordsAside(CSystemXmlContext& context, std::vector<TRACE_RECORD_WITH_REF>& records)
{
  PassImage* image = context.Family().PassImageInUse();
  if (image == nullptr)
    return;
  // Records made here from nothing but what the pass put aside stand as read.
  if (auto* system = dynamic_cast<CSIS_00002*>(&context.Family())) {
    const unsigned lists = system->ListsAsTaken();
    system->SetListsAsTaken(records.empty() ? lists | kRecordsAsTaken : lists & ~kRecordsAsTaken);
  }
  std::vector<TRACE_RECORD_WITH_REF> entries = image->TakeAsideList<TRACE_RECORD_WITH_REF>(kRecordsAside);
  for (const LentRecords& lent : image->TakeAsideList<LentRecords>(kRecordsLent)) {
    std::vector<TRACE_RECORD_WITH_REF> taken = TakeLentRecords(context, lent);
    if (entries.empty())
      entries = std::move(taken);
    else
      entries.insert(entries.end(), taken.begin(), taken.end());
  }
  if (records.empty())
    records = std::move(entries);
  else
    records.insert(records.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

void LoadTable(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  std::vector<CARCASS_REF>* list = TableOfRef(reader, data);
  // A table holds at most kMaxTableEntry + 1 entries: room for them at once
  // spares copying the list as it grows (untouched room costs no memory).
  if (list && list->empty())
    list->reserve(std::size_t{kMaxTableEntry} + 1);
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr || list == nullptr)
      return;
    WORD number = 0;
    reader.Attribute(xmlIDStr, number, kMaxTableEntry, 0, kMaxTableEntry);
    const std::string text = ReadScaleText(reader, xmlTextStr, kCarcassNameChars);
    // In place: what SetAtGrow would put there, without the copy.
    if (number >= list->size())
      list->resize(std::size_t{number} + 1);
    CARCASS_REF& entry = (*list)[number];
    entry.number = number;
    entry.name = RefName(text);
  });
}

} // namespace

void WriteSectionStart(CSystemXmlContext& context, const char* element, const char* comment)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(element);
  writer.Comment(comment);
}

void WriteTraceabilitySection(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  WriteSectionStart(context, xmlTraceabilityFileStr, kSectionComment);
  WriteTraceSchemes(context, data);
  WriteTraceTableNames(context, data);
  WriteTraceTables(context, data);
  WriteTraceDataNames(context, data);
  WriteTraceRecords(context, data);
  WriteAITables(context, data);
  context.Writer().EndElement();
}

void LoadTraceabilitySection(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  context.Loop([&](const std::string& name) {
    if (name == xmlTablesStr)
      LoadTraceTables(context, data);
    else if (name == xmlTableNamesStr)
      LoadTraceTableNames(context, data);
    else if (name == xmlDataNamesStr)
      LoadTraceDataNames(context, data);
    else if (name == xmlRecordsStr)
      LoadTraceRecords(context, data);
    else if (name == xmlSchemesStr)
      LoadTraceSchemes(context, data);
    else if (name == xmlAITablesStr)
      LoadAITables(context, data);
  });
}

void WriteTraceSchemes(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  const auto& schemes = data.traceability.schemes;
  writer.StartElement(xmlSchemesStr);
  const std::size_t count = std::min<std::size_t>(schemes.size(), context.TraceabilitySchemes());
  for (std::size_t i = 0; i < count; ++i) {
    WriteScheme(context, schemes[i]);
    context.Written();
  }
  writer.EndElement();
}

void WriteTraceTableNames(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  const auto& tableNames = data.traceability.tableNames;
  writer.StartElement(xmlTableNamesStr);
  const std::size_t count = std::min<std::size_t>(tableNames.size(), kTableNamesWritten);
  for (std::size_t i = 0; i < count; ++i) {
    if (tableNames[i].empty())
      continue;
    writer.StartElement(xmlTableNameStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i + 1));
    writer.Attribute(xmlDescriptionStr, tableNames[i].c_str(), xmlKwUnicodeLabel);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void WriteTraceTables(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  WriteTraceTablesStart(context);
  for (int type = 0; type < kCarcassTypes; ++type)
    WriteTraceTable(context, type, *TraceTableOfType(data, type));
  WriteTraceTablesEnd(context);
}

void WriteTraceTablesStart(CSystemXmlContext& context)
{
  context.Writer().StartElement(xmlTablesStr);
}

void WriteTraceTable(CSystemXmlContext& context, int type, const std::vector<CARCASS_REF>& list)
{
  const std::size_t count = std::min<std::size_t>(list.size(), kMaxTableEntry + 1);
  if (PassImage* image = context.Family().PassImageInUse()) {
    WriteTableAside(context, *image, type, list, count);
    return;
  }
  CXmlWriter& writer = context.Writer();
  for (std::size_t i = 0; i < count; ++i) {
    const SharedText& text = list[i].name;
    if (text.empty())
      continue;
    // One Table per entry: the form every generation of the file has.
    writer.StartElement(xmlTableStr);
    writer.Attribute(xmlRefStr, type);
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlIDStr, static_cast<int>(list[i].number));
    writer.Attribute(xmlTextStr, text.c_str(), xmlKwUnicodeLabel);
    writer.EndElement();
    writer.EndElement();
    context.Written();
  }
}

void WriteTraceTablesEnd(CSystemXmlContext& context)
{
  context.Writer().EndElement();
}

void WriteTraceDataNames(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  const auto& codeData = data.traceability.codeData;
  writer.StartElement(xmlDataNamesStr);
  const std::size_t count = std::min(codeData.size(), NumberOfDataNames(context.Form(), false));
  for (std::size_t i = 0; i < count; ++i) {
    const CARCASS_CODE_DATA& entry = codeData[i];
    writer.StartElement(xmlDataNameStr);
    writer.Attribute(xmlRefStr, DataNameRefText(entry.reference).c_str(), xmlKwUnicodeLabel);
    writer.Attribute(xmlNameStr, FieldText(entry.name).c_str(), xmlKwUnicodeLabel);
    writer.Attribute(xmlMandatoryStr, entry.flag);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void WriteTraceRecords(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  const auto& records = data.traceability.records;
  if (records.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlRecordsStr);
  const WORD highest = context.HighestPanelNumber();
  if (PassImage* image = context.Family().PassImageInUse()) {
    WriteRecordsAside(context, *image, records, highest);
    writer.EndElement();
    return;
  }
  for (const TRACE_RECORD_WITH_REF& entry : records) {
    if (!WrittenBy(entry.panel, highest))
      continue;
    WriteRecord(context, entry);
    context.Written();
  }
  writer.EndElement();
}

void WriteAITables(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  const auto& entries = data.rows.aiEntries;
  if (entries.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlAITablesStr);
  for (const AI_TABLE_STRUCT& entry : entries) {
    writer.StartElement(xmlAITableStr);
    writer.Attribute(xmlRefStr, FieldText(entry.text).c_str(), xmlKwUnicodeLabel);
    writer.Attribute(xmlValStr, static_cast<int>(entry.number));
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadTraceSchemes(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  context.Loop([&](const std::string& name) {
    if (name == xmlSchemeStr)
      LoadScheme(context, data.traceability);
  });
}

void LoadTraceTableNames(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlTableNameStr)
      return;
    BYTE ref = 1;
    reader.Attribute(xmlRefStr, ref, 1, 1, kTableNamesWritten);
    SetAtGrow(data.traceability.tableNames, ref - 1u,
              ReadScaleText(reader, xmlDescriptionStr, kTraceTableNameChars));
  });
}

void LoadTraceTables(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  context.Loop([&](const std::string& name) {
    if (name == xmlTableStr)
      LoadTable(context, data);
  });
  TakeTablesAside(context, data);
}

void LoadTraceDataNames(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlDataNameStr)
      return;
    CARCASS_CODE_DATA entry{};
    DataNameRefFromText(reader.Attribute(xmlRefStr, kDataNameRefChars, xmlKwUnicodeLabel), entry.reference);
    ReadScaleField(reader, xmlNameStr, entry.name);
    reader.Attribute(xmlMandatoryStr, entry.flag, 0, 0, 1);
    data.traceability.codeData.push_back(entry);
  });
}

void LoadTraceRecords(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  // Room for a record at every panel at once: copying a list of 2 KB records
  // as it grows costs more than parsing them (untouched room costs no memory).
  std::vector<TRACE_RECORD_WITH_REF>& records = data.traceability.records;
  if (records.empty())
    records.reserve(std::size_t{context.HighestPanelNumber()} + 1);
  context.Loop([&](const std::string& name) {
    if (name == xmlRecordStr)
      LoadRecord(context, data.traceability);
  });
  TakeRecordsAside(context, records);
}

void LoadAITables(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlAITableStr)
      return;
    AI_TABLE_STRUCT entry{};
    ReadScaleField(reader, xmlRefStr, entry.text);
    reader.Attribute(xmlValStr, entry.number, kMaxTableEntry, 0, kMaxTableEntry);
    data.rows.aiEntries.push_back(entry);
  });
}

const std::vector<CARCASS_REF>* TraceTableOfType(const SYSTEM_DATA& data, int type)
{
  const CarcassList list = ListOfType(type);
  return list ? &(data.*list) : nullptr;
}

std::vector<CARCASS_REF>* TraceTableOfType(SYSTEM_DATA& data, int type)
{
  const CarcassList list = ListOfType(type);
  return list ? &(data.*list) : nullptr;
}

std::string DataNameRefText(const char (&reference)[2])
{
  std::string text;
  if (reference[0] != '\0')
    text += reference[0];
  // A second character below "2" (0 or "1") is no part of the reference;
  // the comparison is signed, so bytes from 0x80 are not either.
  if (static_cast<signed char>(reference[1]) >= '2') {
    text += '.';
    text += reference[1];
  }
  return text;
}

void DataNameRefFromText(const std::string& text, char (&reference)[2])
{
  reference[0] = text.empty() ? '\0' : text[0];
  reference[1] = '\0';
  if (text.size() == 2)
    reference[1] = text[1];
  else if (text.size() == 3 && text.find('.') != std::string::npos)
    reference[1] = text[2];
}

} // namespace sysxml
