// What the totals workbook names things by: the scale's currency and weight
// symbols, its name tables (payment keys, groups, departments, discounts,
// pack-run data names) and the translated texts (category 31) of titles,
// sheet names and types. A number beyond a name table has no name: an
// empty text, never a read past the table.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace totals {

inline constexpr int kTotalsTextCategory = 31;

// The translated text of a key of the totals' category.
TZ418CNV_EXPORT std::string TotalsText(const char* key, UINT defaultId);

struct TZ418CNV_EXPORT TotalsLabels {
  std::string currencySymbol;
  std::string weightSymbol;
  std::vector<std::string> paymentKeyNames; // key n at n - 1
  std::vector<std::string> groupNames;
  std::vector<std::string> departmentNames;
  std::vector<std::string> discountNames;
  std::array<std::vector<std::string>, 4> packRunNames; // by level 1 to 3, then item

  // "text (symbol)", or the text alone when the symbol is empty.
  std::string TitleWithCurrency(const std::string& text) const;
  std::string TitleWithWeightSym(const std::string& text) const;
  // "taxRef n (symbol)": the brackets stay when the symbol is empty.
  std::string TaxTitle(int taxNumber) const;
  // The name of key index k (from 0), in its currency form, or with " (n)"
  // for the count column; keys beyond the table are titled by default.
  std::string PaymentKeyTitle(std::size_t keyIndex, bool count) const;
  // "declared " and the value title of the key.
  std::string DeclaredTitle(std::size_t keyIndex) const;
  // "level L_I - name", in its currency or weight form.
  std::string PackRunTitle(int level, int item, bool currency) const;

  // The translated "payment" text and the key's number.
  static std::string GetDefaultPaymentDescription(int number);
  // The name a payment key gets into the table as key n: its own, the
  // default when it has none, and the default with its own in brackets when
  // an earlier key has the same name (case aside).
  std::string PaymentKeyName(int number, const std::string& name) const;

  static std::string SecurityTypeToString(BYTE type);
  static std::string TransTypeToString(BYTE type);

  // The entry of a name table; empty beyond it.
  static std::string NameAt(const std::vector<std::string>& table, std::size_t index);
  // Sets an entry, growing the table to hold it.
  static void SetNameAt(std::vector<std::string>& table, std::size_t index, const std::string& name);
};

} // namespace totals
