// The rules of the PLU list that need no window: the texts of a record's row,
// the order the list sorts in, the quick search, the number proposed for a
// new record and the quick price change. The list page and the product view
// show what these give; tests drive them directly too.
#pragma once
#include "convert/plu/PluItem.h"
#include "platform/types/WinTypes.h"

#include <string>
#include <vector>

class CProductDoc;

namespace plulist {

// Columns of the list, in order.
enum Column { kDepartmentColumn, kPluColumn, kDescriptionColumn, kPriceColumn, kColumnCount };
// Sort keys; a negative key sorts descending.
enum SortKey { kSortDepartment = 1, kSortPlu = 2, kSortDescription = 3, kSortPrice = 4 };
// Product type of a non-weighed record whose price is negative.
inline constexpr int kNegativePriceType = 2;
// The highest PLU number of any generation.
inline constexpr ULONGLONG kMaxPluNumber = 9999999999999ULL;

// The price column: |price| in the document's price format; " /nn" with the
// price multiple for a non-weighed record; a minus before the digits for a
// negative-price record.
std::string FormatPrice(const CPLUItem& record, const CProductDoc& document);
// Department "%2d" and the PLU number right-aligned in 13 characters.
std::string FormatDepartment(const CPLUItem& record);
std::string FormatPluNumber(const CPLUItem& record);
// The record's description as the list shows it: the display text, or text 1
// when that is empty or the generation has one text; at most maxChars.
std::u16string Description(const CPLUItem* record, const CProductDoc& document, int maxChars);

// The price the price edit shows: negative for a negative-price record.
long ShownPrice(const CPLUItem& record);

// Sorts the document's rows by key (descending when negative). Equal rows
// keep their order, so key 1 changes nothing.
void SortRows(CProductDoc& document, int key);
// The key a click on column gives, from the current key: the same column
// again reverses the order.
int SortKeyOfClick(int column, int currentKey);

// The first row (in list order) of department and number; -1 when none.
int FindRow(const CProductDoc& document, int department, ULONGLONG number);

// The smallest free number from 1 upward in department 0, looked for no
// further than one past the number of records.
ULONGLONG ProposeNumber(const CProductDoc& document);

// The price edit was changed to value.
enum class PriceChange { Same, Refused, Stored };
// A weighed record refuses a negative price; a negative price makes the
// record non-weighed with a negative price, status included.
PriceChange StorePrice(CPLUItem& record, long value);

} // namespace plulist
