// The PLU family's block-file generations, 00001 to 00400: the bucket, the
// '8' and '0' blocks through the layout tables, the steps between the
// generations and the moves to and from the editor's records.
#include "convert/plu/PluFamily.h"

#include "core/datafile/CancelException.h"
#include "platform/types/ThreadLocal.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/framework/RecordThreads.h"
#include "convert/layout/BlockCodec.h"
#include "convert/plu/PluJRImport.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluTextBlocks.h"
#include "platform/prompt/UserPrompt.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Nineteen nines. An unsigned 64-bit number reaches 18446744073709551615, twenty digits, so a
// record can hold a number in memory that is longer than this; WriteRecord checks against it
// before a block is begun.
constexpr ULONGLONG kLargestNineteenDigits = 9999999999999999999ULL;

// The text of a record that the framing cannot carry.
bool HoldsFramingByte(std::string_view text)
{
  // The literal turns into a view that ends before its closing zero, so exactly these four byte
  // values are looked for; a zero byte inside a text is not one of them.
  return text.find_first_of("\x01\x02\x03\x17") != std::string_view::npos;
}

} // namespace

TZ_IMPLEMENT_DYNCREATE(CPLU_00001, CHostbase)

CPLU_00001::CPLU_00001() = default;

CPLU_00001::~CPLU_00001() = default;

int CPLU_00001::Generation() const
{
  return gen::k00001;
}

// ---- Records ------------------------------------------------------------------

std::unique_ptr<CPLUItem> CPLU_00001::NewRecord() const
{
  return std::make_unique<CPLUItem>(GetDataGeneration());
}

std::unique_ptr<CPLUItem> CPLU_00001::NewRecord(ULONGLONG pluNumber) const
{
  return std::make_unique<CPLUItem>(GetDataGeneration(), pluNumber);
}

// The reference is taken before the pointer is moved away: record is empty afterwards, while the
// object itself stays at the same address.
CPLUItem& CPLU_00001::Store(std::unique_ptr<CPLUItem> record)
{
  CPLUItem& stored = *record;
  // std::move is only a cast and the assignment runs last, so record can still be read for its key
  // on the left side.
  m_bucket[record->values.PLUNumber] = std::move(record);
  // Set after the assignment, which may just have destroyed an older record of the same number,
  // perhaps the very one remembered here. Find answers from these two members first.
  m_lastRecord = &stored;
  m_lastNumberInFile = stored.values.PLUNumber;
  return stored;
}

namespace {

// Records between two looks at events, the progress bar and a cancel.
constexpr std::size_t kRecordsPerLook = 4096;

} // namespace

void CPLU_00001::LookAfterRecords(std::size_t& done)
{
  // Counted up before the test, so the first look comes after record 4096 and the next after 8192;
  // a pass over fewer records than that takes none.
  if (++done % kRecordsPerLook == 0)
    LookAtEventsAndCancel();
}

void CPLU_00001::LookAtEventsAndCancel()
{
  ProcessMessage();
  UpdateProgressBar();
  QueryUserQuit();
}

void CPLU_00001::TakeRecordsInOrder(PLUBucket& from,
                                    const std::function<void(ULONGLONG number, std::unique_ptr<CPLUItem>)>& take)
{
  // Taken out whole and sorted once: no look-up per record.
  std::vector<std::pair<ULONGLONG, std::unique_ptr<CPLUItem>>> records;
  records.reserve(from.size());
  // Empty entries are left behind here, so take is never handed a null record.
  for (auto& [number, record] : from)
    if (record)
      records.emplace_back(number, std::move(record));
  // From here the local list is the sole owner. If take or a look throws, the records not yet
  // handed over are destroyed with the list; the bucket they came from is already empty.
  from = PLUBucket();
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t done = 0;
  try {
    for (auto& [number, record] : records) {
      take(number, std::move(record));
      LookAfterRecords(done);
    }
  } catch (const CCancelException&) {
    // Handlers are tried in order, so a cancel has to be caught before the general handler, or it
    // could come out as bad data.
    throw;
  } catch (const std::exception&) {
    throw CCancelException(CCancelException::badData);
  }
}

