// A conversion pass between block generations without its file: the records
// of the handler of the pass before become this handler's records as that
// handler's save and this handler's read would make them. The save's part is
// DownLoadPLUs (records left out going down to 00001, the write steps on a
// copy, the layout written); the bytes between them are the layout codec's
// (widths and bit fields cut, text pieces ending at a NUL); the read's part is
// ReadRecordBlock's and the '0' blocks' TakeTextBlock (the texts' pieces
// appended and cut as it does, but packed once per record). Whatever only the
// bytes can tell (a byte the framing refuses, a record the save would stop
// at) sends the pass back to its file, and is looked at before any record
// moves.
#include "convert/plu/PluFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/BlockProjection.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluTextBlocks.h"
#include "core/datafile/CancelException.h"
#include "platform/prompt/UserPrompt.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr ULONGLONG kLargestWrittenNumber = 9999999999999999999ULL;

bool IsBlockGeneration(int generation)
{
  return generation >= gen::k00001 && generation <= gen::k00400;
}

// A record whose save stops the file (a text the framing cannot carry, a
// number beyond its field): the save itself says so.
bool SaveWouldStop(const CPLUItem& record, std::vector<std::string_view>& views)
{
  if (record.values.PLUNumber > kLargestWrittenNumber)
    return true;
  record.ViewTexts(views);
  for (const std::string_view text : views)
    for (const char c : text) {
      // Texts are mostly above the framing's bytes: one comparison each.
      const auto b = static_cast<unsigned char>(c);
      if (b <= 0x17 && (b == 0x01 || b == 0x02 || b == 0x03 || b == 0x17))
        return true;
    }
  return false;
}

// The forms of one generation's blocks, flattened once for a whole bucket.
struct Forms {
  explicit Forms(int generation)
    : record(plu::PluRecordLayout(), generation, true), nutri(plu::NutriLayout(), generation, false),
      panel(plu::FlexNutriLayout(), generation, false)
  {
  }
  reclayout::BlockProjection record;
  reclayout::BlockProjection nutri;
  reclayout::BlockProjection panel;
};

// The nutrition '0' block the save writes for written (generation
// `generation`) as the read takes it back into block; kind Other when there
// is none. False when the framing would refuse one of its bytes.
bool ProjectNutrition(const CPLUItem& written, int generation, const Forms& forms, plu::TextBlock& block)
{
  const plu::TextForm& form = plu::TextFormOf(generation);
  block.kind = plu::TextBlock::Kind::Other;
  block.pluNumber = written.values.PLUNumber;
  if (!form.indexed)
    return true;
  if (form.nutrition == plu::NutritionForm::Fixed && written.values.NutriPresent != 0) {
    block.kind = plu::TextBlock::Kind::FixedNutrition;
    block.nutri = NUTRI_DETAILS{};
    return forms.nutri.Project(written.Nutri(), block.nutri);
  }
  if (form.nutrition == plu::NutritionForm::Flexible && written.values.NutriPanel != 0) {
    block.kind = plu::TextBlock::Kind::PanelNutrition;
    plu::SetPanelInitialValues(block.panel);
    return forms.panel.Project(written.Panel(), block.panel);
  }
  return true;
}

// Kept from record to record, so that building one allocates nothing more.
struct TextScratch {
  std::vector<std::string_view> written;
  std::vector<std::string_view> views;
  std::vector<std::string> texts;
};

