// The PLU family's database generations: saving the bucket as rows of
// "PLU Data" (also the block file of 00400 when P4000 saves down), loading
// rows of the own generation and of the one before, and P6000's nutrients.
#include "convert/plu/PluDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/plu/PluJRImport.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluRecordImage.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/datafile/CancelException.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <string_view>

namespace {

constexpr BYTE kVersionRecordValue = 45;


char OrderOf(const CFCRecordset& row)
{
  return row.m_strEndian.empty() ? '\0' : row.m_strEndian[0];
}

} // namespace

// ---- Nutrients ------------------------------------------------------------------

namespace plu {

INutrientDefinitions::~INutrientDefinitions() = default;

void NutriRelativeToAbsolute(FLEX_NUTRI_DETAILS& panel, std::span<const NUTRIENT_BASE> definitions)
{
  constexpr std::size_t kHighestDefinition = 50;
  constexpr unsigned kPercent = 100;
  for (std::size_t n = 1; n <= kHighestDefinition && n <= definitions.size(); ++n) {
    const NUTRIENT_BASE& definition = definitions[n - 1];
    if (definition.relative != 1)
      continue;
    NUTRIENT_VALUES& values = panel.Nutrients[n];
    const auto absolute = [&](WORD value) {
      return static_cast<WORD>(static_cast<WORD>(definition.baseValue * value) / kPercent);
    };
    values.PerServing = absolute(values.PerServing);
    values.PerStandardMeasure = absolute(values.PerStandardMeasure);
  }
}

} // namespace plu

// ---- P4000 ----------------------------------------------------------------------

TZ_IMPLEMENT_DYNCREATE(CPLU_P4000, CPLU_00400)

const char* const CPLU_P4000::PLUFileStr = "PLU Data";

CPLU_P4000::CPLU_P4000()
{
  SetSendID(CFCRecordset::kAnyDestinationID);
  SetRecvID(254);
}

int CPLU_P4000::Generation() const
{
  return gen::kP4000;
}

int CPLU_P4000::RowWriteGeneration() const
{
  // A handler of the first database generation writes its own rows also
  // while saving down for a caller other than its own save (which writes
  // the block file of 00400).
  return std::max(GetWriteGeneration(), static_cast<int>(gen::kP4000));
}

WORD CPLU_P4000::GetPluRecordCVN() const
{
  return plu::RecordVersionOf(RowWriteGeneration());
}

std::size_t CPLU_P4000::GetPLURecordBlockSize() const
{
  return GetCmdStructSize() + plu::RecordAreaSize(RowWriteGeneration());
}

int CPLU_P4000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // Down from P4000 is the block file of 00400, with that save's own result.
  if (downgrade)
    return CPLU_00400::OpenFileToSaveTo(path, progress, downgrade);
  return SaveDatabaseFile(path, progress, downgrade);
}

int CPLU_P4000::SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveDatabaseFileWith(path, progress, downgrade, [this](CDaoTableDef& table) {
    CFCRecordsetCloser closer(Row());
    SetFileVersionAndTable(table);
    SavePLUDataToFile(Row(), GetOutputEndian());
  });
}

void CPLU_P4000::SetFileVersionAndType()
{
  SetDatabaseVersionDetails(plu::kFileTypeLetter, kVersionRecordValue);
}

void CPLU_P4000::SetFileVersionAndTable(CDaoTableDef& table)
{
  SetFileVersionAndType();
  OpenNewTable(table, PLUFileStr, false);
}

void CPLU_P4000::AdjustRecordForRow(CPLUItem&, RowWriting&) {}

bool CPLU_P4000::AdjustsRecordForRow(const gensteps::StepContext&) const
{
  return false;
}

CPLU_P4000::RowWriting CPLU_P4000::PrepareRowWriting() const
{
  RowWriting writing;
  writing.context = WriteStepContext();
  writing.steps = gensteps::RunningSteps<PLU_VALUES>(plu::PluSteps(), writing.context);
  writing.rowGeneration = RowWriteGeneration();
  writing.order = static_cast<char>(GetOutputEndian());
  // Nothing to change in a save without steps and without the adjustment
  // of a generation: the record is its row.
  writing.asItIs = writing.steps.empty() && !AdjustsRecordForRow(writing.context);
  return writing;
}

