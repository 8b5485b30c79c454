// The rows of the table "System Data" of the database generations: one writer
// and one reader per kind of record (SystemRows.h). A writer turns the
// object's data into its rows; a reader takes one row ("Data" with its 21
// bytes of header space) back: false, and nothing changed, for a row too
// short for its record or holding what no record can.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRows.h"

#include <span>
#include <string>
#include <vector>

namespace sysdata {

#define TZ_SYSTEM_ROW_KIND(Kind)                                                                       \
  TZ418CNV_EXPORT void Write##Kind##Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows); \
  TZ418CNV_EXPORT bool Read##Kind##Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row,          \
                                       std::size_t length);

TZ_SYSTEM_ROW_KIND(SystemParameters) // 86
TZ_SYSTEM_ROW_KIND(SignOn)           // 1
TZ_SYSTEM_ROW_KIND(SignOff)          // 2
TZ_SYSTEM_ROW_KIND(StoreName)        // 3
TZ_SYSTEM_ROW_KIND(SalesMessages)    // 6
TZ_SYSTEM_ROW_KIND(AddLabel)         // 4
TZ_SYSTEM_ROW_KIND(BarcodeFormats)   // 7
TZ_SYSTEM_ROW_KIND(TaxRates)         // 20
TZ_SYSTEM_ROW_KIND(StoredTares)      // 19
TZ_SYSTEM_ROW_KIND(CurrencyRate)     // 15
TZ_SYSTEM_ROW_KIND(DepartmentNames)  // 39
TZ_SYSTEM_ROW_KIND(DepartmentAssignments) // 40
TZ_SYSTEM_ROW_KIND(ScrollAssignments)     // 44
TZ_SYSTEM_ROW_KIND(ScrollMessages)   // 45
TZ_SYSTEM_ROW_KIND(Operators)        // 60
TZ_SYSTEM_ROW_KIND(TrainingText)     // 61
TZ_SYSTEM_ROW_KIND(Discounts)        // 62
TZ_SYSTEM_ROW_KIND(SalesSecurity)    // 64
TZ_SYSTEM_ROW_KIND(ManagerSecurity)  // 96
TZ_SYSTEM_ROW_KIND(PaymentKeys)      // 72
TZ_SYSTEM_ROW_KIND(PromotionBatches) // 82
TZ_SYSTEM_ROW_KIND(AccountRecords)   // 79
TZ_SYSTEM_ROW_KIND(GroupNames)       // 70

#undef TZ_SYSTEM_ROW_KIND

// The account records' rows between the objects of a pass in memory: to
// takes what reading the rows from writes gives it.
TZ418CNV_EXPORT bool StepAccountRecordsRows(SYSTEM_DATA& from, const RowContext& written, SYSTEM_DATA& to,
                                            const RowContext& context);

// The lists of texts whose rows carry an index and the text, by what the
// notes call them.
inline constexpr char kSalesMessagesName[] = "sales messages";
inline constexpr char kDepartmentNamesName[] = "department names";
inline constexpr char kGroupNamesName[] = "group names";
inline constexpr char kScrollMessagesName[] = "scroll messages";

// What reading the rows of texts (the empty ones left out where skipEmpty)
// gives to, without them: each text up to its first NUL at its index; the
// writer's notes are its own.
TZ418CNV_EXPORT void StepIndexedTexts(const std::vector<std::string>& texts, bool skipEmpty,
                                      const RowContext& written, std::vector<std::string>& to);
// Such a list's kind between the objects of a pass, and what its writer notes.
template <auto Member, bool SkipEmpty>
bool StepIndexedTextsRows(SYSTEM_DATA& from, const RowContext& written, SYSTEM_DATA& to, const RowContext&)
{
  StepIndexedTexts(from.*Member, SkipEmpty, written, to.*Member);
  return true;
}
template <auto Member, const char* Name>
void NoteIndexedTextsRows(const SYSTEM_DATA& data, const RowContext& context)
{
  ByteNumberable(context, (data.*Member).size(), Name);
}

// The sales-security defaults of P4000 (entry k+1 is the default level of
// sales function k) and the powers of ten a currency row names by index.
TZ418CNV_EXPORT std::span<const BYTE> SalesSecurityDefaults(int generation);
TZ418CNV_EXPORT std::span<const LONG> DecimalFactors();
// The scale's state number of each security index (index 0 stands for none).
TZ418CNV_EXPORT std::span<const DWORD> IndexToStateTable();

} // namespace sysdata
