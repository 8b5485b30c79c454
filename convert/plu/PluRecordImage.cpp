// The row image of a PLU record: the record through the layout table's
// binary form, the scale's bit order of the flag bytes, panel and texts.
#include "convert/plu/PluRecordImage.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "platform/types/ThreadLocal.h"
#include "convert/plu/PluLayouts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plu {

namespace {

// Offsets of the flag bytes in a record area.
constexpr std::size_t kStatusByte = 44;
constexpr std::size_t kTaxByte = 45;
constexpr std::size_t kPromotionMessageByte = 46;
constexpr std::size_t kPromotionTypeByte = 47;
constexpr std::size_t kTraceByte = 48;
// A record area as large as the generations make it, copied on the stack.
constexpr std::size_t kCopiedArea = 128;

BYTE SwapNibbles(BYTE b)
{
  return static_cast<BYTE>((b << 4) | (b >> 4));
}

BYTE Bit(BYTE b, int n)
{
  return static_cast<BYTE>((b >> n) & 1);
}

// From P5200 on the traceability byte also holds the lot prompt switch.
bool HasLotPrompt(int generation)
{
  return generation >= gen::kP5200;
}

} // namespace

std::size_t RecordAreaSize(int generation)
{
  return generation >= gen::kP4000 ? reclayout::RecordSize(PluRecordLayout(), generation) : 0;
}

WORD RecordVersionOf(int generation)
{
  return reclayout::RecordCVN(PluRecordLayout(), generation);
}

std::size_t LeastRowSize(int generation)
{
  return kCommandAreaSize + RecordAreaSize(generation) + TextFormOf(generation).texts + kSpareTextBytes;
}

void FlagBytesToScale(std::span<BYTE> area, int generation)
{
  if (area.size() <= kTraceByte)
    return;
  area[kStatusByte] = SwapNibbles(area[kStatusByte]);
  area[kTaxByte] = SwapNibbles(area[kTaxByte]);
  const BYTE message = area[kPromotionMessageByte];
  area[kPromotionMessageByte] = static_cast<BYTE>((message << 1) | (message >> 7));
  // Promotion type high, its bit 3 also in bit 3, barcode enabled in bits 1
  // and 2, price base in bit 0.
  const BYTE type = area[kPromotionTypeByte];
  area[kPromotionTypeByte] = static_cast<BYTE>(((type & 0x0F) << 4) | (type & 0x08) | (((type >> 5) & 3) << 1) |
                                               Bit(type, 7));
  // The traceability bits stay and go again at the top of the byte.
  const BYTE trace = area[kTraceByte];
  BYTE scale = static_cast<BYTE>((trace & (HasLotPrompt(generation) ? 0x1F : 0x3F)) | (Bit(trace, 0) << 7) |
                                 (Bit(trace, 1) << 6));
  if (HasLotPrompt(generation))
    scale = static_cast<BYTE>(scale | (Bit(trace, 2) << 5));
  area[kTraceByte] = scale;
}

void FlagBytesFromScale(std::span<BYTE> area, int generation)
{
  if (area.size() <= kTraceByte)
    return;
  area[kStatusByte] = SwapNibbles(area[kStatusByte]);
  area[kTaxByte] = SwapNibbles(area[kTaxByte]);
  const BYTE message = area[kPromotionMessageByte];
  area[kPromotionMessageByte] = static_cast<BYTE>((message >> 1) | (message << 7));
  const BYTE type = area[kPromotionTypeByte];
  area[kPromotionTypeByte] =
    static_cast<BYTE>((type >> 4) | (type & 0x10) | (((type >> 1) & 3) << 5) | (Bit(type, 0) << 7));
  const BYTE trace = area[kTraceByte];
  BYTE local = static_cast<BYTE>((trace & (HasLotPrompt(generation) ? 0xF8 : 0xFC)) | Bit(trace, 7) |
                                 (Bit(trace, 6) << 1));
  if (HasLotPrompt(generation))
    local = static_cast<BYTE>(local | (Bit(trace, 5) << 2));
  area[kTraceByte] = local;
}

std::vector<BYTE> MakeRowImage(const CPLUItem& record, int generation, char order)
{
  std::vector<BYTE> image;
  MakeRowImage(record, generation, order, image);
  return image;
}

