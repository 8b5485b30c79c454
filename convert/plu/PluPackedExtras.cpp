#include "convert/plu/PluPackedExtras.h"

#include "convert/layout/XmlProjection.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluRecordPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace plu {

namespace pk {

// Header: the number of texts (2 bytes), what follows the texts and what
// the texts are, and the number of nutrients the panel keeps.
constexpr std::size_t kHeaderSize = 4;
constexpr BYTE kHasNutri = 1;
constexpr BYTE kHasPanel = 2;
// Every text is printable ASCII: a conversion asks it of every record in
// every pass, and the texts are packed far less often than that.
constexpr BYTE kPrintableTexts = 4;
// A text's length takes one byte below kLongText, else kLongText and 4 bytes.
constexpr BYTE kLongText = 0xFF;
// The panel's head, field by field (no padding), and one kept nutrient: its
// number, per serving, per standard measure.
constexpr std::size_t kPanelHeadSize = 10;
constexpr std::size_t kNutrientSize = 5;
constexpr std::size_t kNutrients = sizeof(FLEX_NUTRI_DETAILS::Nutrients) / sizeof(NUTRIENT_VALUES);

template <class T>
void Put(BYTE*& at, T value)
{
  std::memcpy(at, &value, sizeof value);
  at += sizeof value;
}

template <class T>
T Take(const BYTE*& at)
{
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

// A text's length, from where it is packed.
std::size_t TakeLength(const BYTE*& at)
{
  const std::size_t length = Take<BYTE>(at);
  return length == kLongText ? Take<std::uint32_t>(at) : length;
}

std::size_t LengthSize(std::size_t length)
{
  return length < kLongText ? 1 : 1 + sizeof(std::uint32_t);
}

// Both amounts at once: a panel's nutrients are compared in their fifties
// for every record read.
inline bool SameNutrient(const NUTRIENT_VALUES& a, const NUTRIENT_VALUES& b)
{
  static_assert(sizeof(NUTRIENT_VALUES) == 2 * sizeof(WORD));
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameHead(const FLEX_NUTRI_DETAILS& a, const FLEX_NUTRI_DETAILS& b)
{
  return a.FormatNumber == b.FormatNumber && a.ServingSize == b.ServingSize && a.ServingUnits == b.ServingUnits &&
         a.StandardMeasure == b.StandardMeasure && a.StandardMeasureUnits == b.StandardMeasureUnits &&
         a.ManualEntryAmount == b.ManualEntryAmount && a.ServingsPerContainer == b.ServingsPerContainer;
}

// A panel's nutrients beside the initial panel's, each nutrient (both its
// amounts, as the panel holds and the packed form puts them) as one word:
// compared a register's width at a time where no branch stands between.
struct NutrientWords {
  static_assert(sizeof(NUTRIENT_VALUES) == sizeof(std::uint32_t));
  explicit NutrientWords(const FLEX_NUTRI_DETAILS& panel)
  {
    std::memcpy(held, panel.Nutrients, sizeof held);
    std::memcpy(initial, InitialPanel().Nutrients, sizeof initial);
  }
  std::uint32_t held[kNutrients];
  std::uint32_t initial[kNutrients];
};

std::size_t KeptNutrients(const FLEX_NUTRI_DETAILS& panel)
{
  const NutrientWords words(panel);
  std::uint32_t kept = 0;
  for (std::size_t n = 0; n < kNutrients; ++n)
    kept += words.held[n] != words.initial[n] ? 1U : 0U;
  return kept;
}

// A packed panel at at, of nutrients kept nutrients, over panel (the
// initial panel).
void TakePanel(const BYTE* at, BYTE nutrients, FLEX_NUTRI_DETAILS& panel)
{
  panel.FormatNumber = Take<BYTE>(at);
  panel.ServingSize = Take<WORD>(at);
  panel.ServingUnits = Take<BYTE>(at);
  panel.StandardMeasure = Take<WORD>(at);
  panel.StandardMeasureUnits = Take<BYTE>(at);
  panel.ManualEntryAmount = Take<BYTE>(at);
  panel.ServingsPerContainer = Take<WORD>(at);
  for (BYTE i = 0; i < nutrients; ++i) {
    const BYTE number = Take<BYTE>(at);
    panel.Nutrients[number].PerServing = Take<WORD>(at);
    panel.Nutrients[number].PerStandardMeasure = Take<WORD>(at);
  }
}

// The size of an allocation, read from its header and texts.
std::size_t BytesAt(const BYTE* data)
{
  const BYTE* at = data;
  const auto count = pk::Take<std::uint16_t>(at);
  const BYTE flags = pk::Take<BYTE>(at);
  const BYTE nutrients = pk::Take<BYTE>(at);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = pk::TakeLength(at);
    at += length;
  }
  std::size_t bytes = static_cast<std::size_t>(at - data);
  if (flags & pk::kHasNutri)
    bytes += sizeof(NUTRI_DETAILS);
  if (flags & pk::kHasPanel)
    bytes += pk::kPanelHeadSize + nutrients * pk::kNutrientSize;
  return bytes;
}

} // namespace pk

const FLEX_NUTRI_DETAILS& InitialPanel()
{
  static const FLEX_NUTRI_DETAILS initial = [] {
    FLEX_NUTRI_DETAILS panel{};
    SetPanelInitialValues(panel);
    return panel;
  }();
  return initial;
}

// What a record's allocation holds, the texts as views into it (or into the
// caller's texts) while it is packed again.
struct PackedExtras::Parts {
  std::vector<std::string_view> texts;
  bool hasNutri = false;
  NUTRI_DETAILS nutri{};
  bool hasPanel = false;
  FLEX_NUTRI_DETAILS panel = InitialPanel();
};

PackedExtras::PackedExtras(const PackedExtras& other)
{
  if (const std::size_t bytes = other.Bytes()) {
    m_data = Allocate(bytes);
    std::memcpy(m_data.get(), other.m_data.get(), bytes);
  }
}

PackedExtras& PackedExtras::operator=(const PackedExtras& other)
{
  if (this != &other)
    *this = PackedExtras(other);
  return *this;
}

PackedExtras::Parts PackedExtras::Unpack(bool withTexts) const
{
  Parts parts;
  if (!m_data)
    return parts;
  const BYTE flags = m_data[2];
  const BYTE nutrients = m_data[3];
  const BYTE* at = withTexts ? ReadTexts(parts.texts) : SkipTexts();
  parts.hasNutri = (flags & pk::kHasNutri) != 0;
  if (parts.hasNutri)
    parts.nutri = pk::Take<NUTRI_DETAILS>(at);
  parts.hasPanel = (flags & pk::kHasPanel) != 0;
  if (parts.hasPanel)
    pk::TakePanel(at, nutrients, parts.panel);
  return parts;
}

const BYTE* PackedExtras::SkipTexts() const
{
  const BYTE* at = m_data.get() + pk::kHeaderSize;
  for (std::size_t i = TextCount(); i > 0; --i) {
    const std::size_t length = pk::TakeLength(at);
    at += length;
  }
  return at;
}

const BYTE* PackedExtras::ReadTexts(std::vector<std::string_view>& into) const
{
  into.clear();
  if (!m_data)
    return nullptr;
  const BYTE* at = m_data.get();
  const auto count = pk::Take<std::uint16_t>(at);
  at = m_data.get() + pk::kHeaderSize;
  into.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = pk::TakeLength(at);
    into.emplace_back(reinterpret_cast<const char*>(at), length);
    at += length;
  }
  return at;
}