std::vector<BYTE> CPLU_P4000::RowImageOf(const CPLUItem& record)
{
  RowWriting writing = PrepareRowWriting();
  std::vector<BYTE> image;
  RowImageOf(record, writing, image);
  return image;
}

const CPLUItem& CPLU_P4000::WrittenRecordOf(const CPLUItem& record, RowWriting& writing,
                                            std::optional<CPLUItem>& copy)
{
  if (writing.asItIs)
    return record;
  // The steps change a copy: saving never changes the bucket.
  return WrittenInPlace(copy.emplace(record), writing);
}

CPLUItem& CPLU_P4000::WrittenInPlace(CPLUItem& record, RowWriting& writing)
{
  if (writing.asItIs)
    return record;
  writing.context.subject = &record;
  writing.steps.Apply(writing.context, record.values);
  AdjustRecordForRow(record, writing);
  return record;
}

void CPLU_P4000::RowImageOf(const CPLUItem& record, RowWriting& writing, std::vector<BYTE>& image)
{
  std::optional<CPLUItem> copy;
  plu::MakeRowImage(WrittenRecordOf(record, writing, copy), writing.rowGeneration, writing.order, image);
}

void CPLU_P4000::SavePLUDataToFile(CFCRecordset& rows, BYTE byteOrder)
{
  SetOutputEndian(byteOrder);
  const WORD cvn = GetPluRecordCVN();
  // The same records give the same file: ascending PLU number.
  PLUBucket& bucket = *GetPLUBucket();
  const std::vector<ULONGLONG> numbers = SortedPLUNumbers(bucket);

  RowWriting writing = PrepareRowWriting();
  for (const ULONGLONG number : numbers) {
    rows.AddNew();
    rows.SetRecordHeader(static_cast<short>(plu::kPluTable), static_cast<short>(cvn), static_cast<char>(byteOrder),
                         0);
    RowImageOf(*bucket.at(number), writing, rows.m_Data);
    rows.MarkDataSet();
    rows.Update();
    ProcessMessage();
    UpdateProgressBar();
    QueryUserQuit();
  }
}

CPLU_P4000::RowReading CPLU_P4000::PrepareRowReading(bool convert)
{
  gensteps::StepContext context = ReadStepContext(convert);
  // The handler of the first database generation has no rows of the one before.
  context.from = std::max(context.from, static_cast<int>(gen::kP4000));
  const int rowGeneration = gensteps::LayoutGeneration(plu::PluSteps(), context);
  return RowReading{context, rowGeneration, reclayout::GenerationMove(plu::PluRecordLayout(), context.from, context.to),
                    gensteps::RunningSteps<PLU_VALUES>(plu::PluSteps(), context)};
}

std::unique_ptr<CPLUItem> CPLU_P4000::ReadRow(std::span<const BYTE> data, char order, RowReading& reading,
                                              CPLUItem* donor)
{
  std::unique_ptr<CPLUItem> record = NewRecord();
  if (!plu::ReadRowImage(data, reading.rowGeneration, order, *record, donor))
    return nullptr;
  FinishRow(*record, reading);
  return record;
}

void CPLU_P4000::FinishRow(CPLUItem& record, RowReading& reading)
{
  if (reading.context.from != reading.context.to)
    reading.move.SetAddedFieldsInitial(record.values);
  reading.context.subject = &record;
  reading.steps.Apply(reading.context, record.values);
  reading.move.KeepHeldValues(record.values);
}

