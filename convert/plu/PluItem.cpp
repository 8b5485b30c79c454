/*
 * Builds PLU records and passes their texts and nutrition through to the packed store in m_extras,
 * while the plain numbers sit in values. A new record copies the blank of its generation from a
 * table shared by the whole program. Content then moves between records by copy (AssignContent) or
 * by handing over the packed store (TakeExtras, TakeExtrasHolding); neither way changes the
 * generation or the modified flag.
 */
#include "convert/plu/PluItem.h"

#include "convert/plu/PluLayouts.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// The initial values of every generation, worked out once: a file of many
// thousand records makes as many new records.
struct Blank {
  PLU_VALUES values{};
  std::size_t texts = 0;
};

// The table is filled on the first call, whichever generation that asks for; later calls only
// check the range and index it. The reference stays good for the life of the program.
const Blank& BlankOf(int generation)
{
  // Indexed by the generation itself, so slots below kFirstGeneration exist but stay unfilled; the
  // range check keeps them from being handed out.
  static const std::array<Blank, reclayout::kLastGeneration + 1> blanks = [] {
    std::array<Blank, reclayout::kLastGeneration + 1> all{};
    for (int g = reclayout::kFirstGeneration; g <= reclayout::kLastGeneration; ++g) {
      plu::SetRecordInitialValues(all[g].values, g);
      all[g].texts = plu::TextFormOf(g).texts;
    }
    return all;
  }();
  // Must come before the cast below: a negative generation would turn into a huge index.
  if (generation < reclayout::kFirstGeneration || generation > reclayout::kLastGeneration)
    throw std::out_of_range("no PLU generation " + std::to_string(generation));
  return blanks[static_cast<std::size_t>(generation)];
}

} // namespace

// The values start as the blank's, not first zeroed: conversions make a new
// record of every record in every pass.
CPLUItem::CPLUItem(int generation) : values(BlankOf(generation).values), m_generation(generation)
{
  m_extras.SetTextCount(BlankOf(generation).texts);
}

CPLUItem::CPLUItem(int generation, TakesExtras) : values(BlankOf(generation).values), m_generation(generation) {}

std::string CPLUItem::NewRecordForm(int generation)
{
  // The text count is put in front because the bytes of the values do not show it.
  const Blank& blank = BlankOf(generation);
  std::string form = std::to_string(blank.texts) + " texts ";
  reclayout::AppendBytes(form, reinterpret_cast<const BYTE*>(&blank.values), sizeof blank.values);
  return form;
}

CPLUItem::CPLUItem(int generation, ULONGLONG pluNumber) : CPLUItem(generation)
{
  // These go over the blank's values, which the delegated constructor has already set. Department
  // 2, product 123 gives PLUNumber (2 << 56) + 123 and BarcodeNumber 123.
  values.PLUNumber = pluNumber;
  values.BarcodeNumber = plu::ProductOf(pluNumber);
}

std::string CPLUItem::GetDisplayString() const
{
  if (TextCount() > 1 && Text(0).empty())
    return std::string(Text(1));
  return std::string(Text(0));
}

void CPLUItem::InitVeldraText()
{
  // A record made with TakesExtras may still have no texts, and SetText would throw on it.
  if (TextCount() != 0)
    SetText(0, {});
}

std::size_t CPLUItem::TextCount() const
{
  return m_extras.TextCount();
}

const std::string_view CPLUItem::Text(std::size_t index) const
{
  return m_extras.Text(index);
}

void CPLUItem::SetText(std::size_t index, std::string_view text)
{
  m_extras.SetText(index, text);
}

void CPLUItem::AppendText(std::size_t index, std::string_view piece)
{
  m_extras.AppendText(index, piece);
}

void CPLUItem::SetTextCount(std::size_t count)
{
  m_extras.SetTextCount(count);
}

std::vector<std::string> CPLUItem::Texts() const
{
  std::vector<std::string> texts;
  texts.reserve(TextCount());
  for (std::size_t i = 0; i < TextCount(); ++i)
    texts.emplace_back(Text(i));
  // These are copies, so unlike the views of ViewTexts they outlast later changes to the record.
  return texts;
}

void CPLUItem::SetTexts(const std::vector<std::string>& texts)
{
  m_extras.SetTexts(texts);
}

void CPLUItem::SetTextViews(std::span<const std::string_view> texts)
{
  m_extras.SetTextViews(texts);
}

void CPLUItem::ViewTexts(std::vector<std::string_view>& into) const
{
  m_extras.ViewTexts(into);
}

const NUTRI_DETAILS CPLUItem::Nutri() const
{
  return m_extras.Nutri();
}

void CPLUItem::SetNutri(const NUTRI_DETAILS& nutri)
{
  m_extras.SetNutri(nutri);
}

const FLEX_NUTRI_DETAILS CPLUItem::Panel() const
{
  return m_extras.Panel();
}

void CPLUItem::SetPanel(const FLEX_NUTRI_DETAILS& panel)
{
  m_extras.SetPanel(panel);
}

void CPLUItem::SetPanelAndTexts(const FLEX_NUTRI_DETAILS& panel, std::span<const std::string_view> texts)
{
  m_extras.SetPanelAndTexts(panel, texts);
}

bool CPLUItem::HoldsNutri() const
{
  return m_extras.HoldsNutri();
}

bool CPLUItem::HoldsPanel() const
{
  return m_extras.HoldsPanel();
}

void CPLUItem::AssignContent(const CPLUItem& from)
{
  values = from.values;
  m_extras = from.m_extras;
}

void CPLUItem::TakeExtras(CPLUItem& from)
{
  // Only the packed store moves: from keeps its values but has no texts left, so SetText on it
  // throws until it is given some again.
  if (&from != this)
    m_extras = std::exchange(from.m_extras, plu::PackedExtras());
}

bool CPLUItem::TakeExtrasHolding(CPLUItem& from, std::span<const std::string_view> texts,
                                 const FLEX_NUTRI_DETAILS* panel, const FLEX_NUTRI_DETAILS* held)
{
  // Tested before anything moves, so on false the caller can still pack the texts and panel
  // itself.
  if (&from == this || !from.m_extras.HoldsJust(texts, panel, held))
    return false;
  TakeExtras(from);
  return true;
}

std::size_t CPLUItem::HeldBytes() const
{
  return m_extras.Bytes();
}

std::vector<ULONGLONG> SortedPLUNumbers(const PLUBucket& bucket)
{
  std::vector<ULONGLONG> numbers;
  numbers.reserve(bucket.size());
  // Entries with a null record are left out, so the result can be shorter than the bucket.
  for (const auto& [number, record] : bucket)
    if (record)
      numbers.push_back(number);
  // The department is in the top bits, so the order is by department first: department 1, product
  // 999 comes before department 2, product 1.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}