void MakeRowImage(const CPLUItem& record, int generation, char order, std::vector<BYTE>& image)
{
  image.assign(kCommandAreaSize, 0);
  reclayout::AppendRecord(image, PluRecordLayout(), record.values, generation, order);
  if (reclayout::IsBigEndianLetter(order))
    FlagBytesToScale(std::span<BYTE>(image).subspan(kCommandAreaSize), generation);
  if (record.values.NutriPanel != 0)
    reclayout::AppendRecord(image, FlexNutriLayout(), record.Panel(), generation, order);
  const std::size_t texts = TextFormOf(generation).texts;
  for (std::size_t i = 0; i < texts; ++i) {
    const std::string_view text = record.Text(i);
    // A NUL inside a text would end it early and shift every text after it.
    const std::size_t length = std::min(text.find('\0'), text.size());
    image.insert(image.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    image.push_back(0);
  }
  image.insert(image.end(), kSpareTextBytes, 0);
}

bool ReadRowImage(std::span<const BYTE> image, int generation, char order, CPLUItem& record, CPLUItem* donor)
{
  const std::size_t areaSize = RecordAreaSize(generation);
  if (areaSize == 0 || image.size() < kCommandAreaSize + areaSize)
    return false;
  std::span<const BYTE> area = image.subspan(kCommandAreaSize, areaSize);
  // The scale's flag bytes are turned in a copy: on the stack where the
  // area fits (every generation's does).
  std::array<BYTE, kCopiedArea> local;
  std::vector<BYTE> larger;
  if (reclayout::IsBigEndianLetter(order)) {
    std::span<BYTE> turned(local.data(), areaSize);
    if (areaSize > local.size()) {
      larger.resize(areaSize);
      turned = larger;
    }
    std::copy(area.begin(), area.end(), turned.begin());
    FlagBytesFromScale(turned, generation);
    area = turned;
  }
  if (!reclayout::UnpackRecord(PluRecordLayout(), area, record.values, generation, order))
    return false;
  if (image.size() <= kCommandAreaSize + areaSize + TextFormOf(generation).texts + kSpareTextBytes)
    return true;

  std::size_t at = kCommandAreaSize + areaSize;
  FLEX_NUTRI_DETAILS panel{};
  const bool withPanel = record.values.NutriPanel != 0;
  if (withPanel) {
    // A panel cut short: the rest of the row cannot be placed.
    if (image.size() - at < kPanelImageSize)
      return true;
    panel = record.Panel();
    reclayout::UnpackRecord(FlexNutriLayout(), image.subspan(at, kPanelImageSize), panel, generation, order);
    at += kPanelImageSize;
  }
  // Taken together, as views into the row: the record packs its texts (and
  // panel) once. The views' room is the thread's own, kept from row to row.
  TZ_THREAD_LOCAL std::vector<std::string_view> read;
  record.ViewTexts(read);
  const std::size_t texts = std::min<std::size_t>(TextFormOf(generation).texts, read.size());
  const auto* chars = reinterpret_cast<const char*>(image.data());
  for (std::size_t i = 0; i < texts && at < image.size(); ++i) {
    const auto begin = image.begin() + static_cast<std::ptrdiff_t>(at);
    const auto nul = std::find(begin, image.end(), BYTE{0});
    read[i] = std::string_view(chars + at, static_cast<std::size_t>(nul - begin));
    at = static_cast<std::size_t>(nul - image.begin()) + 1;
  }
  // Setting them keeps the record's own fixed block, and its panel when the
  // row has none: only a record without either can take the donor's.
  if (donor != nullptr && !record.HoldsNutri() && !record.HoldsPanel() &&
      record.TakeExtrasHolding(*donor, read, withPanel ? &panel : nullptr))
    return true;
  if (withPanel)
    record.SetPanelAndTexts(panel, read);
  else
    record.SetTextViews(read);
  return true;
}

bool TakeRowAsWritten(CPLUItem& written, int generation, char order, CPLUItem& record)
{
  return RowTake(generation, order)(written, record);
}

namespace {

// The row turns the flag bytes for the scale and the read turns them back.
// Each byte turns on its own, so whether every bit a field reads comes back
// is known once per generation, from every value of each byte.
bool FlagBytesTurnBack(int generation, char order)
{
  if (!reclayout::IsBigEndianLetter(order))
    return true;
  if (RecordAreaSize(generation) <= kTraceByte || generation < reclayout::kFirstGeneration ||
      generation > reclayout::kLastGeneration)
    return false;
  TZ_THREAD_LOCAL std::array<std::optional<bool>, reclayout::kLastGeneration + 1> turnBack;
  std::optional<bool>& known = turnBack[static_cast<std::size_t>(generation)];
  if (!known) {
    // The bits the fields read: those of a record of every bit set.
    PLU_VALUES ones;
    std::memset(&ones, 0xFF, sizeof ones);
    const std::vector<BYTE> read = reclayout::PackRecord(PluRecordLayout(), ones, generation, order);
    known = read.size() > kTraceByte;
    for (std::size_t at = kStatusByte; at <= kTraceByte && *known; ++at)
      for (int value = 0; value < 256 && *known; ++value) {
        std::array<BYTE, kTraceByte + 1> area{};
        area[at] = static_cast<BYTE>(value);
        FlagBytesToScale(area, generation);
        FlagBytesFromScale(area, generation);
        known = ((area[at] ^ value) & read[at]) == 0;
      }
  }
  return *known;
}

} // namespace

RowTake::RowTake(int generation, char order)
  : m_usable(RecordAreaSize(generation) != 0 && FlagBytesTurnBack(generation, order)),
    m_panelSized(reclayout::RecordSize(FlexNutriLayout(), generation) == kPanelImageSize),
    m_rowTexts(TextFormOf(generation).texts),
    m_values(PluRecordLayout(), generation),
    m_panel(FlexNutriLayout(), generation)
{
}

bool RowTake::operator()(CPLUItem& written, CPLUItem& record)
{
  if (!m_usable || &written == &record || written.HoldsNutri() || record.HeldBytes() != 0)
    return false;
  if (!m_values.Holds(&written.values, sizeof written.values))
    return false;

  // The row carries written's first texts, as many as its form has, each up
  // to a NUL; the read gives the record as many as its own form has, those
  // the row lacks empty. Where that is written's texts as they stand, the
  // record can take them packed as they are.
  std::vector<std::string_view>& texts = m_texts;
  written.ViewTexts(texts);
  const std::size_t ownTexts = TextFormOf(record.Generation()).texts;
  const std::size_t carried = std::min(m_rowTexts, ownTexts);
  bool asWritten = texts.size() == ownTexts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].find('\0') != std::string_view::npos)
      return false;
    if (i >= carried && !texts[i].empty())
      asWritten = false;
  }
  if (!asWritten) {
    texts.resize(ownTexts);
    std::fill(texts.begin() + static_cast<std::ptrdiff_t>(std::min(carried, texts.size())), texts.end(),
              std::string_view());
  }

  // As the read of the row: written gives its packed texts (and panel)
  // where they are what the row gives back, else the record packs them.
  if (written.values.NutriPanel != 0) {
    if (!TakeWithPanel(written, record, texts, asWritten))
      return false;
  } else if (!asWritten || !record.TakeExtrasHolding(written, texts, nullptr, nullptr)) {
    record.SetTextViews(texts);
  }
  m_values.CopyMembers(&written.values, &record.values, sizeof record.values);
  return true;
}

bool RowTake::TakeWithPanel(CPLUItem& written, CPLUItem& record, std::span<const std::string_view> texts,
                            bool asWritten)
{
  // The panel the row gives back over the new record's, and written's as it
  // holds it (unpacked once: the take compares it). Plain locals: an empty
  // optional of a panel costs the zeroing of the whole panel on every row.
  FLEX_NUTRI_DETAILS panel = record.Panel();
  FLEX_NUTRI_DETAILS writtenPanel = written.Panel();
  if (!m_panelSized || !m_panel.Holds(&writtenPanel, sizeof writtenPanel) ||
      !m_panel.CopyMembers(&writtenPanel, &panel, sizeof panel))
    return false;
  if (!asWritten || !record.TakeExtrasHolding(written, texts, &panel, &writtenPanel))
    record.SetPanelAndTexts(panel, texts);
  return true;
}

} // namespace plu