int CPLU_P4000::BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade)
{
  SetProgress(progress);
  SetDowngrade(downgrade);
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, PLUFileStr);
  CFCRecordset& row = Row();
  // Read whole before the bucket takes it: a damaged row changes nothing.
  std::vector<std::unique_ptr<CPLUItem>> read;
  RowReading reading = PrepareRowReading(downgrade == 0);
  for (; !row.IsEOF(); row.MoveNext()) {
    std::unique_ptr<CPLUItem> record = ReadRow(row.DataBytes(), OrderOf(row), reading);
    if (!record)
      return kLoadDataError;
    read.push_back(std::move(record));
    ProcessMessage();
    UpdateProgressBar();
    QueryUserQuit();
  }
  // A later row of a number replaces the earlier one.
  GetPLUBucket()->reserve(GetPLUBucket()->size() + read.size());
  for (auto& record : read)
    Store(std::move(record));
  return 0;
}

// ---- Passes in memory ----------------------------------------------------------------

bool CPLU_P4000::CanStepInMemory(BYTE letter, int written) const
{
  // The handler writes or reads rows of its own generation or of the one
  // below it (P7000's: of P6400).
  const int own = GetDataGeneration();
  if (letter == plu::kFileTypeLetter && IsDatabaseGeneration(written) && (own == written || own == written + 1))
    return true;
  return CPLU_00400::CanStepInMemory(letter, written);
}

bool CPLU_P4000::StepInMemory(CHostbase& before, bool convert)
{
  if (auto* source = dynamic_cast<CPLU_P4000*>(&before); source && IsDatabaseGeneration(source->GetWriteGeneration()))
    return StepRowsInMemory(*source, convert);
  return CPLU_00400::StepInMemory(before, convert);
}

bool CPLU_P4000::StepRowsInMemory(CPLU_P4000& source, bool convert)
{
  const int written = source.GetWriteGeneration();
  // Rows are what the source's save writes only when its save is a database
  // file: P4000 saving down writes the block file of 00400.
  if (&source == this || !GetPLUBucket()->empty() || source.RowWriteGeneration() != written ||
      !CanStepInMemory(plu::kFileTypeLetter, written) || !source.CanStepInMemory(plu::kFileTypeLetter, written) ||
      std::max(GetReadGeneration(convert), static_cast<int>(gen::kP4000)) != written)
    return false;

  // The save's order and byte order; each row read as the load reads it.
  const char order = static_cast<char>(source.GetOutputEndian());
  // A pass of the form that gave the source its records gives them back.
  const std::string form = RowPassForm(source.PrepareRowWriting(), PrepareRowReading(convert));
  if (HandOnAsTheyStand(source, form, convert)) {
    if (!GetPLUBucket()->empty() && GetOwner() != nullptr)
      GetOwner()->SetByteOrder(order);
    return true;
  }
  PLUBucket& from = *source.GetPLUBucket();
  // What one thread keeps of its own: the steps' contexts, the row's
  // memory, the plans of a record taken as written, whether it stepped a
  // row (its own flag: one the threads shared would pass its cache line
  // between them on every record).
  struct Rows {
    RowReading reading;
    RowWriting writing;
    plu::RowTake takeAsWritten;
    std::vector<BYTE> image;
    bool anyRow = false;
  };
  std::deque<Rows> threads;
  // Each record becomes the one read back from its row where it stands;
  // the rows' order (ascending numbers) tells only where records read back
  // under another number meet.
  StepRecordsInPlace(from, ListRecords(from), [&]() -> RecordStep {
    RowWriting writing = source.PrepareRowWriting();
    const int rowGeneration = writing.rowGeneration;
    Rows* rows = &threads.emplace_back(Rows{PrepareRowReading(convert), std::move(writing),
                                            plu::RowTake(rowGeneration, order), {}, false});
    return [this, &source, order, rows](ULONGLONG, CPLUItem& held) -> std::optional<ULONGLONG> {
      // held gives way to the record read back: the save's steps run on it,
      // and it gives its texts and panel to the new record where the row
      // carries them unchanged.
      CPLUItem& written = source.WrittenInPlace(held, rows->writing);
      // A row that gives back what it was written from needs no bytes, and
      // the new record none of its own texts.
      CPLUItem record(GetDataGeneration(), CPLUItem::TakesExtras{});
      if (rows->reading.rowGeneration == rows->writing.rowGeneration && rows->takeAsWritten(written, record)) {
        FinishRow(record, rows->reading);
        held = std::move(record);
      } else {
        plu::MakeRowImage(written, rows->writing.rowGeneration, rows->writing.order, rows->image);
        const std::unique_ptr<CPLUItem> readBack = ReadRow(rows->image, order, rows->reading, &written);
        if (!readBack)
          throw CCancelException(CCancelException::badData);
        held = std::move(*readBack);
      }
      if (!rows->anyRow)
        rows->anyRow = true;
      return held.values.PLUNumber;
    };
  });
  // A table with rows gives the converter its byte order.
  const bool anyRow = std::any_of(threads.begin(), threads.end(), [](const Rows& rows) { return rows.anyRow; });
  if (anyRow && GetOwner() != nullptr)
    GetOwner()->SetByteOrder(order);
  *GetPLUBucket() = std::move(from);
  from = PLUBucket();
  TookDataThrough(form);
  return true;
}