// The reference returned is good only until the next call on the same thread, which overwrites the
// list. A caller must finish with one bucket's list before it lists another.
const CPLU_00001::RecordList& CPLU_00001::ListRecords(PLUBucket& bucket)
{
  // A new list for each pass of a large bucket would have the system clear
  // fresh pages every time.
  TZ_THREAD_LOCAL RecordList kept;
  RecordList& records = kept;
  // Resizing keeps the memory of an earlier, longer list. The loop below overwrites each slot that
  // remains, so no pointer from the earlier pass is left in it.
  records.resize(bucket.size());
  std::size_t i = 0;
  for (auto& [number, record] : bucket)
    records[i++] = {number, record.get()};
  return records;
}

void CPLU_00001::ShareRecords(std::size_t count, const std::function<void(std::size_t threads)>& prepare,
                              const recthreads::ChunkWork& work)
{
  // The thread count is settled and prepare has run before any work starts, so workers can index
  // what it made by their thread number. A failure inside prepare lies outside the try and passes
  // on untranslated.
  const std::size_t threads = recthreads::ThreadsFor(count);
  prepare(threads);
  std::size_t looks = 0;
  try {
    recthreads::RunInChunks(
      count, threads, recthreads::kChunk,
      [&](std::size_t thread, std::size_t begin, std::size_t end) {
        // Lives as long as this one chunk's work, on the thread that does it.
        const plu::PoolCache cache;
        work(thread, begin, end);
      },
      [&](std::size_t done) {
        // Progress arrives in jumps, so the quotient is compared instead of testing for an exact
        // multiple. If done goes from 4000 to 4500, the quotient turns from 0 to 1 and a look
        // follows, though 4096 itself was never reported.
        if (done / kRecordsPerLook != looks) {
          looks = done / kRecordsPerLook;
          LookAtEventsAndCancel();
        }
      });
  } catch (const CCancelException&) {
    throw;
  } catch (const std::exception&) {
    throw CCancelException(CCancelException::badData);
  }
}

namespace {

// A pass over a large bucket waits mostly on memory: the records a few
// places on are asked for while this one is worked on, their extras once
// the records themselves are at hand.
constexpr std::size_t kRecordsAhead = 8;
constexpr std::size_t kExtrasAhead = 4;

// Record 8 is asked for while record 0 is worked on, its extras at record 4, and its own turn
// comes at record 8. Both distances are checked against the end of the chunk, so the last places
// ask for nothing beyond it. These are hints only: results do not depend on them.
template <class RecordList>
void PrefetchAhead(const RecordList& records, std::size_t i, std::size_t end)
{
  if (i + kRecordsAhead < end)
    if (const CPLUItem* record = records[i + kRecordsAhead].second) {
      __builtin_prefetch(record);
      // The last byte of the record is asked for as well, since a record may reach past the cache
      // line on which it starts.
      __builtin_prefetch(reinterpret_cast<const char*>(record) + sizeof(CPLUItem) - 1);
    }
  if (i + kExtrasAhead < end)
    if (const CPLUItem* record = records[i + kExtrasAhead].second)
      record->PrefetchExtras();
}

} // namespace

bool CPLU_00001::EveryRecord(const RecordList& records, const std::function<RecordCheck()>& makeCheck)
{
  std::vector<RecordCheck> checks;
  std::atomic<bool> refused{false};
  ShareRecords(
    records.size(),
    [&](std::size_t threads) {
      // All checks exist before a worker runs, so the vector cannot move them while a thread holds
      // a reference to its own.
      for (std::size_t t = 0; t < threads; ++t)
        checks.push_back(makeCheck());
    },
    [&](std::size_t thread, std::size_t begin, std::size_t end) {
      const RecordCheck& check = checks[thread];
      // Relaxed order is enough because the flag only cuts the other threads' work short; no data
      // is handed over through it. A record already being checked is finished, and a chunk begun
      // later ends at its first test.
      for (std::size_t i = begin; i < end && !refused.load(std::memory_order_relaxed); ++i) {
        PrefetchAhead(records, i, end);
        if (records[i].second && !check(records[i].first, *records[i].second))
          refused = true;
      }
    });
  // Null entries count as passed, and an empty list gives true.
  return !refused;
}

