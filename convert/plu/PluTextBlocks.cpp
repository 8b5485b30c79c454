/*
 * Parses one stored block into a TextBlock, adds it to a record, and writes a record back out as
 * blocks. ReadTextBlock only parses; TakeTextBlock changes the record and appends pieces as they
 * come, so blocks must be taken in file order. The end block comes last because it cuts the joined
 * texts to their limits. WriteTextBlocks keeps that order: nutrition, texts, end. TextFormOf
 * decides which of these a generation has.
 */
#include "convert/plu/PluTextBlocks.h"

#include "convert/framework/EditLimits.h"
#include "convert/layout/BlockCodec.h"
#include "convert/plu/PluLayouts.h"
#include "core/datafile/DCUFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace plu {

namespace {

constexpr std::size_t kShortTextLength = 16;
constexpr std::size_t kLongTextLength = 1500;

// The terminating zero must lie inside the block, or the text would run past the data. Bytes after
// the zero are ignored, and an empty text is accepted.
bool ReadPiece(const BYTE* data, std::size_t length, std::string& piece)
{
  const void* nul = std::memchr(data, 0, length);
  if (!nul)
    return false;
  const auto n = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - data);
  if (n > kTextPiece)
    return false;
  piece.assign(reinterpret_cast<const char*>(data), n);
  return true;
}

WORD TextLimitOf(const EDIT_LIMITS& limits, std::size_t index)
{
  const WORD lengths[] = {limits.pluTextLength1, limits.pluTextLength2, limits.pluTextLength3, limits.pluTextLength4,
                          limits.pluTextLength5, limits.pluTextLength6, limits.pluTextLength7, limits.pluTextLength8};
  return index < std::size(lengths) ? lengths[index] : 0;
}

// Pieces of one text get the same head, so only their order joins them again. An empty text writes
// no block at all.
void WritePieces(CDCUFile& out, ULONGLONG pluNumber, int index, std::string_view text, int generation)
{
  const PLU_TEXT_HEAD head{pluNumber, static_cast<BYTE>(index)};
  for (std::size_t at = 0; at < text.size(); at += kTextPiece) {
    out.OpenBlock(kTextBlock);
    reclayout::WriteBlock(out, TextHeadLayout(), head, generation);
    out.SendString(std::string(text.substr(at, kTextPiece)).c_str());
  }
}

} // namespace

bool ReadTextBlock(const BYTE* data, std::size_t length, int generation, TextBlock& block)
{
  reclayout::BlockCursor cursor(data, length);
  PLU_TEXT_HEAD head{};
  if (!cursor.Read(TextHeadLayout(), head, generation))
    return false;
  // Clears what an earlier block left, so a caller can pass the same object again.
  block = TextBlock{};
  block.pluNumber = head.PLUNumber;
  const TextForm& form = TextFormOf(generation);
  const BYTE* rest = data + cursor.Offset();
  const std::size_t left = cursor.Left();
  if (!form.indexed) {
    block.kind = TextBlock::Kind::Text;
    return ReadPiece(rest, left, block.piece);
  }
  if (head.Index == kEndOfRecordIndex) {
    block.kind = TextBlock::Kind::EndOfRecord;
    return true;
  }
  if (head.Index == kNutritionIndex) {
    if (form.nutrition == NutritionForm::Fixed) {
      block.kind = TextBlock::Kind::FixedNutrition;
      return cursor.Read(NutriLayout(), block.nutri, generation);
    }
    block.kind = TextBlock::Kind::PanelNutrition;
    // Set before the read, so whatever the read does not fill keeps its initial value.
    SetPanelInitialValues(block.panel);
    return cursor.Read(FlexNutriLayout(), block.panel, generation);
  }
  if (head.Index <= form.texts) {
    block.kind = TextBlock::Kind::Text;
    block.text = head.Index - 1;
    return ReadPiece(rest, left, block.piece);
  }
  // Indexes no generation writes are passed over.
  return true;
}

void TakeTextBlock(const TextBlock& block, int generation, const EDIT_LIMITS* limits, CPLUItem& record)
{
  const TextForm& own = TextFormOf(record.Generation());
  switch (block.kind) {
  case TextBlock::Kind::Text: {
    // The only text of 00001 is the long text of the generations after it.
    const std::size_t index = !TextFormOf(generation).indexed && own.indexed ? 1 : block.text;
    // Pieces for a text the record does not have are dropped. A stored index of 0 ends here too:
    // it was read as -1, which becomes the largest size_t.
    if (index < record.TextCount())
      record.AppendText(index, block.piece);
    break;
  }
  case TextBlock::Kind::FixedNutrition:
    record.SetNutri(block.nutri);
    if (own.nutrition == NutritionForm::Flexible) {
      FLEX_NUTRI_DETAILS panel = record.Panel();
      PanelFromFixedNutrition(block.nutri, panel);
      record.SetPanel(panel);
    }
    break;
  case TextBlock::Kind::PanelNutrition:
    record.SetPanel(block.panel);
    break;
  case TextBlock::Kind::EndOfRecord:
    for (std::size_t i = 0; i < record.TextCount(); ++i) {
      // Cutting waits until here because a text may arrive in several pieces. The limit is that of
      // the record's generation, not the block's.
      const std::size_t limit = TextLimit(i, record.Generation(), limits);
      if (record.Text(i).size() > limit)
        record.SetText(i, record.Text(i).substr(0, limit));
    }
    break;
  case TextBlock::Kind::Other:
    break;
  }
}

