#include "convert/plu/PluItem.h"

#include "convert/plu/PluLayouts.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace {

// The initial values of every generation, worked out once: a file of many
// thousand records makes as many new records.
struct Blank {
  PLU_VALUES values{};
  FLEX_NUTRI_DETAILS panel{};
  std::size_t texts = 0;
};

const Blank& BlankOf(int generation)
{
  static const std::array<Blank, reclayout::kLastGeneration + 1> blanks = [] {
    std::array<Blank, reclayout::kLastGeneration + 1> all{};
    for (int g = reclayout::kFirstGeneration; g <= reclayout::kLastGeneration; ++g) {
      plu::SetRecordInitialValues(all[g].values, g);
      plu::SetPanelInitialValues(all[g].panel);
      all[g].texts = plu::TextFormOf(g).texts;
    }
    return all;
  }();
  if (generation < reclayout::kFirstGeneration || generation > reclayout::kLastGeneration)
    throw std::out_of_range("no PLU generation " + std::to_string(generation));
  return blanks[static_cast<std::size_t>(generation)];
}

} // namespace

CPLUItem::CPLUItem(int generation) : m_generation(generation)
{
  const Blank& blank = BlankOf(generation);
  values = blank.values;
  panel = blank.panel;
  texts.resize(blank.texts);
}

CPLUItem::CPLUItem(int generation, ULONGLONG pluNumber) : CPLUItem(generation)
{
  values.PLUNumber = pluNumber;
  values.BarcodeNumber = plu::ProductOf(pluNumber);
}

std::string CPLUItem::GetDisplayString() const
{
  if (texts.size() > 1 && texts[0].empty())
    return texts[1];
  return Text(0);
}

void CPLUItem::InitVeldraText()
{
  if (!texts.empty())
    texts[0].clear();
}

std::vector<ULONGLONG> SortedPLUNumbers(const PLUBucket& bucket)
{
  std::vector<ULONGLONG> numbers;
  numbers.reserve(bucket.size());
  for (const auto& [number, record] : bucket)
    if (record)
      numbers.push_back(number);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

const std::string& CPLUItem::Text(std::size_t index) const
{
  static const std::string none;
  return index < texts.size() ? texts[index] : none;
}