void PackedExtras::Pack(const Parts& parts)
{
  Pack(parts.texts, parts);
}

void PackedExtras::Pack(std::span<const std::string_view> texts, const Parts& parts)
{
  if (texts.size() > std::numeric_limits<std::uint16_t>::max())
    throw std::length_error("too many texts for a PLU record");
  const std::size_t nutrients = parts.hasPanel ? pk::KeptNutrients(parts.panel) : 0;
  std::size_t bytes = pk::kHeaderSize;
  for (const std::string_view text : texts) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("a PLU text is too long");
    bytes += pk::LengthSize(text.size()) + text.size();
  }
  if (parts.hasNutri)
    bytes += sizeof(NUTRI_DETAILS);
  if (parts.hasPanel)
    bytes += pk::kPanelHeadSize + nutrients * pk::kNutrientSize;
  if (bytes == pk::kHeaderSize && texts.empty()) {
    m_data.reset();
    return;
  }

  const bool printable = std::all_of(texts.begin(), texts.end(), reclayout::PrintableAscii);
  Data data = Allocate(bytes);
  BYTE* at = data.get();
  pk::Put(at, static_cast<std::uint16_t>(texts.size()));
  pk::Put(at, static_cast<BYTE>((parts.hasNutri ? pk::kHasNutri : 0) | (parts.hasPanel ? pk::kHasPanel : 0) |
                                (printable ? pk::kPrintableTexts : 0)));
  pk::Put(at, static_cast<BYTE>(nutrients));
  for (const std::string_view text : texts) {
    if (text.size() < pk::kLongText) {
      pk::Put(at, static_cast<BYTE>(text.size()));
    } else {
      pk::Put(at, pk::kLongText);
      pk::Put(at, static_cast<std::uint32_t>(text.size()));
    }
    if (!text.empty())
      std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
  if (parts.hasNutri)
    pk::Put(at, parts.nutri);
  if (parts.hasPanel) {
    const FLEX_NUTRI_DETAILS& panel = parts.panel;
    pk::Put(at, panel.FormatNumber);
    pk::Put(at, panel.ServingSize);
    pk::Put(at, panel.ServingUnits);
    pk::Put(at, panel.StandardMeasure);
    pk::Put(at, panel.StandardMeasureUnits);
    pk::Put(at, panel.ManualEntryAmount);
    pk::Put(at, panel.ServingsPerContainer);
    const pk::NutrientWords words(panel);
    for (std::size_t n = 0; n < pk::kNutrients; ++n) {
      if (words.held[n] == words.initial[n])
        continue;
      pk::Put(at, static_cast<BYTE>(n));
      pk::Put(at, words.held[n]);
    }
  }
  m_data = std::move(data);
}