// The texts of written (generation `generation`) as the read of its '0'
// blocks leaves them in record: each text's pieces appended (each piece a C
// string), the end of the record cutting them to their limits; packed once.
// When that gives written's texts unchanged and neither holds nutrition,
// record takes written's packed part as it is (written loses it).
void TakeTextsOf(CPLUItem& written, int generation, const EDIT_LIMITS* limits, TextScratch& scratch,
                 CPLUItem& record)
{
  const plu::TextForm& form = plu::TextFormOf(generation);
  const bool ownIndexed = plu::TextFormOf(record.Generation()).indexed;
  // A read step may have given the record texts already.
  record.ViewTexts(scratch.views);
  const std::size_t count = scratch.views.size();
  if (scratch.texts.size() < count)
    scratch.texts.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    scratch.texts[i].assign(scratch.views[i]);

  written.ViewTexts(scratch.written);
  const std::size_t writtenTexts = form.indexed ? form.texts : 1;
  for (std::size_t i = 0; i < writtenTexts; ++i) {
    // The only text of 00001 is the long text of the generations after it.
    const std::size_t index = !form.indexed && ownIndexed ? 1 : i;
    if (index >= count || i >= scratch.written.size())
      continue;
    const std::string_view text = scratch.written[i];
    for (std::size_t at = 0; at < text.size(); at += plu::kTextPiece) {
      const std::string_view piece = text.substr(at, plu::kTextPiece);
      scratch.texts[index].append(piece.substr(0, piece.find('\0')));
    }
  }
  if (form.indexed)
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t limit = plu::TextLimit(i, record.Generation(), limits);
      if (scratch.texts[i].size() > limit)
        scratch.texts[i].resize(limit);
    }

  scratch.views.assign(scratch.texts.begin(), scratch.texts.begin() + static_cast<std::ptrdiff_t>(count));
  if (!record.HoldsNutri() && !record.HoldsPanel() && !written.HoldsNutri() && !written.HoldsPanel() &&
      scratch.views == scratch.written)
    record.TakeExtras(written);
  else
    record.SetTextViews(scratch.views);
}

} // namespace

bool CPLU_00001::CanStepInMemory(BYTE letter, int written) const
{
  // P4000 reads the block file of 00400 and writes it saving down.
  return letter == plu::kFileTypeLetter && IsBlockGeneration(written) && GetDataGeneration() <= gen::kP4000;
}