// This runs in two halves. Threads change the records' contents and only note which entries must
// go or move; then this thread removes those entries and files the moved records again. Finding
// and erasing entries during the first half would race between threads.
void CPLU_00001::StepRecordsInPlace(PLUBucket& bucket, const RecordList& records,
                                    const std::function<RecordStep()>& makeStep)
{
  // Threads make the records over side by side; the bucket itself changes
  // afterwards, on this thread alone.
  std::vector<RecordStep> steps;
  // What the steps changed, each thread's own: the records that go, or are
  // filed under another number from then on, by their place in records.
  using Change = std::pair<std::size_t, std::optional<ULONGLONG>>;
  std::vector<std::vector<Change>> changed;
  ShareRecords(
    records.size(),
    [&](std::size_t threads) {
      // One list of changes for each thread, sized before the work starts, so threads append
      // without a lock.
      changed.resize(threads);
      for (std::size_t t = 0; t < threads; ++t)
        steps.push_back(makeStep());
    },
    [&](std::size_t thread, std::size_t begin, std::size_t end) {
      const RecordStep& step = steps[thread];
      for (std::size_t i = begin; i < end; ++i) {
        PrefetchAhead(records, i, end);
        const auto& [was, record] = records[i];
        // A null entry answers no number, just like a record that goes, and so is dropped from the
        // bucket too.
        const std::optional<ULONGLONG> number = record ? step(was, *record) : std::nullopt;
        // An empty optional differs from any number, so this one comparison catches both removals
        // and new numbers. A record that keeps its number costs no note and no look-up.
        if (number != was)
          changed[thread].emplace_back(i, number);
      }
    });
  // Records filed under another number from now on, with the number they
  // were filed under: put in their place at the end.
  std::vector<std::pair<ULONGLONG, std::unique_ptr<CPLUItem>>> moved;
  for (const std::vector<Change>& changes : changed)
    for (const auto& [i, number] : changes) {
      // Looked up by the old number, which is still the key: the step may have changed the number
      // inside the record, but not the entry.
      const auto entry = bucket.find(records[i].first);
      if (number)
        moved.emplace_back(entry->first, std::move(entry->second));
      // All old entries are gone before a moved record is placed. If 5 becomes 7 and 7 becomes 5,
      // neither finds the other's old entry in its way.
      bucket.erase(entry);
    }
  if (moved.empty())
    return;
  // As if taken in ascending number, a later record of a number replacing
  // an earlier one: a record still under its own number came before the
  // moved ones of higher numbers and after those of lower ones.
  std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::unordered_set<ULONGLONG> placed;
  for (auto& [was, record] : moved) {
    // Taken from the record, not from the step's answer, so a step that answers a new number must
    // also have set it in the record's values.
    const ULONGLONG number = record->values.PLUNumber;
    const auto held = bucket.find(number);
    if (held == bucket.end())
      bucket.emplace(number, std::move(record));
    else if (placed.count(number) != 0 || number < was)
      held->second = std::move(record);
    placed.insert(number);
  }
}

// The remembered record is compared by the number it had in the file, the bucket by the number it
// is filed under. The two can differ after an upgrade, so a changed record answers to its file
// number only while it is the last one stored.
CPLUItem* CPLU_00001::Find(ULONGLONG pluNumber)
{
  if (m_lastRecord && m_lastNumberInFile == pluNumber)
    return m_lastRecord;
  const auto found = m_bucket.find(pluNumber);
  return found == m_bucket.end() ? nullptr : found->second.get();
}

void CPLU_00001::RemovePLUObjects(PLUBucket& bucket)
{
  for (auto& entry : bucket)
    entry.second.reset();
}

// ---- Reading --------------------------------------------------------------------

