/*
 * Turns product records into the texts of the list, sorts and searches the list's row keys, and
 * applies a price typed by the user. The functions keep no state of their own; they work on the
 * document or record passed in. SortRows is the one that writes to the document and StorePrice the
 * one that writes to a record. FormatPrice serves the price sort as well as the display, so a
 * change to its text can also change the order of the rows.
 */
#include "app/editors/product/PLUListRows.h"

#include "app/editors/product/ProductDoc.h"
#include "convert/plu/PluLayouts.h"
#include "core/print/PrintValueFormat.h"
#include "core/text/TextHelpers.h"
#include "platform/waits/Waits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace plulist {

namespace {

// The 64-bit key compared as the list compares it: the high 32 bits signed,
// then the low 32 bits unsigned.
int CompareKeys(ULONGLONG a, ULONGLONG b)
{
  // Because the high half is signed, a key with bit 63 set sorts before key 0; the low half has no
  // sign, so 0xFFFFFFFF there sorts after 1.
  const auto highA = static_cast<std::int32_t>(a >> 32);
  const auto highB = static_cast<std::int32_t>(b >> 32);
  if (highA != highB)
    return highA < highB ? -1 : 1;
  const auto lowA = static_cast<std::uint32_t>(a);
  const auto lowB = static_cast<std::uint32_t>(b);
  return lowA == lowB ? 0 : lowA < lowB ? -1 : 1;
}

// Gives -1, 0 or 1 like CompareKeys, so SortRows can turn either result round with a sign.
template <class T>
int CompareValues(const T& a, const T& b)
{
  return a == b ? 0 : a < b ? -1 : 1;
}

} // namespace

// The sign is dropped first and put back at the end from TradingMode. With 2 decimals, width 6,
// scale 100 and a '.' separator, 1234 becomes "  12" + "." + "34"; for a negative-price record the
// result is " -12.34".
std::string FormatPrice(const CPLUItem& record, const CProductDoc& document)
{
  const long value = std::labs(static_cast<long>(record.values.StandardPrice));
  const int decimals = std::clamp(document.m_nPriceDecimals, 0, 7);
  const int width = std::clamp(document.m_nPriceDigits, 1, 20);
  // Right-aligned in count characters, filled with fill.
  auto aligned = [](std::string digits, int count, char fill) {
    // Pads but never cuts: a number longer than count stays whole, and a count of zero or less
    // adds nothing.
    if (static_cast<int>(digits.size()) < count)
      digits.insert(0, static_cast<std::size_t>(count) - digits.size(), fill);
    return digits;
  };
  std::string price;
  if (decimals > 0) {
    // A scale of 0 would divide by zero, so anything below 1 counts as 1.
    const long scale = document.m_nPriceScale > 0 ? document.m_nPriceScale : 1;
    // The fraction is filled with zeros, not spaces: 1205 at scale 100 gives "12" and "05".
    price = aligned(std::to_string(value / scale), width - decimals, ' ') + document.m_cDecimalSeparator +
            aligned(std::to_string(value % scale), decimals, '0');
  } else {
    price = aligned(std::to_string(value), width, ' ');
  }
  char text[16];
  const int type = record.values.TradingMode;
  // A multiple of 3 adds " /03". This text brings a space of its own, but the search for the last
  // space below runs only in the other branch.
  if (type == 1) {
    std::snprintf(text, sizeof text, " /%02d", record.values.PriceMultiple);
    price += text;
  } else if (type == kNegativePriceType) {
    // The last space stands right before the first digit, so the minus takes its place and the
    // width stays the same. Only a price that fills the width grows by one character.
    const std::size_t space = price.rfind(' ');
    if (space == std::string::npos)
      price.insert(price.begin(), '-');
    else
      price[space] = '-';
  }
  return price;
}

std::string FormatDepartment(const CPLUItem& record)
{
  char text[8];
  std::snprintf(text, sizeof text, "%2d", record.GetDeptNumber());
  return text;
}

std::string FormatPluNumber(const CPLUItem& record)
{
  return GetBigString(plu::ProductOf(record.values.PLUNumber), 13, TRUE);
}

std::u16string Description(const CPLUItem* record, const CProductDoc& document, int maxChars)
{
  if (!record)
    return {};
  const bool oneText = document.GetEditLimits().pluTextCount == 1;
  const std::string_view display = record->Text(0);
  const std::string_view text = display.empty() || oneText ? record->Text(1) : display;
  return FormatPLUDescription(std::string(text), maxChars, document.m_nDefaultLanguage);
}