bool CPLU_00001::StepInMemory(CHostbase& before, bool convert)
{
  auto* source = dynamic_cast<CPLU_00001*>(&before);
  if (!source || source == this || !m_bucket.empty())
    return false;
  const int written = source->GetWriteGeneration();
  if (!CanStepInMemory(plu::kFileTypeLetter, written) || !source->CanStepInMemory(plu::kFileTypeLetter, written) ||
      GetReadGeneration(convert) != written)
    return false;

  const gensteps::StepContext out = source->WriteStepContext();
  const gensteps::StepContext in = ReadStepContext(convert);
  const int layout = gensteps::LayoutGeneration(plu::PluSteps(), out);
  if (gensteps::LayoutGeneration(plu::PluSteps(), in) != layout)
    return false;
  const reclayout::Layout& table = plu::PluRecordLayout();
  const EDIT_LIMITS* limits = GetOwner() ? &GetOwner()->Limits() : nullptr;
  const gensteps::RunningSteps<PLU_VALUES> outSteps(plu::PluSteps(), out);
  const gensteps::RunningSteps<PLU_VALUES> inSteps(plu::PluSteps(), in);
  const bool writeSteps = !outSteps.empty();
  const bool readSteps = !inSteps.empty();
  const Forms forms(layout);
  const reclayout::GenerationMove move(table, layout, in.to);
  // A numeric block (the record's) projects whatever its values once it is
  // usable: only the nutrition blocks can meet a byte the framing refuses.
  if (!forms.record.Usable())
    return false;
  PLUBucket& from = source->m_bucket;

  const auto droppedOnSave = [&](const CPLUItem& held) {
    return written <= gen::k00001Last && held.Generation() > gen::k00001Last && !plu::FitsGeneration00001(held.values);
  };
  // What one thread keeps of its own: the steps' contexts, the copy the
  // write steps change, the texts' and the nutrition block's memory, and
  // what it has seen of the records it stepped.
  struct Blocks {
    gensteps::StepContext out;
    gensteps::StepContext in;
    std::optional<CPLUItem> copy;
    TextScratch scratch;
    plu::TextBlock block;
    // The record of the highest number this thread read, and its number in
    // the file.
    CPLUItem* last = nullptr;
    ULONGLONG lastNumber = 0;
    ULONGLONG lastNumberInFile = 0;
    int dropped = 0;
  };
  std::deque<Blocks> threads;
  const auto newBlocks = [&]() -> Blocks& {
    return threads.emplace_back(Blocks{out, in, {}, {}, {}, nullptr, 0, 0, 0});
  };
  // What the save writes of held: held itself, or the write steps run on
  // it (on a copy while the source must stay whole, on held itself once it
  // gives way to the record read back).
  const auto imageOf = [&](Blocks& blocks, CPLUItem& held, bool givenUp = false) -> CPLUItem& {
    if (!writeSteps)
      return held;
    CPLUItem& image = givenUp ? held : blocks.copy.emplace(held);
    blocks.out.subject = &image;
    outSteps.Apply(blocks.out, image.values);
    return image;
  };
  // Everything that can send the pass back to its file is looked at first,
  // while the source is whole; then each record becomes the one read back
  // where it stands, so the step holds one bucket.
  const RecordList& records = ListRecords(from);
  const bool saved = EveryRecord(records, [&]() -> RecordCheck {
    Blocks* blocks = &newBlocks();
    return [&, blocks](ULONGLONG, CPLUItem& held) {
      if (droppedOnSave(held))
        return true;
      const CPLUItem& image = imageOf(*blocks, held);
      return !SaveWouldStop(image, blocks->scratch.views) && ProjectNutrition(image, written, forms, blocks->block);
    };
  });
  if (!saved)
    return false;

  const int generation = GetDataGeneration();
  // The read of one record of the file; the save writes ascending numbers:
  // the last record read is the one of the highest number, and a number
  // read back twice keeps the later one. Where a failure leaves the source
  // spent, the pass fails rather than write what is left.
  const auto readBack = [&](Blocks& blocks, ULONGLONG number, CPLUItem& held) -> std::optional<ULONGLONG> {
    if (droppedOnSave(held)) {
      ++blocks.dropped;
      return std::nullopt;
    }
    CPLUItem& image = imageOf(blocks, held, true);
    CPLUItem record(generation);
    if (!forms.record.Project(image.values, record.values) || !ProjectNutrition(image, written, forms, blocks.block))
      throw CCancelException(CCancelException::badData);
    const ULONGLONG numberInFile = record.values.PLUNumber;
    if (convert)
      move.SetAddedFieldsInitial(record.values);
    if (readSteps) {
      blocks.in.subject = &record;
      inSteps.Apply(blocks.in, record.values);
    }
    if (convert)
      move.KeepHeldValues(record.values);
    if (blocks.block.kind != plu::TextBlock::Kind::Other)
      plu::TakeTextBlock(blocks.block, written, limits, record);
    TakeTextsOf(image, written, limits, blocks.scratch, record);
    held = std::move(record);
    if (!blocks.last || number > blocks.lastNumber) {
      blocks.last = &held;
      blocks.lastNumber = number;
      blocks.lastNumberInFile = numberInFile;
    }
    return held.values.PLUNumber;
  };
  StepRecordsInPlace(from, records, [&]() -> RecordStep {
    Blocks* blocks = &newBlocks();
    return [&readBack, blocks](ULONGLONG number, CPLUItem& held) { return readBack(*blocks, number, held); };
  });
  CPLUItem* last = nullptr;
  ULONGLONG lastNumber = 0;
  ULONGLONG lastNumberInFile = 0;
  int dropped = 0;
  for (const Blocks& blocks : threads) {
    dropped += blocks.dropped;
    if (blocks.last && (!last || blocks.lastNumber > lastNumber)) {
      last = blocks.last;
      lastNumber = blocks.lastNumber;
      lastNumberInFile = blocks.lastNumberInFile;
    }
  }

  source->m_lastRecord = nullptr;
  m_bucket = std::move(from);
  from = PLUBucket();
  m_lastRecord = last;
  m_lastNumberInFile = lastNumberInFile;
  source->ResetSaveReport();
  source->m_droppedOnSave = dropped;
  if (dropped > 0)
    TzMessageBox(source->SaveReport(), TZ_MB_OK | TZ_MB_ICONWARNING);
  return true;
}