bool CPLU_00001::LoadQSeriesBlock(const QSeriesBlock& block)
{
  // Blocks of the JR kinds have no plain reader: they are converted whatever the convert flag
  // says.
  switch (block.kind) {
  case QSeriesBlockKind::PLURecord:
    return block.convert ? ConvertQSeriesPLURecord(block.data, block.length)
                         : LoadQSeriesPLURecord(block.data, block.length);
  case QSeriesBlockKind::PLUText:
    return block.convert ? ConvertQSeriesPLUText(block.data, block.length)
                         : LoadQSeriesPLUText(block.data, block.length);
  case QSeriesBlockKind::JR5573PLURecord:
    return ConvertJR5573PLURecord(block.data, block.length);
  case QSeriesBlockKind::JR5573PLUText:
    return ConvertJR5573PLUText(block.data, block.length);
  case QSeriesBlockKind::JR8845PLURecord:
    return ConvertJR8845PLURecord(block.data, block.length, static_cast<UINT>(block.blockVersion));
  case QSeriesBlockKind::JR8845PLUText:
    return ConvertJR8845PLUText(block.data, block.length);
  default:
    // A block of another kind is passed over and does not count as a failed read.
    return true;
  }
}

bool CPLU_00001::LoadQSeriesPLURecord(const BYTE* data, std::size_t length)
{
  return ReadRecordBlock(data, length, false);
}

bool CPLU_00001::ConvertQSeriesPLURecord(const BYTE* data, std::size_t length)
{
  return ReadRecordBlock(data, length, true);
}

bool CPLU_00001::LoadQSeriesPLUText(const BYTE* data, std::size_t length)
{
  return ReadTextBlock(data, length, false);
}

bool CPLU_00001::ConvertQSeriesPLUText(const BYTE* data, std::size_t length)
{
  return ReadTextBlock(data, length, true);
}

// The block is read into a record of its own, which reaches the bucket only through Store at the
// end; each refusal before that simply drops it. In between, the values go through the steps from
// the layout read to the handler's generation.
bool CPLU_00001::ReadRecordBlock(const BYTE* data, std::size_t length, bool convert)
{
  gensteps::StepContext context = ReadStepContext(convert);
  const int layout = gensteps::LayoutGeneration(plu::PluSteps(), context);
  const reclayout::Layout& table = plu::PluRecordLayout();
  // A record block is its layout exactly: shorter is cut off, longer holds
  // fields no generation has.
  if (!data || length != plu::RecordBlockSize(layout))
    return false;
  std::unique_ptr<CPLUItem> record = NewRecord();
  if (!reclayout::ReadBlock(table, data, length, record->values, layout))
    return false;
  // Kept before the steps, which may give the record another number.
  const ULONGLONG numberInFile = record->values.PLUNumber;
  // Fields that the older layout lacks get their initial values before the steps run, so a step
  // can read them or set something else.
  if (convert)
    reclayout::SetAddedFieldsInitial(table, record->values, layout, context.to);
  // The steps are passed only the values; through the subject they also reach the record those
  // values belong to.
  context.subject = record.get();
  gensteps::ApplySteps(plu::PluSteps(), context, record->values);
  // A record read in its own layout holds nothing else already.
  if (convert)
    reclayout::KeepHeldValues(table, record->values, context.to);
  Store(std::move(record));
  // Must follow Store, which remembers the new number. If the steps turn 5 into 1005, the record
  // is filed under 1005, yet the text blocks after it still say 5 and find it through this member.
  m_lastNumberInFile = numberInFile;
  return true;
}

bool CPLU_00001::ReadTextBlock(const BYTE* data, std::size_t length, bool convert)
{
  const int readGeneration = GetReadGeneration(convert);
  plu::TextBlock block;
  if (!plu::ReadTextBlock(data, length, readGeneration, block))
    return false;
  CPLUItem* record = Find(block.pluNumber);
  // Texts of a number without a record are lost, as on the scale.
  if (!record)
    return true;
  // A handler without an owner has no limits to pass on, hence the null.
  plu::TakeTextBlock(block, readGeneration, GetOwner() ? &GetOwner()->Limits() : nullptr, *record);
  return true;
}

bool CPLU_00001::ConvertJR5573PLUText(const BYTE* data, std::size_t length)
{
  // In these older files texts come before their record, so they collect here until
  // ConvertJR5573PLURecord uses them.
  plu::AppendJR5573Text(data, length, m_pendingText);
  return true;
}

