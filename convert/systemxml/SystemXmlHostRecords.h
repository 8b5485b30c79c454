// The host records of the system section of the XML generations (P7000 on):
// for every item, its receive (ask the scale, store what comes into
// SYSTEM_DATA) and its send (requests from what SYSTEM_DATA holds), over the
// family's link. Which items run, in which order, and the XML element each
// receive is followed by are the caller's; the traceability, e-mail alert
// and nutrient items are SystemXmlHostTrace.h.
//
// Every function returns 0 or the item's first failure. An item of one
// query answers that query's result as it is, so that its caller knows
// whether the scale answered. In a loop of queries the scale's answer that
// it has no such record (kNoFurtherRecord and the link's other end-of-store
// answers) is no failure: a loop over numbers goes on after any failure,
// and a series that asks while the scale answers with a record ends at the
// first answer without one. A series that still gets records after its cap
// (the link's SeriesCap, else the series' own) stops there with
// kSeriesCapHit recorded for its table. An item whose converter switch is
// off, or that the object's generation does not have, exchanges nothing and
// returns 0.
//
// Requests are built whole each time: a byte no field sets is 0. Replies are
// read within their length; a reply shorter than the bytes an item takes
// reads as if filled up with zeros, and its texts end at their NUL or at the
// reply's end. Whatever is copied into a fixed field is cut to the field.
// Multi-byte numbers go in the scale's byte order (SystemXmlByteOrder.h).
// Nothing here logs what it moves (operator PINs, the e-mail password).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlLink.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace sysxml {

// What the items look at: the object's generation, the converter's limits
// (null: every switch off and every count 0) and its conversion action.
struct XmlHostScope {
  int generation;
  const EDIT_LIMITS* limits;
  int action;
};

// The record version a request of a table id carries for an object of a
// generation (P7000 to P7700); 0 for a table the generation does not use or
// a generation before P7000.
TZ418CNV_EXPORT WORD XmlHostRecordVersion(WORD tableId, int generation);

// ---- The items --------------------------------------------------------------------------
//
// Tables: system parameters 86 (12, 13, 16, 17 or 21 bytes by generation),
// sign-on 1, sign-off 2, store name 3, sales messages 6, scroll messages 45,
// group names 70, department names 39, report message 126 (P7200), add label
// 4, barcode formats 7, tax rates 20, stored tares 19, currency rates 15,
// department assignment 40, scroll assignment 44, operators 60, discounts
// 62, sales security 64, manager security 96, payment keys 72, batch
// promotions 82, account records 79, operator training text 61, pack-run
// store 103, pack-run data names 104, info labels 106, vouchers 112, totals
// batch 114, pack-run quick change 124 (P7200), PLU data print records 127
// (P7300), mix-and-match records 125 (P7500).
//
// What the receives keep: texts, scroll messages, barcode formats, tax
// rates, stored tares, currency rates, operators and discounts are set at
// their number (the list growing); payment keys, pack runs and totals
// batches are appended; batch promotions, account records, pack-run data
// names and info labels are inserted at their number (later entries move
// up); vouchers, PLU data print and mix-and-match records are set in their
// maps. An empty pack-run store takes its first record twice (entry 0 is
// never sent). The sales-security receive of P7000 to P7200 sets
// salesV64Level to 1 and the manager one managerV64Levels to 0, 1, 0; from
// P7300 they stay as they are.
#define TZ_XML_HOST_ITEM(Item)                                                                                    \
  TZ418CNV_EXPORT int Receive##Item(ISystemXmlLink& link, const XmlHostScope& scope, sysdata::SYSTEM_DATA& data); \
  TZ418CNV_EXPORT int Send##Item(ISystemXmlLink& link, const XmlHostScope& scope, const sysdata::SYSTEM_DATA& data);

TZ_XML_HOST_ITEM(SystemParameters)
TZ_XML_HOST_ITEM(SignOn)
TZ_XML_HOST_ITEM(SignOff)
TZ_XML_HOST_ITEM(StoreName)
TZ_XML_HOST_ITEM(SalesMessages)
TZ_XML_HOST_ITEM(ScrollMessages)
TZ_XML_HOST_ITEM(GroupNames)
TZ_XML_HOST_ITEM(DepartmentNames)
TZ_XML_HOST_ITEM(ReportMessage)
TZ_XML_HOST_ITEM(AddLabel)
TZ_XML_HOST_ITEM(BarcodeFormats)
TZ_XML_HOST_ITEM(TaxRates)
TZ_XML_HOST_ITEM(StoredTares)
TZ_XML_HOST_ITEM(CurrencyRates)
TZ_XML_HOST_ITEM(DepartmentAssign)
TZ_XML_HOST_ITEM(ScrollAssign)
TZ_XML_HOST_ITEM(OperatorDetails)
TZ_XML_HOST_ITEM(DiscountRecords)
TZ_XML_HOST_ITEM(SalesSecurity)
TZ_XML_HOST_ITEM(ManagerSecurity)
TZ_XML_HOST_ITEM(SecurityLevels) // sales, then manager
TZ_XML_HOST_ITEM(PaymentKeyRecords)
TZ_XML_HOST_ITEM(PromoBatchRecords)
TZ_XML_HOST_ITEM(AccountFileRecords)
TZ_XML_HOST_ITEM(OperatorTrainingText)
TZ_XML_HOST_ITEM(PackRunStore)
TZ_XML_HOST_ITEM(PackRunDataName)
TZ_XML_HOST_ITEM(InfoLabels)
TZ_XML_HOST_ITEM(Vouchers)
TZ_XML_HOST_ITEM(TotalsBatch)
TZ_XML_HOST_ITEM(PackRunQuickChange)
TZ_XML_HOST_ITEM(PluDataPrintRecords)
TZ_XML_HOST_ITEM(MixAndMatchRecords)

