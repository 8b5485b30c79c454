// The record kinds of the system-data database tables, as data.
#include "convert/system/SystemRowKinds.h"

#include "convert/system/SystemCarcassRows.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemRecordRows.h"
#include "convert/system/SystemEmailAlerts.h"
#include "convert/system/SystemNutrientRows.h"
#include "convert/system/SystemRowsP4100.h"
#include "convert/system/SystemRowsP5000.h"
#include "convert/system/SystemRowsP5200.h"
#include "convert/system/SystemTraceRows.h"

#include <array>

namespace sysdata {

namespace {

using T = SystemTable;

// Serves and RowVersionOf compare these with >= and <=, and the version steps are read in order,
// so both tables below rely on the numbers rising from kP4000 to kP7700.
constexpr int kP4000 = gen::kP4000;
constexpr int kP4100 = gen::kP4100;
constexpr int kP5000 = gen::kP5000;
constexpr int kP5200 = gen::kP5200;
constexpr int kP5300 = gen::kP5300;
constexpr int kP6000 = gen::kP6000;
constexpr int kP6100 = gen::kP6100;
constexpr int kP6200 = gen::kP6200;
constexpr int kP6400 = gen::kP6400;
// The open end of each entry that is still in use. A generation above it matches no entry with
// this bound, so RowKindsOf and FindRowKind would find nothing for it until this is raised.
constexpr int kLast = gen::kP7700;

// The kinds held in a member of SYSTEM_DATA with writers and readers of
// their own, seen as SYSTEM_DATA kinds.
template <auto Member, auto Write>
void WriteMember(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Member and Write are template arguments, so each instantiation is a plain function with the
  // same signature as WriteSignOnRows and fits the same slot of kKinds. WriteMember<kTrace,
  // WriteTraceRecordRows> calls WriteTraceRecordRows(data.traceability, context, rows).
  Write(data.*Member, context, rows);
}
// The reading counterpart of WriteMember: Read sees only its member of the object, and its result
// goes back unchanged, so a refused row still reaches the caller as false.
template <auto Member, auto Read>
bool ReadMember(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  return Read(data.*Member, context, row, length);
}
// Passes count on to the member's own Room function, for kinds that can prepare their list before
// many rows are read; the trace records (118) are the kind that uses it.
template <auto Member, auto Room>
void MemberRoom(SYSTEM_DATA& data, std::size_t count)
{
  Room(data.*Member, count);
}
// Hands the same member of both objects to Step, which carries the data over in memory in place of
// writing rows and reading them back. written is the context the rows of from would be written
// with, context the one they would be read with; swapping them would mix up the two sides.
template <auto Member, auto Step>
bool StepMember(SYSTEM_DATA& from, const RowContext& written, SYSTEM_DATA& to, const RowContext& context)
{
  return Step(from.*Member, written, to.*Member, context);
}
// Lets a kind that is stepped in memory still give the notes its row writer would have given,
// since the step builds no rows.
template <auto Member, auto Notes>
void WriteNotesMember(const SYSTEM_DATA& data, const RowContext& context)
{
  Notes(data.*Member, context);
}

// Pointers to members held as constants, so that they can serve as template arguments in the
// entries of kKinds.
constexpr auto kTrace = &SYSTEM_DATA::traceability;
constexpr auto kMail = &SYSTEM_DATA::emailAlerts;
constexpr auto kNutrients = &SYSTEM_DATA::nutrientDefinitions;

// Schemes move carcass settings between the traceability and P4100's members.
void WriteTraceSchemes(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // WriteMember would pass the traceability alone; the scheme rows also need the carcass members
  // beside it, so the whole object goes in as the second argument.
  WriteTraceSchemeRows(data.traceability, data, context, rows);
}
bool ReadTraceScheme(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // Both arguments refer to one object: data.traceability lies inside data, so what is changed
  // through the first is seen through the second.
  return ReadTraceSchemeRow(data.traceability, data, context, row, length);
}
// P5000 keeps P4100's record panel, carcass format and carcass barcodes only
// to read them converting up and to write them back saving down; its own
// rows carry the records and the default scheme instead.
void WriteTraceCarcassBarcodes(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // The schemes are the source only when rows older than P5000 are written and there is a scheme
  // to take them from. With rowGeneration P4100 and one scheme the first branch runs; with no
  // schemes, or with rows of P5000 or later, the object's own barcode list is written.
  // ReadCarcassBarcodeListRow is the listed reader in both cases, here and in the P4100 entry.
  if (context.rowGeneration < kP5000 && !data.traceability.schemes.empty())
    WriteTraceCarcassBarcodeRows(data.traceability, data, context, rows);
  else
    WriteCarcassBarcodeListRows(data, context, rows);
}

// Each object reads the rows of its own generation and of the one before,
// and writes either; a kind whose rows change in a generation gets a new
// entry from there on.
constexpr RowKind kKinds[] = {
  // "System Data", in writing order.
  {86, T::System, kP4000, kP4000, &WriteSystemParametersRows, &ReadSystemParametersRow},
  {86, T::System, kP4100, kP4100, &WriteSystemParameterBlockRows, &ReadSystemParameterBlockRow},
  {86, T::System, kP5000, kLast, &WriteSystemParametersP5000Rows, &ReadSystemParametersP5000Row},
  {1, T::System, kP4000, kLast, &WriteSignOnRows, &ReadSignOnRow},
  {2, T::System, kP4000, kLast, &WriteSignOffRows, &ReadSignOffRow},
  {3, T::System, kP4000, kLast, &WriteStoreNameRows, &ReadStoreNameRow},
  {6, T::System, kP4000, kLast, &WriteSalesMessagesRows, &ReadSalesMessagesRow, 
   &StepIndexedTextsRows<&SYSTEM_DATA::salesMessages, true>, nullptr,
   &NoteIndexedTextsRows<&SYSTEM_DATA::salesMessages, kSalesMessagesName>},
  {4, T::System, kP4000, kP4100, &WriteAddLabelRows, &ReadAddLabelRow},
  {4, T::System, kP5000, kLast, &WriteAddLabelP5000Rows, &ReadAddLabelP5000Row},
  {7, T::System, kP4000, kP4000, &WriteBarcodeFormatsRows, &ReadBarcodeFormatsRow},
  {7, T::System, kP4100, kP4100, &WriteBcodesRows, &ReadBcodesRow},
  {7, T::System, kP5000, kLast, &WriteBarcodeFormatsP5000Rows, &ReadBarcodeFormatsP5000Row},
  {20, T::System, kP4000, kLast, &WriteTaxRatesRows, &ReadTaxRatesRow},
  {19, T::System, kP4000, kP4100, &WriteStoredTaresRows, &ReadStoredTaresRow},
  {19, T::System, kP5000, kLast, &WriteStoredTaresP5000Rows, &ReadStoredTaresP5000Row},
  {15, T::System, kP4000, kP4000, &WriteCurrencyRateRows, &ReadCurrencyRateRow},
  {15, T::System, kP4100, kP6000, &WriteCratesRows, &ReadCratesRow},
  {15, T::System, kP6100, kLast, &WriteCurrencyRatesP6100Rows, &ReadCurrencyRatesP6100Row},
  {39, T::System, kP4000, kLast, &WriteDepartmentNamesRows, &ReadDepartmentNamesRow, 
   &StepIndexedTextsRows<&SYSTEM_DATA::departmentNames, false>, nullptr,
   &NoteIndexedTextsRows<&SYSTEM_DATA::departmentNames, kDepartmentNamesName>},
  {40, T::System, kP4000, kLast, &WriteDepartmentAssignmentsRows, &ReadDepartmentAssignmentsRow},
  {44, T::System, kP4000, kLast, &WriteScrollAssignmentsRows, &ReadScrollAssignmentsRow},
  {45, T::System, kP4000, kP5300, &WriteScrollMessagesRows, &ReadScrollMessagesRow, 
   &StepIndexedTextsRows<&SYSTEM_DATA::scrollMessages, true>, nullptr,
   &NoteIndexedTextsRows<&SYSTEM_DATA::scrollMessages, kScrollMessagesName>},
  {45, T::System, kP6000, kLast, &WriteScrollMessagesP6000Rows, &ReadScrollMessagesP6000Row},
  {60, T::System, kP4000, kLast, &WriteOperatorsRows, &ReadOperatorsRow},
  {62, T::System, kP4000, kLast, &WriteDiscountsRows, &ReadDiscountsRow},
  {64, T::System, kP4000, kP4100, &WriteSalesSecurityRows, &ReadSalesSecurityRow},
  {64, T::System, kP5000, kLast, &WriteSalesSecurityP5000Rows, &ReadSalesSecurityP5000Row},
  {96, T::System, kP4000, kP4000, &WriteManagerSecurityRows, &ReadManagerSecurityRow},
  {96, T::System, kP4100, kP4100, &WriteManagerRecordRows, &ReadManagerRecordRow},
  {96, T::System, kP5000, kLast, &WriteManagerSecurityP5000Rows, &ReadManagerSecurityP5000Row},
  {72, T::System, kP4000, kLast, &WritePaymentKeysRows, &ReadPaymentKeysRow},
  {82, T::System, kP4000, kP4000, &WritePromotionBatchesRows, &ReadPromotionBatchesRow},
  {82, T::System, kP4100, kLast, &WritePromoRecordsRows, &ReadPromoRecordsRow},
  {79, T::System, kP4000, kLast, &WriteAccountRecordsRows, &ReadAccountRecordsRow, &StepAccountRecordsRows},
  {70, T::System, kP4000, kLast, &WriteGroupNamesRows, &ReadGroupNamesRow, 
   &StepIndexedTextsRows<&SYSTEM_DATA::groupNames, false>, nullptr,
   &NoteIndexedTextsRows<&SYSTEM_DATA::groupNames, kGroupNamesName>},
  {61, T::System, kP4000, kLast, &WriteTrainingTextRows, &ReadTrainingTextRow},
  {103, T::System, kP4100, kP5000, &WritePackRunsRows, &ReadPackRunsRow},
  {103, T::System, kP5200, kLast, &WritePackRunsP5200Rows, &ReadPackRunsP5200Row},
  {104, T::System, kP4100, kLast, &WritePackRunNamesRows, &ReadPackRunNamesRow},
  {106, T::System, kP4100, kLast, &WriteInfoLabelsRows, &ReadInfoLabelsRow},
  {112, T::System, kP5200, kLast, &WriteVouchersRows, &ReadVouchersRow},
  {110, T::System, kP5200, kLast, &WriteMember<kTrace, WriteTraceTableNameRows>, &ReadMember<kTrace, ReadTraceTableNameRow>},
  {114, T::System, kP5200, kLast, &WriteTotalsBatchRows, &ReadTotalsBatchRow},
  // Only a receive fills them.
  {127, T::System, kP6400, kLast, &WritePluDataPrintRows, &ReadPluDataPrintRow},
  // "Carcass Data".
  {111, T::Carcass, kP5000, kLast, &WriteTraceSchemes, &ReadTraceScheme},
  {118, T::Carcass, kP5000, kLast, &WriteMember<kTrace, WriteTraceRecordRows>, &ReadMember<kTrace, ReadTraceRecordRow>,
   &StepMember<kTrace, StepTraceRecordRows>, &MemberRoom<kTrace, MakeRoomForTraceRecords>,
   &WriteNotesMember<kTrace, NoteTraceRecordsWritten>},
  {109, T::Carcass, kP4000, kLast, &WriteCarcassTableRows, &ReadCarcassTableRow, &StepCarcassTableRows},
  {49, T::Carcass, kP4000, kP4100, &WriteCarcassFormatRows, &ReadCarcassFormatRow},
  {49, T::Carcass, kP5000, kLast, &WriteMember<kTrace, WriteTraceCarcassFormatRows>, &ReadCarcassFormatRow},
  {83, T::Carcass, kP4000, kP5300, &WriteCarcassCodeDataRows, &ReadCarcassCodeDataRow},
  {83, T::Carcass, kP6000, kLast, &WriteMember<kTrace, WriteTraceCodeDataRows>, &ReadMember<kTrace, ReadTraceCodeDataRow>},
  {84, T::Carcass, kP4000, kLast, &WriteCarcassSetupRows, &ReadCarcassSetupRow},
  {50, T::Carcass, kP4000, kP4000, &WriteCarcassBarcodeRows, &ReadCarcassBarcodeRow},
  {50, T::Carcass, kP4100, kP4100, &WriteCarcassBarcodeListRows, &ReadCarcassBarcodeListRow},
  {50, T::Carcass, kP5000, kLast, &WriteTraceCarcassBarcodes, &ReadCarcassBarcodeListRow},
  {87, T::Carcass, kP4000, kP4000, &WriteAITableRows, &ReadAITableRow},
  {87, T::Carcass, kP4100, kP5000, &WriteAIEntriesRows, &ReadAIEntriesRow},
  {87, T::Carcass, kP5200, kLast, &WriteAIEntriesP5200Rows, &ReadAIEntriesP5200Row},
  {85, T::Carcass, kP4000, kP4000, &WriteRecordPanelRows, &ReadRecordPanelRow},
  {85, T::Carcass, kP4100, kP4100, &WriteCarcassRecordsRows, &ReadCarcassRecordsRow},
  {85, T::Carcass, kP5000, kP5000, &WriteMember<kTrace, WriteTraceRecordPanelRows>,
   &ReadMember<kTrace, ReadTraceRecordPanelRow>},
  {110, T::Carcass, kP5200, kLast, &WriteMember<kTrace, WriteTraceTableNameRows>, &ReadMember<kTrace, ReadTraceTableNameRow>},
  // "Nutri Defs Data".
  {98, T::Nutri, kP4000, kP5300, &WriteNutrientDefinitionRows, &ReadNutrientDefinitionRow},
  {98, T::Nutri, kP6000, kLast, &WriteMember<kNutrients, WriteNutrientMessageRows>,
   &ReadMember<kNutrients, ReadNutrientMessageRow>},
  {99, T::Nutri, kP4100, kLast, &WriteNutrientTextsRows, &ReadNutrientTextsRow},
  // "Email Alerts Data".
  {115, T::Email, kP5000, kLast, &WriteMember<kMail, WriteEmailDetailsRows>, &ReadMember<kMail, ReadEmailDetailsRow>},
  {116, T::Email, kP5000, kLast, &WriteMember<kMail, WriteAlertSetupRows>, &ReadMember<kMail, ReadAlertSetupRow>},
};

// Record versions by table id, as each generation's object answers them:
// from each generation listed on, the version it writes converting up and
// the one it writes saving down (a generation not listed answers as the one
// before it).
struct VersionStep {
  // The first generation the step holds for; it stays in force until a later step of the same
  // table replaces it.
  int generation;
  WORD up;
  // Differs from up where a generation saves down to an older row form: table 7 at P5000 has 5000
  // up and 4000 down, and from P5200 on 5000 both ways.
  WORD down;
};
struct RowVersions {
  WORD tableId;
  // Steps left out of an initializer are zero-filled, which is why generation 0 marks an unused
  // one. Table 64 fills all seven, so an eighth step needs a larger array.
  VersionStep steps[7]; // in order; generation 0: no step; version 0: none
};
// Unlike version 0, this value is not turned into an empty result: RowVersionOf returns 0xFFFF
// itself, as for table 96 at P5000 in both directions.
constexpr WORD kNone = 0xFFFF;
constexpr RowVersions kRowVersions[] = {
  {4, {{kP4000, 4000, 4000}, {kP5300, 5300, 4000}}},
  {7, {{kP4000, 4000, 4000}, {kP5000, 5000, 4000}, {kP5200, 5000, 5000}}},
  {15, {{kP4000, 11, 11}, {kP6100, 6100, 11}, {kP6200, 6100, 6100}}},
  {19, {{kP4000, 11, 11}, {kP5000, 5000, 11}, {kP5200, 5000, 5000}}},
  {45, {{kP4000, 11, 11}, {kP6000, 6000, 11}, {kP6100, 6000, 6000}}},
  {49, {{kP4000, 11, 11}}},
  {64,
   {{kP4000, 4000, 4000},
    {kP5000, 5000, 4000},
    {kP5200, 5200, 5000},
    {kP5300, 5200, 5200},
    {kP6000, 6000, 5200},
    {kP6100, 6000, 6000},
    {kP6400, 6400, 6000}}},
  {83, {{kP4000, 11, 11}, {kP6000, 6000, 11}, {kP6100, 6000, 6000}}},
  {85, {{kP4000, 3600, 3600}}},
  {86, {{kP4000, 4000, 4000}, {kP5000, 5000, 4000}, {kP5200, 5000, 5000}}},
  {87, {{kP4000, 4000, 4000}, {kP6000, 6000, 4000}}},
  {96, {{kP4000, kNone, kNone}, {kP5200, 5200, kNone}, {kP5300, 5200, 5200}}},
  {98, {{kP4000, 4000, 4000}, {kP6000, 6000, 4000}, {kP6100, 6000, 6000}}},
  {103, {{kP4000, 4000, 4000}, {kP5200, 5200, 4000}, {kP5300, 5200, 5200}}},
  {110, {{kP5000, 5000, 5000}}},
  {111, {{kP5000, 5000, 5000}, {kP5200, 5200, 5000}, {kP5300, 5200, 5200}}},
  {112, {{kP5000, 5000, 5000}}},
  {114, {{kP5000, 5000, 5000}}},
  {115, {{kP5000, 5000, 5000}}},
  {116, {{kP5000, 5000, 5000}}},
  {118,
   {{kP5000, 5000, 5000}, {kP5200, 5200, 5000}, {kP5300, 5200, 5200}, {kP6000, 6000, 5200}, {kP6100, 6000, 6000}}},
  {127, {{kP6400, 6400, 0}}}, // P6200 has none
};

// Both bounds are inclusive, so an entry with equal bounds serves a single generation. Successive
// entries of one id within a table must not overlap, or RowKindsOf would list the id twice and
// FindRowKind would see only the first.
bool Serves(const RowKind& kind, int generation)
{
  return generation >= kind.firstGeneration && generation <= kind.lastGeneration;
}

} // namespace

// Keeps the order of kKinds, which is the writing order, so moving an entry there moves its rows.
// Nutri at P4100 gives 98, then 99; Email at P4100 gives an empty list, as its kinds start at
// P5000. The pointers refer to the constant table and stay valid for the whole run.
std::vector<const RowKind*> RowKindsOf(SystemTable table, int generation)
{
  std::vector<const RowKind*> kinds;
  for (const RowKind& kind : kKinds)
    if (kind.table == table && Serves(kind, generation))
      kinds.push_back(&kind);
  return kinds;
}

// Looks by id alone, without the table. Id 110 stands under both System and Carcass, and the
// System entry is found first; the two have the same writer and reader, but the table member of
// the result says System. An id no entry serves, such as 85 from P5200 on, gives nullptr.
const RowKind* FindRowKind(WORD tableId, int generation)
{
  for (const RowKind& kind : kKinds)
    if (kind.tableId == tableId && Serves(kind, generation))
      return &kind;
  return nullptr;
}

// From P7000 on the direction is ignored and P6400's up version is the answer: table 64 gives 6400
// even when downgrading, where P6400 itself would give 6000.
std::optional<WORD> RowVersionOf(WORD tableId, int generation, bool downgrading)
{
  // The XML generations write rows only for P6400, as P6400 writes its own.
  if (generation >= gen::kP7000)
    return RowVersionOf(tableId, gen::kP6400, false);
  for (const RowVersions& versions : kRowVersions) {
    // Each id has one entry in kRowVersions, so the first match settles the answer and the loop
    // never goes on past it.
    if (versions.tableId != tableId)
      continue;
    // Stays empty when the generation comes before the table's first step, as for table 112 at
    // P4100.
    std::optional<WORD> found;
    // The last step that is not above the generation wins, so the steps must be in rising order.
    // Table 64 at P6200 passes the steps from P4000 to P6100 and ends with 6000; the P6400 step is
    // not reached. Without the test for 0, the unused steps at the end would match too and
    // overwrite the result with 0.
    for (const VersionStep& step : versions.steps)
      if (step.generation != 0 && generation >= step.generation)
        found = downgrading ? step.down : step.up;
    // Version 0 means that no version exists in this direction: table 127 at P6400 gives 6400
    // converting up and an empty result saving down.
    return found == WORD{0} ? std::nullopt : found;
  }
  // A table without an entry, such as 1 or 79, gives the same empty result as a generation before
  // the first step, so a caller can't tell the two apart.
  return std::nullopt;
}

// The names are string literals, so the caller may keep the pointer and must not free it.
const char* TableName(SystemTable table)
{
  switch (table) {
  case T::System:
    return "System Data";
  case T::Carcass:
    return "Carcass Data";
  case T::Nutri:
    return "Nutri Defs Data";
  case T::Email:
    return "Email Alerts Data";
  }
  // Reached only for a value that none of the cases names; the caller then gets an empty string,
  // not a null pointer.
  return "";
}

} // namespace sysdata