std::string CPLU_P4000::RowPassForm(const RowWriting& writing, const RowReading& reading) const
{
  // Steps or a change on the save's side, rows read as another generation's,
  // flag bytes that do not all turn back, steps that do not settle: only
  // the rows can tell.
  const int written = writing.rowGeneration;
  if (!writing.asItIs || reading.rowGeneration != written || !plu::RowTake(written, writing.order).Usable())
    return {};
  const std::string steps = reading.steps.SettledForm();
  if (steps.empty())
    return {};
  const reclayout::Layout& table = plu::PluRecordLayout();
  const bool added = reading.context.from != reading.context.to;
  return "PLU rows " + std::string(1, writing.order) + ' ' + std::to_string(plu::RecordAreaSize(written)) + ' ' +
         reclayout::FieldsFormOf(table, written) + " panel " +
         reclayout::FieldsFormOf(plu::FlexNutriLayout(), written) + " texts " +
         std::to_string(plu::TextFormOf(written).texts) + (added ? " read up into " : " read into ") +
         reclayout::FieldsFormOf(table, reading.context.to) + " new " + CPLUItem::NewRecordForm(GetDataGeneration()) +
         ' ' + steps;
}

bool CPLU_P4000::TakeDataAsTheyStand(CHostbase& before)
{
  auto* source = dynamic_cast<CPLU_P4000*>(&before);
  if (source == nullptr || source == this || !GetPLUBucket()->empty())
    return false;
  PLUBucket& from = *source->GetPLUBucket();
  const int generation = GetDataGeneration();
  for (auto& [number, record] : from)
    record->HandOnTo(generation);
  *GetPLUBucket() = std::move(from);
  from = PLUBucket();
  return true;
}

// ---- The older lines ---------------------------------------------------------------

namespace {

// Where a JR8845 record block keeps its article number.
constexpr std::size_t kJR8845ArticleAt = 17;
constexpr std::size_t kJR8845ArticleLength = 13;

} // namespace

std::unique_ptr<CPLUItem> CPLU_P4000::FromGeneration00400(const CPLUItem& old) const
{
  std::unique_ptr<CPLUItem> record = NewRecord();
  const BYTE scheme = record->values.Scheme;
  const reclayout::Layout& table = plu::PluRecordLayout();
  record->values = old.values;
  reclayout::SetAddedFieldsInitial(table, record->values, gen::k00400, GetDataGeneration());
  reclayout::KeepHeldValues(table, record->values, GetDataGeneration());
  // The older lines have no scheme: a new record's.
  record->values.Scheme = scheme;
  for (std::size_t i = 0; i < record->TextCount() && i < old.TextCount(); ++i)
    record->SetText(i, old.Text(i));
  record->SetNutri(old.Nutri());
  record->SetPanel(old.Panel());
  return record;
}