void WriteTextBlocks(CDCUFile& out, const CPLUItem& record, int generation)
{
  const TextForm& form = TextFormOf(generation);
  const ULONGLONG number = record.values.PLUNumber;
  // WriteAs00001 moves the long text to index 0, so text 0 is the one to write. No end block
  // follows in this form.
  if (!form.indexed) {
    WritePieces(out, number, 0, record.Text(0), generation);
    return;
  }
  const PLU_TEXT_HEAD nutrition{number, kNutritionIndex};
  if (form.nutrition == NutritionForm::Fixed && record.values.NutriPresent != 0) {
    out.OpenBlock(kTextBlock);
    reclayout::WriteBlock(out, TextHeadLayout(), nutrition, generation);
    reclayout::WriteBlock(out, NutriLayout(), record.Nutri(), generation);
  } else if (form.nutrition == NutritionForm::Flexible && record.values.NutriPanel != 0) {
    out.OpenBlock(kTextBlock);
    reclayout::WriteBlock(out, TextHeadLayout(), nutrition, generation);
    reclayout::WriteBlock(out, FlexNutriLayout(), record.Panel(), generation);
  }
  for (int i = 0; i < form.texts; ++i)
    WritePieces(out, number, i + 1, record.Text(static_cast<std::size_t>(i)), generation);
  const PLU_TEXT_HEAD end{number, kEndOfRecordIndex};
  out.OpenBlock(kTextBlock);
  reclayout::WriteBlock(out, TextHeadLayout(), end, generation);
}

std::size_t TextLimit(std::size_t index, int generation, const EDIT_LIMITS* limits)
{
  const std::size_t fixed = index == 0 ? kShortTextLength : kLongTextLength;
  // From 00400 on texts are as long as the editor lets them be.
  if (generation < gen::k00400 || !limits)
    return fixed;
  const WORD limit = TextLimitOf(*limits, index);
  // The editor's limit can only raise the fixed one: for text 0, a limit of 40 gives 40, while 10
  // or 0 gives 16.
  return limit != 0 ? std::max<std::size_t>(limit, fixed) : fixed;
}

WORD ServingSizeFromText(const char* text, std::size_t size)
{
  const std::size_t length = strnlen(text, size);
  const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
  std::size_t at = 0;
  bool allDigits = length > 0;
  for (std::size_t i = 0; i < length; ++i)
    allDigits = allDigits && digit(i);
  // "250" skips this and reads as 250. "Per 100g" moves on to the first digit, at 4, and reads as
  // 100; "100g" stops at 0 and gives 0.
  if (!allDigits) {
    while (at < length && !digit(at))
      ++at;
    if (at == 0 || at == length)
      return 0;
  }
  unsigned long value = 0;
  // Capping at each digit keeps a long number from overflowing: "Per 70000" gives 65535.
  for (; at < length && digit(at); ++at)
    value = std::min<unsigned long>(value * 10 + static_cast<unsigned long>(text[at] - '0'), 0xFFFF);
  return static_cast<WORD>(value);
}

void PanelFromFixedNutrition(const NUTRI_DETAILS& fixed, FLEX_NUTRI_DETAILS& panel)
{
  // NutritionAs00350 turns 100 back into format 1 and 101 into 0, so the format survives a round
  // trip.
  panel.FormatNumber = fixed.Format == 0 ? 101 : 100;
  panel.ServingSize = ServingSizeFromText(fixed.ServingSize, sizeof fixed.ServingSize);
  // Must be set before the size of 0 is replaced by 1, or the missing number would go unnoticed.
  // NutritionAs00350 writes such a panel with an empty serving text, which reads back as 0.
  panel.ManualEntryAmount = panel.ServingSize == 0 ? 1 : 0;
  if (panel.ServingSize == 0)
    panel.ServingSize = 1;
  panel.ServingUnits = 0;
  panel.StandardMeasureUnits = 0;
  panel.ServingsPerContainer = 0;
  panel.StandardMeasure = 100;
  for (const auto& [nutrient, value] : kSharedNutrients)
    panel.Nutrients[nutrient].PerServing = fixed.Values[value];
}

} // namespace plu