std::size_t PackedExtras::TextCount() const
{
  if (!m_data)
    return 0;
  std::uint16_t count;
  std::memcpy(&count, m_data.get(), sizeof count);
  return count;
}

bool PackedExtras::TextsPrintableWithin(std::size_t longest) const
{
  if (!m_data)
    return true;
  if ((m_data[2] & pk::kPrintableTexts) == 0)
    return false;
  const BYTE* at = m_data.get() + pk::kHeaderSize;
  for (std::size_t i = TextCount(); i > 0; --i) {
    const std::size_t length = pk::TakeLength(at);
    if (length > longest)
      return false;
    at += length;
  }
  return true;
}

std::string_view PackedExtras::Text(std::size_t index) const
{
  const std::size_t count = TextCount();
  if (index >= count)
    return {};
  const BYTE* at = m_data.get() + pk::kHeaderSize;
  for (std::size_t i = 0;; ++i) {
    const std::size_t length = pk::TakeLength(at);
    if (i == index)
      return {reinterpret_cast<const char*>(at), length};
    at += length;
  }
}

void PackedExtras::SetText(std::size_t index, std::string_view text)
{
  Parts parts = Unpack();
  if (index >= parts.texts.size())
    throw std::out_of_range("no PLU text " + std::to_string(index));
  if (parts.texts[index] == text)
    return;
  parts.texts[index] = text;
  Pack(parts);
}

void PackedExtras::AppendText(std::size_t index, std::string_view piece)
{
  Parts parts = Unpack();
  if (index >= parts.texts.size())
    throw std::out_of_range("no PLU text " + std::to_string(index));
  if (piece.empty())
    return;
  const std::string joined = std::string(parts.texts[index]) + std::string(piece);
  parts.texts[index] = joined;
  Pack(parts);
}

void PackedExtras::SetTextCount(std::size_t count)
{
  if (!m_data && count != 0 && count <= std::numeric_limits<std::uint16_t>::max()) {
    // A new record's empty texts, as Pack would lay them out: the header
    // (empty texts are printable), then a zero length for each.
    Data data = Allocate(pk::kHeaderSize + count);
    std::memset(data.get(), 0, pk::kHeaderSize + count);
    BYTE* at = data.get();
    pk::Put(at, static_cast<std::uint16_t>(count));
    pk::Put(at, pk::kPrintableTexts);
    m_data = std::move(data);
    return;
  }
  if (TextCount() == count)
    return;
  Parts parts = Unpack();
  parts.texts.resize(count);
  Pack(parts);
}

void PackedExtras::SetTexts(const std::vector<std::string>& texts)
{
  Parts parts = Unpack();
  parts.texts.assign(texts.begin(), texts.end());
  Pack(parts);
}

void PackedExtras::SetTextViews(std::span<const std::string_view> texts)
{
  Parts parts = Unpack();
  if (std::equal(parts.texts.begin(), parts.texts.end(), texts.begin(), texts.end()))
    return;
  parts.texts.assign(texts.begin(), texts.end());
  Pack(parts);
}