bool CPLU_00001::ConvertJR8845PLUText(const BYTE* data, std::size_t length)
{
  plu::AppendJR8845Text(data, length, m_pendingText);
  return true;
}

bool CPLU_00001::ConvertJR5573PLURecord(const BYTE* data, std::size_t length)
{
  std::unique_ptr<CPLUItem> record = NewRecord();
  const bool read = plu::ImportJR5573Record(data, length, m_pendingText, *record);
  // The record takes the texts before it, whether or not it is kept.
  m_pendingText.clear();
  if (!read)
    return false;
  Store(std::move(record));
  return true;
}

bool CPLU_00001::ConvertJR8845PLURecord(const BYTE* data, std::size_t length, UINT blockVersion)
{
  std::unique_ptr<CPLUItem> record = NewRecord();
  const bool read = plu::ImportJR8845Record(data, length, blockVersion, m_pendingText, *record);
  // Emptied before the result is looked at, so the texts of a refused record do not run on into
  // the next one.
  m_pendingText.clear();
  if (!read)
    return false;
  // Generation 00001 keeps no record of number 0.
  if (GetDataGeneration() <= gen::k00001Last && record->values.PLUNumber == 0)
    return true;
  Store(std::move(record));
  return true;
}

// ---- Writing ----------------------------------------------------------------------

int CPLU_00001::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  SetDowngrade(downgrade);
  // Counts and the failure text belong to one save; without the reset, an earlier failure would
  // make this save return 0.
  ResetSaveReport();
  const int saved = StoreFMTData(path, progress, downgrade);
  // Looked at before saved, so a record that could not be written gives 0 and its own message
  // whatever StoreFMTData returned. Dropped records are reported only when the file was written.
  if (!m_failure.empty()) {
    TzMessageBox(SaveReport(), TZ_MB_OK | TZ_MB_ICONSTOP);
    return 0;
  }
  if (saved && m_droppedOnSave > 0)
    TzMessageBox(SaveReport(), TZ_MB_OK | TZ_MB_ICONWARNING);
  return saved;
}

void CPLU_00001::ResetSaveReport()
{
  m_droppedOnSave = 0;
  m_failedRecord = 0;
  m_failure.clear();
}

std::string CPLU_00001::SaveReport() const
{
  // A failure outranks dropped records: nothing was saved then, so the count of those left out
  // would mislead. With neither, the report is empty.
  if (!m_failure.empty())
    return "PLU " + std::to_string(m_failedRecord) + " could not be written: " + m_failure + ". Nothing was saved.";
  if (m_droppedOnSave > 0)
    return std::to_string(m_droppedOnSave) +
           " PLU records were left out: the older data generation cannot hold their numbers.";
  return {};
}

void CPLU_00001::SendDataBlock()
{
  DownLoadPLUs();
}

void CPLU_00001::DownLoadPLUs()
{
  gensteps::StepContext context = WriteStepContext();
  const int writeGeneration = context.to;
  const int layout = gensteps::LayoutGeneration(plu::PluSteps(), context);
  // The same data gives the same bytes: records in ascending PLU number.
  const std::vector<ULONGLONG> numbers = SortedPLUNumbers(m_bucket);

  for (const ULONGLONG number : numbers) {
    const CPLUItem& held = *m_bucket.at(number);
    // Only a step down across this boundary can drop a record. One that already belongs to
    // generation 00001 is written without the test.
    if (writeGeneration <= gen::k00001Last && held.Generation() > gen::k00001Last &&
        !plu::FitsGeneration00001(held.values)) {
      ++m_droppedOnSave;
      continue;
    }
    // The steps change a copy: the bucket stays as it was.
    CPLUItem written = held;
    // Set anew for each record, because the copy it points to lives for one turn of the loop.
    context.subject = &written;
    gensteps::ApplySteps(plu::PluSteps(), context, written.values);
    WriteRecord(written, writeGeneration, layout);
  }
}