#undef TZ_XML_HOST_ITEM

// ---- What the item files share ----------------------------------------------------------

inline constexpr std::size_t kHostHeader = 21; // the command header before every key and record
inline constexpr long kNoMinimumAnswer = -1;

// One item's exchanges with one table: every request carries the table's
// record version for the object's generation; the item's result is its
// first failure.
class TZ418CNV_EXPORT XmlHostItem {
public:
  XmlHostItem(ISystemXmlLink& link, const XmlHostScope& scope, WORD tableId);

  char ByteOrder() const { return m_order; }
  int Generation() const { return m_scope.generation; }
  const EDIT_LIMITS* Limits() const { return m_scope.limits; }

  // The item's one query: every result but 0 is its failure.
  int Query(const std::vector<BYTE>& request, long minimumAnswer);
  // A query of a loop: the scale's answer that it has no such record is no failure.
  int QueryInLoop(const std::vector<BYTE>& request, long minimumAnswer);
  int Update(const std::vector<BYTE>& request, long minimumAnswer = kNoMinimumAnswer);
  // An update whose first fixedPart bytes after the header go in every packet.
  int UpdateWithFixedPart(const std::vector<BYTE>& request, long minimumAnswer, std::size_t fixedPart);

  // The last reply as length bytes, header included: cut, or filled up with zeros.
  std::vector<BYTE> Reply(std::size_t length) const;
  std::size_t ReplyLength() const;
  // The last reply's text at `at`, ending at its NUL or at the reply's end.
  std::string ReplyText(std::size_t at) const;

  // The most records an open-ended series takes: the link's cap, else the
  // series' own; never more than its key can number.
  long SeriesCap(long own, long most) const;
  // Records kSeriesCapHit for the table; the item's result from then on.
  int CapHit();
  // Records a failure of the item's own for the table.
  int Record(int result);
  void Note(int result);
  int Result() const { return m_first; }

private:
  int Exchange(BYTE action, const std::vector<BYTE>& request, long minimumAnswer);
  int Send(BYTE action, const std::vector<BYTE>& request, long minimumAnswer);

  ISystemXmlLink& m_link;
  XmlHostScope m_scope;
  WORD m_tableId;
  char m_order;
  int m_first = 0;
};

// Asks up to `asks` times while the scale answers with a record: ask(n)
// makes the n-th query (n from 0, through QueryInLoop) and returns its result,
// take(n) stores its reply. An answer after `cap` records is not taken: the item records
// kSeriesCapHit and stops. Returns the item's result.
template <class Ask, class Take>
int AskWhileAnswered(XmlHostItem& item, long asks, long cap, Ask ask, Take take)
{
  for (long n = 0; n < asks; ++n) {
    if (ask(n) != 0)
      break;
    if (n >= cap)
      return item.CapHit();
    take(n);
  }
  return item.Result();
}

// The records whose row layouts keep their numbers most significant byte
// first (add label, discounts, payment keys, batch promotions, PLU data
// print records, AI entries): packed so, a record is what an 'N' scale
// takes; for any other scale the record's swap, given 'N', puts its numbers
// back in the PC's order. What a swap does for every code (the promotion's
// day byte) is done on either path.
using RecordSwap = void (*)(std::span<BYTE> record, char code);
TZ418CNV_EXPORT std::vector<BYTE> PackForScale(const reclayout::Layout& layout, const void* values,
                                               std::size_t valuesSize, int generation, RecordSwap swap,
                                               char byteOrder);
// False, and values unchanged, when bytes are shorter than the record.
TZ418CNV_EXPORT bool UnpackFromScale(const reclayout::Layout& layout, std::span<const BYTE> bytes, void* values,
                                     std::size_t valuesSize, int generation, RecordSwap swap, char byteOrder);
template <class Values>
std::vector<BYTE> PackForScale(const reclayout::Layout& layout, const Values& values, int generation,
                               RecordSwap swap, char byteOrder)
{
  return PackForScale(layout, &values, sizeof values, generation, swap, byteOrder);
}
template <class Values>
bool UnpackFromScale(const reclayout::Layout& layout, std::span<const BYTE> bytes, Values& values, int generation,
                     RecordSwap swap, char byteOrder)
{
  return UnpackFromScale(layout, bytes, &values, sizeof values, generation, swap, byteOrder);
}

// Ends a text field read from a scale: a field the scale filled to the last
// byte keeps one character fewer.
template <std::size_t N>
void EndText(char (&field)[N])
{
  field[N - 1] = '\0';
}

} // namespace sysxml