void PackedExtras::ViewTexts(std::vector<std::string_view>& into) const
{
  ReadTexts(into);
}

bool PackedExtras::HoldsNutri() const
{
  return m_data && (m_data[2] & pk::kHasNutri) != 0;
}

NUTRI_DETAILS PackedExtras::Nutri() const
{
  return HoldsNutri() ? Unpack(false).nutri : NUTRI_DETAILS{};
}

void PackedExtras::SetNutri(const NUTRI_DETAILS& nutri)
{
  Parts parts = Unpack();
  static constexpr NUTRI_DETAILS kNone{};
  // The block has no padding, so its bytes are its values.
  static_assert(sizeof(NUTRI_DETAILS) == 2 + 21 + 11 + 20 * sizeof(WORD));
  parts.hasNutri = std::memcmp(&nutri, &kNone, sizeof nutri) != 0;
  parts.nutri = nutri;
  Pack(parts);
}

bool PackedExtras::HoldsJust(std::span<const std::string_view> texts, const FLEX_NUTRI_DETAILS* panel,
                             const FLEX_NUTRI_DETAILS* held) const
{
  if (!m_data || HoldsNutri() || TextCount() != texts.size())
    return false;
  const BYTE* at = m_data.get() + pk::kHeaderSize;
  for (const std::string_view text : texts) {
    const std::size_t length = pk::TakeLength(at);
    // Views of these very texts (a record read back as it was written) need
    // no compare.
    if (text.size() != length ||
        (text.data() != reinterpret_cast<const char*>(at) && text != std::string_view(reinterpret_cast<const char*>(at), length)))
      return false;
    at += length;
  }
  // The very panel held (only a kept panel is held): nothing to look at.
  if (held != nullptr && panel != nullptr && HoldsPanel() && std::memcmp(held, panel, sizeof *panel) == 0)
    return true;
  // A panel of the initial values is kept as none (PutPanel).
  const bool panelKept =
    panel != nullptr && (!pk::SameHead(*panel, InitialPanel()) || pk::KeptNutrients(*panel) != 0);
  if (panelKept != HoldsPanel())
    return false;
  if (!panelKept)
    return true;
  std::optional<FLEX_NUTRI_DETAILS> unpacked;
  if (held == nullptr)
    held = &unpacked.emplace(Unpack(false).panel);
  if (!pk::SameHead(*held, *panel))
    return false;
  for (std::size_t n = 0; n < pk::kNutrients; ++n)
    if (!pk::SameNutrient(held->Nutrients[n], panel->Nutrients[n]))
      return false;
  return true;
}

bool PackedExtras::HoldsPanel() const
{
  return m_data && (m_data[2] & pk::kHasPanel) != 0;
}

FLEX_NUTRI_DETAILS PackedExtras::Panel() const
{
  // Straight from the bytes: every record of a conversion pass is asked.
  FLEX_NUTRI_DETAILS panel = InitialPanel();
  if (HoldsPanel()) {
    const BYTE* at = SkipTexts();
    if (HoldsNutri())
      at += sizeof(NUTRI_DETAILS);
    pk::TakePanel(at, m_data[3], panel);
  }
  return panel;
}

void PackedExtras::PutPanel(Parts& parts, const FLEX_NUTRI_DETAILS& panel)
{
  parts.hasPanel = !pk::SameHead(panel, InitialPanel()) || pk::KeptNutrients(panel) != 0;
  parts.panel = parts.hasPanel ? panel : InitialPanel();
}

void PackedExtras::SetPanel(const FLEX_NUTRI_DETAILS& panel)
{
  Parts parts = Unpack();
  PutPanel(parts, panel);
  Pack(parts);
}

void PackedExtras::SetPanelAndTexts(const FLEX_NUTRI_DETAILS& panel, std::span<const std::string_view> texts)
{
  Parts parts = Unpack(false);
  PutPanel(parts, panel);
  Pack(texts, parts);
}

std::size_t PackedExtras::Bytes() const
{
  return m_data ? pk::BytesAt(m_data.get()) : 0;
}

PackedExtras::Data PackedExtras::Allocate(std::size_t bytes)
{
  return Data(static_cast<BYTE*>(PoolAllocate(bytes)));
}

void PackedExtras::Release::operator()(BYTE* data) const noexcept
{
  if (data)
    PoolFree(data, pk::BytesAt(data));
}

} // namespace plu