long ShownPrice(const CPLUItem& record)
{
  const long price = record.values.StandardPrice;
  // Gives a negative result whichever sign is stored: 250 and -250 both show as -250.
  return record.values.TradingMode == kNegativePriceType ? -std::labs(price) : price;
}

void SortRows(CProductDoc& document, int key)
{
  // The direction is only in the sign of key. A key other than number, description or price
  // returns here with the rows untouched.
  const int column = std::abs(key);
  if (column != kSortPlu && column != kSortDescription && column != kSortPrice)
    return;
  // The sort works on copies; the document keeps its old order until SetListRows at the end.
  std::vector<ULONGLONG> rows = document.GetListRows();
  // Each row's sort value once, not once per comparison.
  struct Entry {
    ULONGLONG key;
    std::u16string description;
    LONGLONG price;
  };
  std::vector<Entry> entries;
  entries.reserve(rows.size());
  for (ULONGLONG row : rows) {
    const CPLUItem* record = document.GetRecord(row);
    // A key without a record keeps the empty description or the price 0 and is sorted by that, so
    // no row is lost.
    Entry entry{row, {}, 0};
    if (record && column == kSortDescription)
      entry.description = Description(record, document, 2000);
    // The value compared is the number JustNumbers takes from the formatted price, not
    // StandardPrice itself.
    if (record && column == kSortPrice)
      entry.price = JustNumbers(FormatPrice(*record, document));
    entries.push_back(std::move(entry));
  }
  // Turning the comparison round, instead of reversing the sorted list, leaves equal rows at 0 in
  // both directions, so stable_sort keeps their order when descending too.
  const int sign = key < 0 ? -1 : 1;
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    // A long sort keeps the program answering.
    YieldToWindows(50);
    int order = 0;
    switch (column) {
    case kSortPlu: order = CompareKeys(a.key, b.key); break;
    case kSortDescription: order = a.description.compare(b.description); break;
    default: order = CompareValues(a.price, b.price); break;
    }
    return sign * order < 0;
  });
  for (std::size_t i = 0; i < entries.size(); ++i)
    rows[i] = entries[i].key;
  document.SetListRows(rows);
}

int SortKeyOfClick(int column, int currentKey)
{
  // Columns count from 0 and keys from 1. A click on the price column gives 4, the next one -4,
  // then 4 again; a column outside the range counts as the department.
  const int key = column >= kPluColumn && column <= kPriceColumn ? column + 1 : kSortDepartment;
  return std::abs(currentKey) == key ? -currentKey : key;
}

int FindRow(const CProductDoc& document, int department, ULONGLONG number)
{
  const std::vector<ULONGLONG>& rows = document.GetListRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ULONGLONG key = rows[i];
    // The number is compared in its low 56 bits only. The top byte is masked out and the
    // department is checked separately through DepartmentOf.
    const bool sameLow = static_cast<DWORD>(key) == static_cast<DWORD>(number);
    const bool sameHigh = ((key >> 32) & 0xFFFFFF) == ((number >> 32) & 0xFFFFFF);
    if (sameLow && sameHigh && plu::DepartmentOf(key) == department)
      return static_cast<int>(i);
  }
  return -1;
}

ULONGLONG ProposeNumber(const CProductDoc& document)
{
  // With n records at most n of the numbers 1 to n + 1 can be taken, so the loop finds a free one
  // unless the highest number cuts it short. With 1, 2 and 4 taken in department 0, the limit is 4
  // and the result 3.
  const ULONGLONG last = std::min<ULONGLONG>(document.GetRecords().size() + 1, kMaxPluNumber);
  for (ULONGLONG number = 1; number <= last; ++number)
    if (!document.GetRecord(plu::MakePLUNumber(0, number)))
      return number;
  return last;
}

PriceChange StorePrice(CPLUItem& record, long value)
{
  // Compared with what the edit showed, sign included, so leaving the price as it was does not
  // touch the record.
  if (value == ShownPrice(record))
    return PriceChange::Same;
  // Refused before anything is written, so the record keeps its old price.
  if (value < 0 && record.values.TradingMode == 0)
    return PriceChange::Refused;
  record.values.StandardPrice = static_cast<LONG>(value);
  if (value < 0) {
    // As the price controls store it: the type and the status it implies.
    record.values.TradingMode = kNegativePriceType;
    record.values.Status = static_cast<BYTE>(plu::ProductTypeToStatus(kNegativePriceType));
  }
  return PriceChange::Stored;
}

} // namespace plulist
