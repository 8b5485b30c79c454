// A conversion pass between block generations without its file: the records
// of the handler of the pass before become this handler's records as that
// handler's save and this handler's read would make them. The save's part is
// DownLoadPLUs (records left out going down to 00001, the write steps on a
// copy, the layout written); the bytes between them are the layout codec's
// (widths and bit fields cut, text pieces ending at a NUL); the read's part is
// ReadRecordBlock and the '0' blocks' TakeTextBlock, called as a read calls
// them. Whatever only the bytes can tell (a byte the framing refuses, a
// record the save would stop at) sends the pass back to its file.
#include "convert/plu/PluFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/BlockProjection.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluTextBlocks.h"
#include "platform/prompt/UserPrompt.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr ULONGLONG kLargestWrittenNumber = 9999999999999999999ULL;
// Records between two looks at the progress bar and a cancel.
constexpr std::size_t kRecordsPerYield = 4096;

bool IsBlockGeneration(int generation)
{
  return generation >= gen::k00001 && generation <= gen::k00400;
}

// A record whose save stops the file (a text the framing cannot carry, a
// number beyond its field): the save itself says so.
bool SaveWouldStop(const CPLUItem& record)
{
  if (record.values.PLUNumber > kLargestWrittenNumber)
    return true;
  for (std::size_t i = 0; i < record.TextCount(); ++i)
    for (const char c : record.Text(i))
      if (c == '\x01' || c == '\x02' || c == '\x03' || c == '\x17')
        return true;
  return false;
}

bool AnyStepRuns(const gensteps::StepContext& context)
{
  for (const auto& step : plu::PluSteps())
    if (step.Matches(context) && step.when.Hold(context) && (step.apply || step.clamp.Present()))
      return true;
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

// The '0' blocks of written (generation `written`) as the read takes them
// into record: the nutrition block, the pieces of each text and the end.
// block: a block to fill, kept from record to record.
bool TakeTextsOf(const CPLUItem& written, int generation, const Forms& forms, const EDIT_LIMITS* limits,
                 plu::TextBlock& block, CPLUItem& record)
{
  const plu::TextForm& form = plu::TextFormOf(generation);
  block.pluNumber = written.values.PLUNumber;
  const auto pieces = [&](std::size_t index, std::string_view text) {
    block.kind = plu::TextBlock::Kind::Text;
    block.text = static_cast<int>(index);
    for (std::size_t at = 0; at < text.size(); at += plu::kTextPiece) {
      // Each piece is written as a C string.
      std::string_view piece = text.substr(at, plu::kTextPiece);
      piece = piece.substr(0, piece.find('\0'));
      block.piece.assign(piece);
      plu::TakeTextBlock(block, generation, limits, record);
    }
  };
  if (!form.indexed) {
    pieces(0, written.Text(0));
    return true;
  }
  if (form.nutrition == plu::NutritionForm::Fixed && written.values.NutriPresent != 0) {
    block.kind = plu::TextBlock::Kind::FixedNutrition;
    block.nutri = NUTRI_DETAILS{};
    if (!forms.nutri.Project(written.Nutri(), block.nutri))
      return false;
    plu::TakeTextBlock(block, generation, limits, record);
  } else if (form.nutrition == plu::NutritionForm::Flexible && written.values.NutriPanel != 0) {
    block.kind = plu::TextBlock::Kind::PanelNutrition;
    plu::SetPanelInitialValues(block.panel);
    if (!forms.panel.Project(written.Panel(), block.panel))
      return false;
    plu::TakeTextBlock(block, generation, limits, record);
  }
  for (std::size_t i = 0; i < form.texts; ++i)
    pieces(i, written.Text(i));
  block.kind = plu::TextBlock::Kind::EndOfRecord;
  plu::TakeTextBlock(block, generation, limits, record);
  return true;
}

} // namespace

bool CPLU_00001::CanStepInMemory(BYTE letter, int written) const
{
  return letter == plu::kFileTypeLetter && IsBlockGeneration(written) && IsBlockGeneration(GetDataGeneration());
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

  gensteps::StepContext out = source->WriteStepContext();
  gensteps::StepContext in = ReadStepContext(convert);
  const int layout = gensteps::LayoutGeneration(plu::PluSteps(), out);
  if (gensteps::LayoutGeneration(plu::PluSteps(), in) != layout)
    return false;
  const reclayout::Layout& table = plu::PluRecordLayout();
  const EDIT_LIMITS* limits = GetOwner() ? &GetOwner()->Limits() : nullptr;
  const bool writeSteps = AnyStepRuns(out);
  const bool readSteps = AnyStepRuns(in);
  const Forms forms(layout);
  const reclayout::GenerationMove move(table, layout, in.to);
  plu::TextBlock block;
  if (!forms.record.Usable())
    return false;
  // The save's order: ascending numbers.
  std::vector<std::pair<ULONGLONG, const CPLUItem*>> order;
  order.reserve(source->m_bucket.size());
  for (const auto& [number, record] : source->m_bucket)
    if (record)
      order.emplace_back(number, record.get());
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // Built aside: the source stays whole until every record has been taken.
  PLUBucket taken;
  taken.reserve(source->m_bucket.size());
  CPLUItem* last = nullptr;
  ULONGLONG lastNumberInFile = 0;
  int dropped = 0;
  std::size_t done = 0;
  for (const auto& entry : order) {
    if (++done % kRecordsPerYield == 0) {
      ProcessMessage();
      UpdateProgressBar();
    }
    const CPLUItem& held = *entry.second;
    if (written <= gen::k00001Last && held.Generation() > gen::k00001Last && !plu::FitsGeneration00001(held.values)) {
      ++dropped;
      continue;
    }
    std::optional<CPLUItem> copy;
    if (writeSteps) {
      copy.emplace(held);
      out.subject = &*copy;
      gensteps::ApplySteps(plu::PluSteps(), out, copy->values);
    }
    const CPLUItem& image = copy ? *copy : held;
    if (SaveWouldStop(image))
      return false;

    std::unique_ptr<CPLUItem> record = NewRecord();
    if (!forms.record.Project(image.values, record->values))
      return false;
    const ULONGLONG numberInFile = record->values.PLUNumber;
    if (convert)
      move.SetAddedFieldsInitial(record->values);
    if (readSteps) {
      in.subject = record.get();
      gensteps::ApplySteps(plu::PluSteps(), in, record->values);
    }
    if (convert)
      move.KeepHeldValues(record->values);
    if (!TakeTextsOf(image, written, forms, limits, block, *record))
      return false;
    last = record.get();
    lastNumberInFile = numberInFile;
    // The last record of a number wins, as when read.
    taken[record->values.PLUNumber] = std::move(record);
  }

  m_bucket = std::move(taken);
  m_lastRecord = last;
  m_lastNumberInFile = lastNumberInFile;
  source->ResetSaveReport();
  source->m_droppedOnSave = dropped;
  if (dropped > 0)
    TzMessageBox(source->SaveReport(), TZ_MB_OK | TZ_MB_ICONWARNING);
  return true;
}
