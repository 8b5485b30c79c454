/*
 * Builds the texts that the totals workbook shows: column titles, key names and type names. Fixed
 * words go through TotalsText, which asks for a key of one text category with a default id, while
 * symbols and names come from the fields of TotalsLabels, so these must be filled before a title
 * is asked for. Titles are built in layers: DeclaredTitle calls PaymentKeyTitle, which for a value
 * column ends in TitleWithCurrency and so in WithSymbol. For a new payment key, PaymentKeyName has
 * to run before SetNameAt stores the result, because it compares with the names already held.
 */
#include "convert/totals/TotalsLabels.h"

#include "core/app/AppCore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace totals {

namespace {

struct TextKey {
  const char* key;
  UINT id;
};

// The position in the table is the type byte itself: 0 gives "plu", 3 "dept" and 11 "security". A
// new entry therefore belongs at the end, as one put in between would rename the types after it.
constexpr TextKey kSecurityTypes[] = {
  {"plu", 8376},    {"operator", 8377}, {"grand", 8378},      {"dept", 8336},       {"machine", 8379},
  {"discount", 8368}, {"group", 8380},  {"hourly", 8381},     {"clearAll", 8382},   {"promotions", 8383},
  {"systemCash", 8384}, {"security", 8375},
};

constexpr TextKey kTransactionTypes[] = {{"weighed", 8372}, {"posNon", 8373}, {"negNon", 8374}};

template <std::size_t N>
std::string TypeText(const TextKey (&table)[N], BYTE type)
{
  // N is deduced from the table passed, so the bound follows its length: type 3 of the three
  // transaction types gives an empty text.
  return type < N ? TotalsText(table[type].key, table[type].id) : std::string();
}

std::string WithSymbol(const std::string& text, const std::string& symbol)
{
  return symbol.empty() ? text : text + " (" + symbol + ")";
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // std::tolower takes only values of unsigned char or EOF, so a char above 127, negative where
    // char is signed, has to be cast first.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string PaymentText()
{
  return TotalsText("payment", 8331);
}

} // namespace

std::string TotalsText(const char* key, UINT defaultId)
{
  return GetLangString(kTotalsTextCategory, key, defaultId);
}

std::string TotalsLabels::TitleWithCurrency(const std::string& text) const
{
  return WithSymbol(text, currencySymbol);
}

std::string TotalsLabels::TitleWithWeightSym(const std::string& text) const
{
  return WithSymbol(text, weightSymbol);
}

std::string TotalsLabels::TaxTitle(int taxNumber) const
{
  return TotalsText("taxRef", 8318) + " " + std::to_string(taxNumber) + " (" + currencySymbol + ")";
}

std::string TotalsLabels::PaymentKeyTitle(std::size_t keyIndex, bool count) const
{
  const std::string name = keyIndex < paymentKeyNames.size()
                             ? paymentKeyNames[keyIndex]
                             : GetDefaultPaymentDescription(static_cast<int>(keyIndex) + 1);
  return count ? name + " (n)" : TitleWithCurrency(name);
}

std::string TotalsLabels::DeclaredTitle(std::size_t keyIndex) const
{
  return TotalsText("declared", 8363) + " " + PaymentKeyTitle(keyIndex, false);
}

std::string TotalsLabels::PackRunTitle(int level, int item, bool currency) const
{
  std::string name;
  // The item is checked for being negative before the cast, which would turn -1 into a huge index.
  // Level 0 has a place in the array but gets no name, so levels match their index directly.
  if (level >= 1 && level < static_cast<int>(packRunNames.size()) && item >= 0)
    name = NameAt(packRunNames[static_cast<std::size_t>(level)], static_cast<std::size_t>(item));
  const std::string text =
    TotalsText("level", 8408) + " " + std::to_string(level) + "_" + std::to_string(item) + " - " + name;
  return currency ? TitleWithCurrency(text) : TitleWithWeightSym(text);
}

std::string TotalsLabels::GetDefaultPaymentDescription(int number)
{
  return PaymentText() + " " + std::to_string(number);
}

std::string TotalsLabels::PaymentKeyName(int number, const std::string& name) const
{
  const std::string own = name.empty() ? GetDefaultPaymentDescription(number) : name;
  // With "CASH" already in the table, key 3 named "Cash" becomes "payment 3 (Cash)", with
  // "payment" in its translated form.
  const bool taken = std::any_of(paymentKeyNames.begin(), paymentKeyNames.end(),
                                 [&](const std::string& earlier) { return SameIgnoringCase(earlier, own); });
  if (taken)
    return PaymentText() + " " + std::to_string(number) + " (" + own + ")";
  return own;
}

std::string TotalsLabels::SecurityTypeToString(BYTE type)
{
  return TypeText(kSecurityTypes, type);
}

std::string TotalsLabels::TransTypeToString(BYTE type)
{
  return TypeText(kTransactionTypes, type);
}

std::string TotalsLabels::NameAt(const std::vector<std::string>& table, std::size_t index)
{
  return index < table.size() ? table[index] : std::string();
}

void TotalsLabels::SetNameAt(std::vector<std::string>& table, std::size_t index, const std::string& name)
{
  // Entries skipped over become empty texts: setting index 4 in a table of two makes five entries,
  // with 2 and 3 empty.
  if (table.size() <= index)
    table.resize(index + 1);
  table[index] = name;
}

} // namespace totals