void CPLU_00001::WriteRecord(const CPLUItem& record, int writeGeneration, int layoutGeneration)
{
  // The framing would refuse the block and end the file there, and a number
  // of 20 digits would not fit its field: the save stops instead and says
  // which record it could not write.
  const char* fault = nullptr;
  // Both checks come before OpenBlock, so no block is left half written. If several faults apply,
  // the last one found is reported, and the number outranks the texts.
  for (std::size_t i = 0; i < record.TextCount(); ++i)
    if (HoldsFramingByte(record.Text(i)))
      fault = "one of its texts holds a control character that a data file cannot carry";
  if (record.values.PLUNumber > kLargestNineteenDigits)
    fault = "its department does not fit the number field of a data file";
  if (fault) {
    // Number and reason are kept in members before the throw, because OpenFileToSaveTo builds its
    // message from them and not from the exception.
    m_failedRecord = record.values.PLUNumber;
    m_failure = fault;
    throw std::runtime_error(fault);
  }
  // The record block goes first and its texts after it: ReadTextBlock finds the record by its
  // number and passes over texts whose record has not been read yet.
  OpenBlock(plu::kRecordBlock);
  reclayout::WriteBlock(*this, plu::PluRecordLayout(), record.values, layoutGeneration);
  plu::WriteTextBlocks(*this, record, writeGeneration);
}

// ---- Editor ---------------------------------------------------------------------

std::unique_ptr<CPLUItem> CPLU_00001::CopyToEditor(const CPLUItem& record) const
{
  auto editor = std::make_unique<CPLUItem>(plu::kEditorGeneration, CPLUItem::TakesExtras{});
  MoveToGeneration(record, *editor, gensteps::Phase::Read);
  return editor;
}

std::unique_ptr<CPLUItem> CPLU_00001::CopyFromEditor(const CPLUItem& editorRecord) const
{
  auto record = std::make_unique<CPLUItem>(GetDataGeneration(), CPLUItem::TakesExtras{});
  MoveToGeneration(editorRecord, *record, gensteps::Phase::Write);
  return record;
}

void CPLU_00001::MoveToGeneration(const CPLUItem& from, CPLUItem& to, gensteps::Phase phase) const
{
  to.AssignContent(from);
  StepToGeneration(from.Generation(), to, phase);
}

void CPLU_00001::TakeToGeneration(CPLUItem& from, CPLUItem& to, gensteps::Phase phase) const
{
  to.values = from.values;
  to.TakeExtras(from);
  // The generation is still read from the source record: taking its content does not change which
  // generation it belongs to, and the steps start from there.
  StepToGeneration(from.Generation(), to, phase);
}

void CPLU_00001::StepToGeneration(int fromGeneration, CPLUItem& to, gensteps::Phase phase) const
{
  gensteps::StepContext context;
  context.phase = phase;
  context.from = fromGeneration;
  context.to = to.Generation();
  context.limits = GetOwner() ? &GetOwner()->Limits() : nullptr;
  context.subject = &to;
  // The steps run before anything is cut down, so they can still use values, texts and nutrition
  // that the target generation does not keep.
  gensteps::ApplySteps(plu::PluEditorSteps(), context, to.values);
  reclayout::KeepHeldValues(plu::PluRecordLayout(), to.values, to.Generation());
  // Nutrition a generation has no place for does not travel.
  const plu::TextForm& form = plu::TextFormOf(to.Generation());
  // Fits the number of texts to what the target generation's text form has.
  to.SetTextCount(form.texts);
  // Nutrition survives only if both generations have a place for it; if either has none, the
  // record starts with blank details.
  if (form.nutrition == plu::NutritionForm::None ||
      plu::TextFormOf(fromGeneration).nutrition == plu::NutritionForm::None)
    to.SetNutri(NUTRI_DETAILS{});
  // Any form but the flexible one gets a panel of initial values, so no content from another
  // generation stays behind in it.
  if (form.nutrition != plu::NutritionForm::Flexible) {
    FLEX_NUTRI_DETAILS initial{};
    plu::SetPanelInitialValues(initial);
    to.SetPanel(initial);
  }
}