bool CPLU_P4000::ConvertJR5573PLURecord(const BYTE* data, std::size_t length)
{
  CPLUItem old(gen::k00400);
  const bool read = plu::ImportJR5573Record(data, length, m_pendingText, old);
  // The record takes the texts before it, whether or not it is kept.
  m_pendingText.clear();
  if (!read)
    return false;
  Store(FromGeneration00400(old));
  return true;
}

bool CPLU_P4000::ConvertJR8845PLURecord(const BYTE* data, std::size_t length, UINT blockVersion)
{
  CPLUItem old(gen::k00400);
  const bool read = plu::ImportJR8845Record(data, length, blockVersion, m_pendingText, old);
  m_pendingText.clear();
  if (!read)
    return false;
  std::unique_ptr<CPLUItem> record = FromGeneration00400(old);
  PLU_VALUES& v = record->values;
  if (v.BarcodeFormat == 0 && length >= kJR8845ArticleAt + kJR8845ArticleLength) {
    v.BarcodeFormat = GetMachineBarcodeRefFromRegistry();
    const std::string_view article(reinterpret_cast<const char*>(data) + kJR8845ArticleAt, kJR8845ArticleLength);
    v.BarcodeNumber = plu::JR8845ArticleNumberToVeldra(article, v.BarcodeFormat, false);
  }
  if (GetDataGeneration() >= gen::kP5000 && (GetCVNSpecifics() & gensteps::kWeightDecimalPounds) != 0)
    plu::WeightFieldsToTenths(v);
  Store(std::move(record));
  return true;
}

// ---- P4100 to P6000 ---------------------------------------------------------------

TZ_IMPLEMENT_DYNCREATE(CPLU_P4100, CPLU_P4000)

CPLU_P4100::CPLU_P4100() = default;

int CPLU_P4100::Generation() const
{
  return gen::kP4100;
}

int CPLU_P4100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveDatabaseFile(path, progress, downgrade);
}

#define TZ_IMPLEMENT_PLU_DATABASE_CLASS(class_name, base_class_name, generation)                         \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

TZ_IMPLEMENT_PLU_DATABASE_CLASS(CPLU_P5000, CPLU_P4100, gen::kP5000)
TZ_IMPLEMENT_PLU_DATABASE_CLASS(CPLU_P5200, CPLU_P5000, gen::kP5200)
TZ_IMPLEMENT_PLU_DATABASE_CLASS(CPLU_P5300, CPLU_P5200, gen::kP5300)

TZ_IMPLEMENT_DYNCREATE(CPLU_P6000, CPLU_P5300)

CPLU_P6000::CPLU_P6000() = default;

int CPLU_P6000::Generation() const
{
  return gen::kP6000;
}

bool CPLU_P6000::AdjustsRecordForRow(const gensteps::StepContext& context) const
{
  // Only P5300 lacks relative nutrients; the handler's later generations
  // keep them when they save down to P6000 and after.
  return context.from == gen::kP6000 && context.to == gen::kP5300 && GetOwner() != nullptr;
}

void CPLU_P6000::AdjustRecordForRow(CPLUItem& copy, RowWriting& writing)
{
  if (!AdjustsRecordForRow(writing.context))
    return;
  // The definitions stand still while a table is written: looked up once.
  if (!writing.nutrientBases) {
    writing.nutrientBases.emplace();
    for (CHostbase* family : GetOwner()->Families())
      if (const auto* definitions = dynamic_cast<const plu::INutrientDefinitions*>(family)) {
        writing.nutrientBases = definitions->GetNutrientBases();
        writing.nutrientDefinitions = true;
        break;
      }
  }
  if (!writing.nutrientDefinitions)
    return;
  // Most panels come out as they went in (no relative nutrient, or none
  // the panel fills): packing them again would change nothing.
  const FLEX_NUTRI_DETAILS held = copy.Panel();
  FLEX_NUTRI_DETAILS panel = held;
  plu::NutriRelativeToAbsolute(panel, *writing.nutrientBases);
  if (std::memcmp(&panel, &held, sizeof panel) != 0)
    copy.SetPanel(panel);
}