void CPLU_00001::FillPLUEditBucket(PLUBucket& editorBucket)
{
  // The editor gets copies and the handler keeps its own records. A record the editor's bucket
  // already holds under the same number is replaced.
  for (const auto& [number, record] : m_bucket) {
    if (number != 0 && record)
      editorBucket[number] = CopyToEditor(*record);
    ProcessMessage();
    UpdateProgressBar();
  }
}

void CPLU_00001::MovePLUEditBucket(PLUBucket& editorBucket)
{
  // Cleared first, as the records are about to be destroyed or given away and Find must not answer
  // with one of them.
  m_lastRecord = nullptr;
  if (editorBucket.empty()) {
    // Each record becomes the editor's where it stands, and the editor
    // takes the bucket whole.
    for (auto entry = m_bucket.begin(); entry != m_bucket.end();) {
      if (entry->first != 0 && entry->second) {
        // Built beside the old record, because TakeToGeneration reads the old one's values and
        // generation while it fills the new one. The result is then moved into the same object, so
        // no new one has to be allocated for the bucket.
        CPLUItem editor(plu::kEditorGeneration, CPLUItem::TakesExtras{});
        TakeToGeneration(*entry->second, editor, gensteps::Phase::Read);
        *entry->second = std::move(editor);
        ++entry;
      } else {
        // Erasing returns the next entry, so the loop steps on by itself only in the other branch.
        // Number 0 and empty entries go here, since the whole bucket is handed over afterwards.
        entry = m_bucket.erase(entry);
      }
      ProcessMessage();
      UpdateProgressBar();
    }
    editorBucket = std::move(m_bucket);
    // A container that was moved from is left in an unspecified state; assigning a new one makes
    // the handler's bucket surely empty and usable.
    m_bucket = PLUBucket();
    return;
  }
  editorBucket.reserve(editorBucket.size() + m_bucket.size());
  // Each entry is erased before the next is converted, so at most one record stands in both forms
  // at a time.
  for (auto entry = m_bucket.begin(); entry != m_bucket.end(); entry = m_bucket.erase(entry)) {
    if (entry->first != 0 && entry->second) {
      auto editor = std::make_unique<CPLUItem>(plu::kEditorGeneration, CPLUItem::TakesExtras{});
      TakeToGeneration(*entry->second, *editor, gensteps::Phase::Read);
      editorBucket[entry->first] = std::move(editor);
    }
    ProcessMessage();
    UpdateProgressBar();
  }
}

void CPLU_00001::FillPLUBucket(const PLUBucket& editorBucket)
{
  // Records are added to what the bucket holds, replacing those of the same number; nothing is
  // cleared first. Unlike the way to the editor, number 0 is not skipped here.
  for (const auto& [number, editorRecord] : editorBucket) {
    if (editorRecord)
      m_bucket[number] = CopyFromEditor(*editorRecord);
    ProcessMessage();
    UpdateProgressBar();
  }
  // An assignment above may have destroyed the remembered record, so it is forgotten.
  m_lastRecord = nullptr;
}

int CPLU_00001::ClearPLUStore(CHComms*)
{
  // There is no store to clear in the block generations, so the caller is told the host is
  // missing.
  return kHostMissing;
}

void CPLU_00001::SavePLUDataToFile(CFCRecordset&, BYTE) {}

// The classes made here add only their generation number; reading, writing and editor moves are
// inherited from CPLU_00001, which picks layouts and steps by number.
#define TZ_IMPLEMENT_PLU_CLASS(class_name, base_class_name, generation)                                \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

// Each line must name the same base as its declaration in the header, and a new generation needs a
// line in both places.
TZ_IMPLEMENT_PLU_CLASS(CPLU_00002, CPLU_00001, gen::k00002)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00003, CPLU_00002, gen::k00003)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00004, CPLU_00003, gen::k00004)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00005, CPLU_00004, gen::k00005)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00006, CPLU_00005, gen::k00006)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00300, CPLU_00006, gen::k00300)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00310, CPLU_00300, gen::k00310)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00320, CPLU_00310, gen::k00320)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00330, CPLU_00320, gen::k00330)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00340, CPLU_00330, gen::k00340)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00350, CPLU_00340, gen::k00350)
TZ_IMPLEMENT_PLU_CLASS(CPLU_00400, CPLU_00350, gen::k00400)
