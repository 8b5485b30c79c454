// Host records of the system section of the XML generations
// (SystemXmlHostRecords.h).
#include "convert/systemxml/SystemXmlHostRecords.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemBlockIO.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/system/SystemDatabaseLayoutsP5000.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemLayouts.h"
#include "convert/system/SystemRows.h"
#include "convert/systemxml/SystemXmlAdditions.h"
#include "convert/systemxml/SystemXmlByteOrder.h"
#include "convert/systemxml/SystemXmlRecordItems.h"
#include "convert/systemxml/SystemXmlSetup.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace sysxml {

namespace {

using sysdata::SYSTEM_DATA;

// Payload offset in both requests and replies. The sizes worked out further down (55 for a 34-byte
// record, 242 for a voucher) put it at 21, which is why fixed offsets such as 21 to 25 can stand
// beside expressions in R.
constexpr std::size_t R = kHostHeader;
// Numbers the PC holds: little-endian, as any code other than 'N' names.
constexpr char kPcOrder = 'I';

constexpr WORD kSignOnTable = 1;
constexpr WORD kSignOffTable = 2;
constexpr WORD kStoreNameTable = 3;
constexpr WORD kAddLabelTable = 4;
constexpr WORD kSalesMessageTable = 6;
constexpr WORD kBarcodeFormatTable = 7;
constexpr WORD kCurrencyRateTable = 15;
constexpr WORD kStoredTareTable = 19;
constexpr WORD kTaxRateTable = 20;
constexpr WORD kDepartmentNameTable = 39;
constexpr WORD kDepartmentAssignTable = 40;
constexpr WORD kScrollAssignTable = 44;
constexpr WORD kScrollMessageTable = 45;
constexpr WORD kOperatorTable = 60;
constexpr WORD kTrainingTextTable = 61;
constexpr WORD kDiscountTable = 62;
constexpr WORD kSalesSecurityTable = 64;
constexpr WORD kGroupNameTable = 70;
constexpr WORD kPaymentKeyTable = 72;
constexpr WORD kAccountTable = 79;
constexpr WORD kPromotionTable = 82;
constexpr WORD kSystemParameterTable = 86;
constexpr WORD kManagerSecurityTable = 96;
constexpr WORD kPackRunStoreTable = 103;
constexpr WORD kPackRunDataNameTable = 104;
constexpr WORD kInfoLabelTable = 106;
constexpr WORD kVoucherTable = 112;
constexpr WORD kTotalsBatchTable = 114;
constexpr WORD kQuickChangeTable = 124;
constexpr WORD kMixAndMatchTable = 125;
constexpr WORD kReportMessageTable = 126;
constexpr WORD kPluDataPrintTable = 127;

// ---- Record versions -------------------------------------------------------------------

// Columns: P7000, P7100, P7200, P7300, P7400, P7500 to P7600, P7700; 0 where
// the generation has no such table.
constexpr std::size_t kVersionColumns = 7;
// One table id with its record version for the generation columns. The array is positional, so a
// new generation needs a higher kVersionColumns, another value in each row and another case in
// VersionColumn; a row left short would be filled with 0, which reads as no such table.
struct VersionRow {
  WORD tableId;
  WORD versions[kVersionColumns];
};
// Table 86 on a P7600 takes column 5 and so version 7400, while table 125 on a P7400 takes column
// 4 and gets 0. The first nonzero column of 124, 125, 126 and 127 matches the generation test made
// by their receive and send functions, so change both together. Rows whose id has no constant
// above are still answered by XmlHostRecordVersion.
constexpr VersionRow kVersions[] = {
  {1, {11, 11, 11, 11, 11, 11, 11}},
  {2, {11, 11, 11, 11, 11, 11, 11}},
  {3, {11, 11, 11, 11, 11, 11, 11}},
  {4, {5300, 5300, 5300, 5300, 5300, 5300, 5300}},
  {6, {11, 11, 11, 11, 11, 11, 11}},
  {7, {5000, 5000, 5000, 5000, 5000, 5000, 5000}},
  {15, {6100, 6100, 6100, 6100, 6100, 6100, 6100}},
  {19, {5000, 5000, 5000, 5000, 5000, 5000, 5000}},
  {20, {11, 11, 11, 11, 11, 11, 11}},
  {39, {11, 11, 11, 11, 11, 11, 11}},
  {40, {11, 11, 11, 11, 11, 11, 11}},
  {44, {11, 11, 11, 11, 11, 11, 11}},
  {45, {6000, 6000, 6000, 6000, 6000, 6000, 6000}},
  {60, {11, 11, 11, 11, 11, 11, 11}},
  {61, {11, 11, 11, 11, 11, 11, 11}},
  {62, {11, 11, 11, 11, 11, 11, 11}},
  {64, {6000, 6000, 7200, 7300, 7300, 7300, 7300}},
  {70, {11, 11, 11, 11, 11, 11, 11}},
  {72, {11, 7100, 7100, 7100, 7100, 7100, 7100}},
  {79, {4000, 4000, 4000, 4000, 4000, 4000, 4000}},
  {82, {11, 11, 11, 11, 11, 11, 11}},
  {83, {6000, 6000, 6000, 6000, 6000, 6000, 6000}},
  {86, {5000, 5000, 7200, 7300, 7400, 7400, 7700}},
  {87, {6000, 6000, 6000, 6000, 6000, 6000, 6000}},
  {96, {5200, 5200, 5200, 5200, 5200, 5200, 5200}},
  {98, {6000, 6000, 6000, 6000, 6000, 6000, 6000}},
  {99, {4000, 4000, 4000, 4000, 4000, 4000, 4000}},
  {103, {5200, 6300, 6300, 6300, 6300, 6300, 6300}},
  {104, {4000, 4000, 4000, 4000, 4000, 4000, 4000}},
  {106, {4000, 4000, 4000, 4000, 4000, 4000, 4000}},
  {108, {6000, 6000, 6000, 6000, 6000, 6000, 6000}},
  {109, {4000, 4000, 4000, 4000, 4000, 4000, 4000}},
  {110, {5000, 5000, 5000, 5000, 5000, 5000, 5000}},
  {111, {5200, 5200, 5200, 5200, 5200, 5200, 5200}},
  {112, {5000, 5000, 5000, 5000, 5000, 5000, 5000}},
  {114, {5000, 5000, 5000, 5000, 5000, 5000, 5000}},
  {115, {5000, 5000, 5000, 5000, 5000, 5000, 5000}},
  {116, {5000, 5000, 5000, 5000, 5000, 5000, 5000}},
  {118, {6000, 6000, 6000, 6000, 6000, 6000, 6000}},
  {124, {0, 0, 7200, 7200, 7200, 7200, 7200}},
  {125, {0, 0, 0, 0, 0, 7500, 7500}},
  {126, {0, 0, 7200, 7200, 7200, 7200, 7200}},
  {127, {0, 0, 0, 6400, 6400, 6400, 6400}},
};

// The column of a generation; P7501 and P7600 (which has no system class of
// its own) answer as P7500.
int VersionColumn(int generation)
{
  // The numbers returned are positions in VersionRow::versions, so their order must stay that of
  // the columns. An unknown generation gives -1, which XmlHostRecordVersion must test before it
  // uses the number as an index.
  switch (generation) {
  case gen::kP7000:
    return 0;
  case gen::kP7100:
    return 1;
  case gen::kP7200:
    return 2;
  case gen::kP7300:
    return 3;
  case gen::kP7400:
    return 4;
  case gen::kP7500:
  case gen::kP7501:
  case gen::kP7600:
    return 5;
  case gen::kP7700:
    return 6;
  default:
    return -1;
  }
}

// ---- Requests and lists --------------------------------------------------------------

// A request of size bytes, all zero but the key byte at `at` (none when at
// stands in the header).
std::vector<BYTE> KeyRequest(std::size_t size, std::size_t at = 0, BYTE key = 0)
{
  std::vector<BYTE> request(size, 0);
  // The lower bound keeps the header bytes zero, and it is what makes the default at = 0 mean a
  // request without a key. The upper bound makes a key beyond the request drop out instead of
  // being written past its end.
  if (at >= R && at < size)
    request[at] = key;
  return request;
}

// An index byte at 21, then the text and its NUL.
std::vector<BYTE> TextRequest(BYTE index, const std::string& text)
{
  // KeyRequest(R + 1, R, index) ends with the index byte, so the appended text starts at R + 1,
  // the same place from which the receive functions read it with ReplyText(R + 1).
  std::vector<BYTE> request = KeyRequest(R + 1, R, index);
  sysdata::AppendText(request, text);
  return request;
}

void Append(std::vector<BYTE>& request, const std::vector<BYTE>& bytes)
{
  request.insert(request.end(), bytes.begin(), bytes.end());
}

// The result is a view, not a copy: a swap done through it changes the vector itself. The vector
// must already hold at + size bytes, and resizing it afterwards would leave the view dangling.
std::span<BYTE> Part(std::vector<BYTE>& bytes, std::size_t at, std::size_t size)
{
  return std::span<BYTE>(bytes).subspan(at, size);
}

// A text copied into a request, at most `chars` characters (the NUL after
// them is the request's zero).
void PutText(std::vector<BYTE>& request, std::size_t at, const char* text, std::size_t field, std::size_t chars)
{
  // Two limits apply. field bounds the search for the NUL, so a text array without one is not read
  // past its end; chars bounds what is written. The request must already have room for the
  // characters at this offset, since nothing is grown here.
  const std::size_t length = std::min(strnlen(text, field), chars);
  std::copy_n(text, length, request.begin() + static_cast<std::ptrdiff_t>(at));
}

BYTE Limit(const XmlHostScope& scope, edit_limits::u8 EDIT_LIMITS::*field)
{
  // Without limits a limit counts as 0. Loops that run from 0 up to and including the limit then
  // still handle entry 0, while loops over 1 to the limit, or below the limit, do nothing.
  return scope.limits != nullptr ? scope.limits->*field : BYTE{0};
}

bool SwitchOn(const XmlHostScope& scope, edit_limits::u8 EDIT_LIMITS::*field)
{
  // Some limit fields serve as switches: any value but 0 turns the table on, and a scope without
  // limits has them off. The functions that test such a switch then return 0, success, without any
  // exchange.
  return Limit(scope, field) != 0;
}

// ---- Texts ---------------------------------------------------------------------------

// Sign-on, sign-off, store name: one query; the reply names its line.
int ReceiveFirstText(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, std::vector<std::string>& lines)
{
  XmlHostItem item(link, scope, table);
  if (item.Query(KeyRequest(R + 1, R, 0), 2) == 0)
    sysdata::SetAtGrow(lines, item.Reply(R + 1)[R], item.ReplyText(R + 1));
  return item.Result();
}

// Only line 0 goes.
int SendFirstText(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, const std::vector<std::string>& lines)
{
  XmlHostItem item(link, scope, table);
  // An empty list sends nothing and counts as success. If the list has a front line, it is sent
  // even when its text is empty, unlike in SendNumberedTexts.
  if (!lines.empty())
    item.Update(TextRequest(0, lines.front()));
  return item.Result();
}

// Lines 0 to last, each at its own number.
int ReceiveNumberedTexts(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, BYTE last,
                         std::vector<std::string>& lines)
{
  XmlHostItem item(link, scope, table);
  // last is included, so a limit of 10 asks eleven lines, 0 to 10. The counter is an int because a
  // BYTE compared with a last of 255 would wrap to 0 and the loop would not end. A line that fails
  // is passed over and keeps what the list held.
  for (int n = 0; n <= last; ++n)
    if (item.QueryInLoop(KeyRequest(R + 1, R, static_cast<BYTE>(n)), 2) == 0)
      sysdata::SetAtGrow(lines, static_cast<std::size_t>(n), item.ReplyText(R + 1));
  return item.Result();
}

// The non-empty lines up to last.
int SendNumberedTexts(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, BYTE last,
                      const std::vector<std::string>& lines)
{
  XmlHostItem item(link, scope, table);
  // The limit is widened before 1 is added, so 255 gives 256 lines and the cast to BYTE below
  // loses nothing. Lines beyond the limit are not sent, and an empty line within it makes no
  // request.
  const std::size_t count = std::min<std::size_t>(lines.size(), std::size_t{last} + 1);
  for (std::size_t n = 0; n < count; ++n)
    if (!lines[n].empty())
      item.Update(TextRequest(static_cast<BYTE>(n), lines[n]));
  return item.Result();
}

// ---- Single numbers (tax rates, stored tares) -----------------------------------------------

constexpr std::size_t kValueRequest = 26;
// The value takes the four bytes 21 to 24 and the index follows it at 25, the reverse of the text
// requests, where the index comes first. That makes 26 bytes in all, five of them after the
// header, which is the minimum answer asked for below.
constexpr std::size_t kValueIndexAt = 25;

// Reads one 32-bit number for each index from 0 to last. The bytes are first brought to PC order
// by the table's swap and then read as little-endian: 2000 from an 'N' scale arrives as 00 00 07
// D0 and is read as D0 07 00 00. An index that fails leaves its entry as it was.
template <class Value>
int ReceiveValues(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, BYTE last, RecordSwap swap,
                  std::vector<Value>& values)
{
  XmlHostItem item(link, scope, table);
  for (int n = 0; n <= last; ++n) {
    if (item.QueryInLoop(KeyRequest(kValueRequest, kValueIndexAt, static_cast<BYTE>(n)), 5) != 0)
      continue;
    std::vector<BYTE> reply = item.Reply(kValueRequest);
    // The swap gets the whole reply with its header, not just the record, because it works on
    // positions within the full 26 bytes. It must run before the value is read in PC order.
    swap(reply, item.ByteOrder());
    const auto value = static_cast<Value>(sysdata::GetOrdered32(reply.data() + R, kPcOrder));
    sysdata::SetAtGrow(values, static_cast<std::size_t>(n), value);
  }
  return item.Result();
}

// The counterpart of ReceiveValues: the number is written in PC order and the swap then turns the
// whole request into the scale's order. Values of 0 are sent like any others, so the scale
// receives the full list up to the limit.
template <class Value>
int SendValues(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, BYTE last, RecordSwap swap,
               const std::vector<Value>& values)
{
  XmlHostItem item(link, scope, table);
  const std::size_t count = std::min<std::size_t>(values.size(), std::size_t{last} + 1);
  for (std::size_t n = 0; n < count; ++n) {
    std::vector<BYTE> request = KeyRequest(kValueRequest, kValueIndexAt, static_cast<BYTE>(n));
    sysdata::PutOrdered32(request, R, static_cast<DWORD>(values[n]), kPcOrder);
    // The order of steps matters: the swap reorders bytes already in place, so it must come after
    // PutOrdered32 and before Update. The index at 25 is a single byte and has no order.
    swap(request, item.ByteOrder());
    item.Update(request);
  }
  return item.Result();
}

// ---- Assignments -----------------------------------------------------------------------

constexpr std::size_t kAssignmentBytes = 32;

// The 32 assignment bytes follow the header directly, without an index. The list is replaced as a
// whole, and just when the query succeeds; after a failure the old list stays.
int ReceiveAssignment(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, std::vector<BYTE>& list)
{
  XmlHostItem item(link, scope, table);
  if (item.Query(KeyRequest(R), kAssignmentBytes) == 0) {
    const std::vector<BYTE> reply = item.Reply(R + kAssignmentBytes);
    list.assign(reply.begin() + R, reply.end());
  }
  return item.Result();
}

// At most 32 bytes go out. A shorter list is not padded: ten entries give a request of 21 + 10 =
// 31 bytes, and an empty list still sends the bare header.
int SendAssignment(ISystemXmlLink& link, const XmlHostScope& scope, WORD table, const std::vector<BYTE>& list)
{
  XmlHostItem item(link, scope, table);
  const auto bytes = static_cast<std::ptrdiff_t>(std::min(list.size(), kAssignmentBytes));
  std::vector<BYTE> request = KeyRequest(R);
  request.insert(request.end(), list.begin(), list.begin() + bytes);
  item.Update(request);
  return item.Result();
}

// ---- Security --------------------------------------------------------------------------

// P7000 to P7200 keep these apart from the lists, as a receive leaves them.
bool KeepsSecurityApart(int generation)
{
  // This relies on the generation constants rising with the model, as the other range tests in
  // this code do.
  return generation < gen::kP7300;
}

// ---- Open-ended series -------------------------------------------------------------------

// A count byte numbers 256 requests.
constexpr long kByteKeys = 256;
// A two-byte number tells 65536 requests apart. The callers cap their series one below the number
// of keys, so a running number cannot wrap round to 0 and ask for records already received.
constexpr long kWordKeys = 65536;

// Series asked by range and count: byte 21 the first number of the range,
// 22 its last, 23 the records received so far; the reply's byte 24 names the
// record's place, which follows from 25.
constexpr std::size_t kRangeFirstAt = 21;
constexpr std::size_t kRangeLastAt = 22;
constexpr std::size_t kCountAt = 23;
constexpr std::size_t kPlaceAt = 24;
constexpr std::size_t kPlacedRecordAt = 25;

// Builds the question for the next record of a range. With three records received and the range 1
// to 50, bytes 21, 22 and 23 are 1, 50 and 3. The size must exceed 23, as the bytes are set
// without a check, and the count is cut to one byte, so callers keep it below 256.
std::vector<BYTE> RangeRequest(std::size_t size, BYTE first, BYTE last, long count)
{
  std::vector<BYTE> request = KeyRequest(size);
  request[kRangeFirstAt] = first;
  request[kRangeLastAt] = last;
  request[kCountAt] = static_cast<BYTE>(count);
  return request;
}

} // namespace

// ---- Shared ------------------------------------------------------------------------------

WORD XmlHostRecordVersion(WORD tableId, int generation)
{
  // Both an unknown generation and an unknown table give 0, the same answer as a table that the
  // generation does not have, so a caller cannot tell these cases apart.
  const int column = VersionColumn(generation);
  if (column < 0)
    return 0;
  for (const VersionRow& row : kVersions)
    if (row.tableId == tableId)
      return row.versions[static_cast<std::size_t>(column)];
  return 0;
}

// An item serves one table during one receive or send. Functions build requests, pass them through
// Query, QueryInLoop or Update, read the reply, and return the first failure that the item kept.
// The link's byte order is read once here, so the link must know its scale before an item is made.
XmlHostItem::XmlHostItem(ISystemXmlLink& link, const XmlHostScope& scope, WORD tableId)
  : m_link(link), m_scope(scope), m_tableId(tableId), m_order(link.ByteOrder())
{
}

// For a table with a single question: any nonzero result is kept as the item's result. Where one
// missing record is normal, use QueryInLoop instead.
int XmlHostItem::Query(const std::vector<BYTE>& request, long minimumAnswer)
{
  return Exchange('Q', request, minimumAnswer);
}

// For series in which single records may be missing. The caller sees every result and can skip the
// record, but just a transfer failure is kept for the final result. Asking for 50 labels when the
// scale holds 3 therefore still ends in success.
int XmlHostItem::QueryInLoop(const std::vector<BYTE>& request, long minimumAnswer)
{
  const int result = Send('Q', request, minimumAnswer);
  if (syshost::IsTransferFailure(result))
    Note(result);
  return result;
}

// Unlike QueryInLoop, an update keeps any nonzero result, as a record the scale refuses is a
// failure of the send. The send loops go on with the remaining records, and the first failure is
// what they return.
int XmlHostItem::Update(const std::vector<BYTE>& request, long minimumAnswer)
{
  return Exchange('U', request, minimumAnswer);
}

// Goes to the link directly because Send has no place for the fixed part. The version, the table
// and the noting of the result must therefore be kept in step with Exchange and Send by hand.
int XmlHostItem::UpdateWithFixedPart(const std::vector<BYTE>& request, long minimumAnswer, std::size_t fixedPart)
{
  const int result = m_link.ExchangeWithFixedPart(XmlHostRecordVersion(m_tableId, m_scope.generation), m_tableId,
                                                  'U', request, minimumAnswer, fixedPart);
  Note(result);
  return result;
}

int XmlHostItem::Exchange(BYTE action, const std::vector<BYTE>& request, long minimumAnswer)
{
  const int result = Send(action, request, minimumAnswer);
  Note(result);
  return result;
}

// The one way to the link for Query, QueryInLoop and plain updates. It looks up the record version
// but does not note the result, which lets QueryInLoop decide what counts as a failure.
int XmlHostItem::Send(BYTE action, const std::vector<BYTE>& request, long minimumAnswer)
{
  return m_link.Exchange(XmlHostRecordVersion(m_tableId, m_scope.generation), m_tableId, action, request,
                         minimumAnswer);
}

// Returns a copy of exactly the length asked for: a longer reply is cut and a shorter one filled
// up with zeros. Callers can thus read fixed offsets without checks: Reply(22) on a 10-byte answer
// ends in twelve zeros. The copy also outlasts the next exchange, after which the link's own reply
// may differ.
std::vector<BYTE> XmlHostItem::Reply(std::size_t length) const
{
  const std::vector<BYTE>& reply = m_link.Reply();
  std::vector<BYTE> bytes(length, 0);
  std::copy_n(reply.begin(), std::min(length, reply.size()), bytes.begin());
  return bytes;
}

// The true length of the answer, which Reply(length) hides by padding. The security tables need it
// because their records have no fixed size.
std::size_t XmlHostItem::ReplyLength() const
{
  return m_link.Reply().size();
}

// Reads from the link's current reply, not from an earlier copy, so it must be called before the
// next exchange. The real reply size is passed along as the bound for the text.
std::string XmlHostItem::ReplyText(std::size_t at) const
{
  const std::vector<BYTE>& reply = m_link.Reply();
  return sysdata::TextAt(reply.data(), reply.size(), at);
}

// A cap set on the link takes precedence over the table's own, but neither may pass most. With own
// 50 and most 255, no set cap gives 50, a set cap of 10 gives 10 and one of 300 gives 255.
long XmlHostItem::SeriesCap(long own, long most) const
{
  const long set = m_link.SeriesCap();
  return std::min(set > 0 ? set : own, most);
}

int XmlHostItem::CapHit()
{
  return Record(kSeriesCapHit);
}

// Reports a result that did not come from an exchange, such as a series cap, to the link as well.
// What is noted is the link's answer, and what is returned is the first failure, which may be an
// earlier one.
int XmlHostItem::Record(int result)
{
  const int recorded = m_link.Record(m_tableId, result);
  Note(recorded);
  return m_first;
}

void XmlHostItem::Note(int result)
{
  // The first nonzero result wins and later ones are dropped. Result codes are therefore not
  // merged, and a success after a failure does not clear it.
  if (m_first == 0)
    m_first = result;
}

// Turns a struct into record bytes in the scale's order. The layout packs in 'N' order first and
// the swap then reverses the numbers if the scale uses the other order. Pass the bare record
// without header or index, as the swap works on the record's own offsets.
std::vector<BYTE> PackForScale(const reclayout::Layout& layout, const void* values, std::size_t valuesSize,
                               int generation, RecordSwap swap, char byteOrder)
{
  std::vector<BYTE> bytes = reclayout::PackRecord(layout, values, valuesSize, generation, 'N');
  // The order code is turned round on purpose. These swaps act on 'N', but here the bytes already
  // stand in that order: an 'N' scale needs no change and gets '\0', while any other scale gets
  // 'N' to make the swap act.
  swap(bytes, byteOrder == 'N' ? '\0' : 'N');
  return bytes;
}

// The reverse of PackForScale: the bytes are brought to 'N' order and then unpacked through the
// layout. They are copied first because the swap works in place and the caller's span is
// read-only. A false result means the values must not be used.
bool UnpackFromScale(const reclayout::Layout& layout, std::span<const BYTE> bytes, void* values,
                     std::size_t valuesSize, int generation, RecordSwap swap, char byteOrder)
{
  std::vector<BYTE> record(bytes.begin(), bytes.end());
  swap(record, byteOrder == 'N' ? '\0' : 'N');
  return reclayout::UnpackRecord(layout, record, values, valuesSize, generation, 'N');
}

// ---- System parameters (86) -------------------------------------------------------------

int ReceiveSystemParameters(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kSystemParameterTable);
  // The record's size depends on the generation, and it serves both as the minimum answer and as
  // the length read. A reply shorter than the generation's record is thus refused by the query
  // instead of being read as zeros.
  const std::size_t size = reclayout::RecordSize(XmlSystemSetupLayout(), scope.generation);
  if (item.Query(KeyRequest(R), static_cast<long>(size)) == 0) {
    const std::vector<BYTE> reply = item.Reply(R + size);
    ReadSystemSetupHostRecord(data.xml.setup, scope.generation, item.ByteOrder(), std::span(reply).subspan(R));
  }
  return item.Result();
}

int SendSystemParameters(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kSystemParameterTable);
  std::vector<BYTE> request = KeyRequest(R);
  Append(request, SystemSetupHostRecord(data.xml.setup, scope.generation, item.ByteOrder()));
  item.Update(request);
  return item.Result();
}

// ---- Texts (1, 2, 3, 6, 70, 39, 126) ----------------------------------------------------

int ReceiveSignOn(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveFirstText(link, scope, kSignOnTable, data.signOnTexts);
}
int SendSignOn(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendFirstText(link, scope, kSignOnTable, data.signOnTexts);
}
int ReceiveSignOff(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveFirstText(link, scope, kSignOffTable, data.signOffTexts);
}
int SendSignOff(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendFirstText(link, scope, kSignOffTable, data.signOffTexts);
}
int ReceiveStoreName(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveFirstText(link, scope, kStoreNameTable, data.storeNameTexts);
}
int SendStoreName(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendFirstText(link, scope, kStoreNameTable, data.storeNameTexts);
}

int ReceiveSalesMessages(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // The limit counts the highest line number, not the number of lines. Receive and send must use
  // the same field, or lines read from one scale would be lost on the way to another.
  return ReceiveNumberedTexts(link, scope, kSalesMessageTable, Limit(scope, &EDIT_LIMITS::maxSalesMessages),
                              data.salesMessages);
}
int SendSalesMessages(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendNumberedTexts(link, scope, kSalesMessageTable, Limit(scope, &EDIT_LIMITS::maxSalesMessages),
                           data.salesMessages);
}
int ReceiveGroupNames(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveNumberedTexts(link, scope, kGroupNameTable, Limit(scope, &EDIT_LIMITS::maxGroups), data.groupNames);
}
int SendGroupNames(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendNumberedTexts(link, scope, kGroupNameTable, Limit(scope, &EDIT_LIMITS::maxGroups), data.groupNames);
}
int ReceiveDepartmentNames(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveNumberedTexts(link, scope, kDepartmentNameTable, Limit(scope, &EDIT_LIMITS::maxDepartments),
                              data.departmentNames);
}
int SendDepartmentNames(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendNumberedTexts(link, scope, kDepartmentNameTable, Limit(scope, &EDIT_LIMITS::maxDepartments),
                           data.departmentNames);
}

int ReceiveReportMessage(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // The generation test comes before any exchange: for P7000 and P7100 the version table holds 0
  // for this table. Success is returned, so a run over all tables goes on.
  if (scope.generation < gen::kP7200)
    return 0;
  return ReceiveFirstText(link, scope, kReportMessageTable, data.xml.reportMessages);
}
int SendReportMessage(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (scope.generation < gen::kP7200)
    return 0;
  return SendFirstText(link, scope, kReportMessageTable, data.xml.reportMessages);
}

// ---- Scroll messages (45) -----------------------------------------------------------------

namespace {

// The record stands as its own request: header space, number, type,
// direction, logo, then the text.
constexpr std::size_t kScrollRequest = 426;
// The four head bytes read below (number, type, direction, logo) stand before the text. The text
// array of SCROLL_MESSAGE must fit between this offset and kScrollRequest, since the receive
// copies its full size from the reply.
constexpr std::size_t kScrollTextAt = R + sysdata::kScrollMessageHead;

} // namespace

int ReceiveScrollMessages(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kScrollMessageTable);
  const BYTE last = Limit(scope, &EDIT_LIMITS::maxScrollMessages);
  for (int n = 0; n <= last; ++n) {
    // No minimum is asked because the text has no fixed length. A short answer is padded with
    // zeros by Reply, which also ends the text.
    if (item.QueryInLoop(KeyRequest(kScrollRequest, R, static_cast<BYTE>(n)), kNoMinimumAnswer) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kScrollRequest);
    sysdata::SCROLL_MESSAGE message{};
    message.number = reply[R];
    message.type = reply[R + 1];
    message.direction = reply[R + 2];
    message.logo = reply[R + 3];
    std::copy_n(reply.begin() + kScrollTextAt, sizeof message.text, message.text);
    // The copy above takes the whole array, so a text that fills it would have no NUL. The end is
    // set before the message is stored, as other code may read it as a C string.
    EndText(message.text);
    // The message is filed under the number asked for, while message.number keeps what the scale
    // answered. SendScrollMessages sends message.number, not the position in the list.
    sysdata::SetAtGrow(data.rows.scrollMessagesP6000, static_cast<std::size_t>(n), message);
  }
  return item.Result();
}

int SendScrollMessages(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kScrollMessageTable);
  const std::vector<sysdata::SCROLL_MESSAGE>& messages = data.rows.scrollMessagesP6000;
  const std::size_t count =
    std::min<std::size_t>(messages.size(), std::size_t{Limit(scope, &EDIT_LIMITS::maxScrollMessages)} + 1);
  for (std::size_t n = 0; n < count; ++n) {
    const sysdata::SCROLL_MESSAGE& message = messages[n];
    std::vector<BYTE> request = KeyRequest(kScrollRequest);
    request[R] = message.number;
    request[R + 1] = message.type;
    request[R + 2] = message.direction;
    request[R + 3] = message.logo;
    const std::size_t chars = sizeof message.text - 1;
    PutText(request, kScrollTextAt, message.text, sizeof message.text, chars);
    // Cut after the text's NUL.
    request.resize(kScrollTextAt + std::min(strnlen(message.text, sizeof message.text), chars) + 1);
    item.Update(request);
  }
  return item.Result();
}

// ---- Add label (4) --------------------------------------------------------------------------

namespace {

constexpr std::size_t kAddLabelAt = R + 1;
constexpr std::size_t kAddLabelRequest = kAddLabelAt + kAddLabelRecordSize; // 233
// The description starts ten bytes into the label record. With the record at 22 that is byte 32 of
// the request, and both the cut in SendAddLabel and the record layout depend on it.
constexpr std::size_t kAddLabelTextAt = kAddLabelAt + 10;

} // namespace

int ReceiveAddLabel(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kAddLabelTable);
  // Label 0 is the one asked for, and the answer goes to entry 0. The minimum of 12 is far below
  // the full record, because an answer may end after a short description; Reply fills the rest
  // with zeros before unpacking.
  if (item.Query(KeyRequest(R + 1, R, 0), 12) == 0) {
    const std::vector<BYTE> reply = item.Reply(kAddLabelRequest);
    sysdata::ADD_LABEL label{};
    if (UnpackFromScale(sysdata::AddLabelLayout(), std::span(reply).subspan(kAddLabelAt), label, scope.generation,
                        &SwapAddLabelEndian, item.ByteOrder())) {
      EndText(label.description);
      sysdata::SetAtGrow(data.addLabels, 0, label);
    }
  }
  return item.Result();
}

int SendAddLabel(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kAddLabelTable);
  // An empty list ends here with success and without an exchange. The check protects the call of
  // front() below, which is undefined on an empty vector.
  if (data.addLabels.empty())
    return 0;
  std::vector<BYTE> request = KeyRequest(kAddLabelAt);
  Append(request, PackForScale(sysdata::AddLabelLayout(), data.addLabels.front(), scope.generation,
                               &SwapAddLabelEndian, item.ByteOrder()));
  // The first resize brings the request to its full 233 bytes so that the description can be read
  // within bounds; the cut then follows. A description of 5 characters ends at 32 + 5, and with
  // its NUL the request is 38 bytes long.
  request.resize(kAddLabelRequest, 0);
  // Cut after the description's NUL.
  request.resize(kAddLabelTextAt + sysdata::TextAt(request.data(), request.size(), kAddLabelTextAt).size() + 1);
  item.Update(request);
  return item.Result();
}

// ---- Barcode formats (7) ----------------------------------------------------------------------

namespace {

constexpr std::size_t kBarcodeCodes = 5;
// The five code bytes 21 to 25 come first, so the format text starts at 26. The query asks for six
// bytes after the header: the codes and at least one byte of text.
constexpr std::size_t kBarcodeTextAt = R + kBarcodeCodes;

} // namespace

int ReceiveBarcodeFormats(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kBarcodeFormatTable);
  const BYTE formats = Limit(scope, &EDIT_LIMITS::maxBarcodeFormats);
  // Formats are numbered from 1, so a limit of 0 asks nothing. The record is stored at the number
  // the scale answered, which leaves entry 0 as a filler that the send passes over.
  for (int n = 1; n <= formats; ++n) {
    if (item.QueryInLoop(KeyRequest(kBarcodeTextAt + 1, R, static_cast<BYTE>(n)), kBarcodeCodes + 1) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kBarcodeTextAt);
    sysdata::BCODES_P5000 format{};
    format.formatNumber = reply[R];
    format.media = reply[R + 1];
    format.type = reply[R + 2];
    format.divider = reply[R + 3];
    format.decimalPlaces = reply[R + 4];
    sysdata::CopyText(format.format, item.ReplyText(kBarcodeTextAt));
    sysdata::SetAtGrow(data.rows.barcodesP5000, format.formatNumber, format);
  }
  return item.Result();
}

int SendBarcodeFormats(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kBarcodeFormatTable);
  const std::vector<sysdata::BCODES_P5000>& formats = data.rows.barcodesP5000;
  // Entry 0 is not a format, so a list of one entry has nothing to send. The test also keeps the
  // size() - 1 below from wrapping on an empty list.
  if (formats.size() < 2)
    return 0;
  // With five entries and a limit of 20, last is 4. It serves as the highest list position and
  // also as the highest format number accepted below.
  const std::size_t last = std::min<std::size_t>(formats.size() - 1, Limit(scope, &EDIT_LIMITS::maxBarcodeFormats));
  for (std::size_t i = 1; i <= last; ++i) {
    const sysdata::BCODES_P5000& format = formats[i];
    // Skips the gaps left when the list grew, whose number is 0, and entries whose own number lies
    // beyond the range sent. The number in the record is what goes out, not the position in the
    // list.
    if (format.formatNumber == 0 || format.formatNumber > last)
      continue;
    std::vector<BYTE> request = KeyRequest(R);
    request.insert(request.end(), {format.formatNumber, format.media, format.type, format.divider,
                                   format.decimalPlaces});
    sysdata::AppendText(request, std::string(format.format, strnlen(format.format, sizeof format.format)));
    // One more zero goes after what AppendText has written, so barcode requests are a byte longer
    // than those built by TextRequest.
    request.push_back(0);
    item.Update(request);
  }
  return item.Result();
}

// ---- Tax rates (20), stored tares (19) -----------------------------------------------------------

int ReceiveTaxRates(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // Tax rates and stored tares share one request form and differ just in table, limit and swap.
  // The swap must belong to the table, and the same one has to stand in the send.
  return ReceiveValues(link, scope, kTaxRateTable, Limit(scope, &EDIT_LIMITS::maxTaxRates), &SwapTaxRateEndian,
                       data.taxRates);
}
int SendTaxRates(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendValues(link, scope, kTaxRateTable, Limit(scope, &EDIT_LIMITS::maxTaxRates), &SwapTaxRateEndian,
                    data.taxRates);
}
int ReceiveStoredTares(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveValues(link, scope, kStoredTareTable, Limit(scope, &EDIT_LIMITS::maxStoredTares),
                       &SwapStoredTareEndian, data.storedTares);
}
int SendStoredTares(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendValues(link, scope, kStoredTareTable, Limit(scope, &EDIT_LIMITS::maxStoredTares), &SwapStoredTareEndian,
                    data.storedTares);
}

// ---- Currency rates (15) -----------------------------------------------------------------------------

namespace {

constexpr std::size_t kCurrencyRequest = R + sysdata::kCratesP6100Record; // 30

} // namespace

int ReceiveCurrencyRates(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kCurrencyRateTable);
  // One query, for rate 0. The swap covers the whole 30-byte request with its header, so the reply
  // is not cut to its record until the unpacking.
  if (item.Query(KeyRequest(kCurrencyRequest, R, 0), sysdata::kCratesP6100Record) == 0) {
    std::vector<BYTE> reply = item.Reply(kCurrencyRequest);
    SwapCurrencyRateEndian(reply, item.ByteOrder());
    sysdata::CRATES_P6100 rate{};
    // The record is read in PC order because the swap has already been made. A record that does
    // not unpack is left out without becoming a failure, and a good one is stored at its own
    // rateNumber.
    if (reclayout::UnpackRecord(sysdata::CratesP6100Layout(), std::span(reply).subspan(R), rate, scope.generation,
                                kPcOrder))
      sysdata::SetAtGrow(data.rows.currencyRatesP6100, rate.rateNumber, rate);
  }
  return item.Result();
}

int SendCurrencyRates(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kCurrencyRateTable);
  // Just the front entry is sent, so further rates in the list stay on the PC. The test guards
  // front() and makes an empty list a success.
  if (data.rows.currencyRatesP6100.empty())
    return 0;
  std::vector<BYTE> request = KeyRequest(R);
  reclayout::AppendRecord(request, sysdata::CratesP6100Layout(), data.rows.currencyRatesP6100.front(),
                          scope.generation, kPcOrder);
  SwapCurrencyRateEndian(request, item.ByteOrder());
  item.Update(request);
  return item.Result();
}

// ---- Assignments (40, 44) --------------------------------------------------------------------------------

int ReceiveDepartmentAssign(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveAssignment(link, scope, kDepartmentAssignTable, data.departmentAssignments);
}
int SendDepartmentAssign(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendAssignment(link, scope, kDepartmentAssignTable, data.departmentAssignments);
}
int ReceiveScrollAssign(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  return ReceiveAssignment(link, scope, kScrollAssignTable, data.scrollAssignments);
}
int SendScrollAssign(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  return SendAssignment(link, scope, kScrollAssignTable, data.scrollAssignments);
}

// ---- Operators (60), discounts (62) ------------------------------------------------------------------------

namespace {

constexpr std::size_t kOperatorRecord = 29;
// The number takes byte 21 and the record follows at 22. Operators, discounts, payment keys and
// promotions share this form, hence the size + 1 in some of their minimum answers: 29 + 1 = 30 for
// an operator.
constexpr std::size_t kNumberedRecordAt = R + 1;

} // namespace

int ReceiveOperatorDetails(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kOperatorTable);
  const BYTE operators = Limit(scope, &EDIT_LIMITS::maxOperators);
  // Here the limit is a count: 10 operators are numbers 0 to 9. The discounts do the same, while
  // the text tables include the limit itself.
  for (int n = 0; n < operators; ++n) {
    if (item.QueryInLoop(KeyRequest(R + 1, R, static_cast<BYTE>(n)), kOperatorRecord + 1) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kNumberedRecordAt + kOperatorRecord);
    // The record starts from the defaults, so anything that unpacking does not set keeps its
    // default. The same defaults fill the gaps when SetAtGrow has to lengthen the list past
    // operators that did not answer.
    sysdata::OPERATOR_DETAILS op = sysdata::DefaultOperator();
    if (!reclayout::UnpackRecord(sysdata::OperatorLayout(), std::span(reply).subspan(kNumberedRecordAt), op,
                                 scope.generation, kPcOrder))
      continue;
    EndText(op.name);
    // The last byte is forced to 0 so that the PIN ends within its field. This must happen after
    // unpacking, which would overwrite it.
    op.pin[sizeof op.pin - 1] = 0;
    sysdata::SetAtGrow(data.operators, static_cast<std::size_t>(n), op, sysdata::DefaultOperator());
  }
  return item.Result();
}

int SendOperatorDetails(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kOperatorTable);
  const std::size_t count = std::min<std::size_t>(data.operators.size(), Limit(scope, &EDIT_LIMITS::maxOperators));
  for (std::size_t n = 0; n < count; ++n) {
    std::vector<BYTE> request = KeyRequest(kNumberedRecordAt, R, static_cast<BYTE>(n));
    // No swap is made: the record goes out in PC order whatever the scale's order is, and the
    // receive reads it the same way.
    reclayout::AppendRecord(request, sysdata::OperatorLayout(), data.operators[n], scope.generation, kPcOrder);
    item.Update(request);
  }
  return item.Result();
}

int ReceiveDiscountRecords(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kDiscountTable);
  const BYTE discounts = Limit(scope, &EDIT_LIMITS::maxDiscounts);
  for (int n = 0; n < discounts; ++n) {
    if (item.QueryInLoop(KeyRequest(R + 1, R, static_cast<BYTE>(n)), kDiscountRecordSize + 1) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kNumberedRecordAt + kDiscountRecordSize);
    sysdata::DISCOUNT_TABLE discount{};
    // Unlike the operators, a discount holds numbers in the scale's order, so it goes through
    // UnpackFromScale. The span starts after the number byte, as the swap expects the bare record.
    if (!UnpackFromScale(sysdata::DiscountLayout(), std::span(reply).subspan(kNumberedRecordAt), discount,
                         scope.generation, &SwapDiscountEndian, item.ByteOrder()))
      continue;
    EndText(discount.text);
    sysdata::SetAtGrow(data.discounts, static_cast<std::size_t>(n), discount);
  }
  return item.Result();
}

int SendDiscountRecords(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kDiscountTable);
  const std::size_t count = std::min<std::size_t>(data.discounts.size(), Limit(scope, &EDIT_LIMITS::maxDiscounts));
  for (std::size_t n = 0; n < count; ++n) {
    std::vector<BYTE> request = KeyRequest(kNumberedRecordAt, R, static_cast<BYTE>(n));
    Append(request, PackForScale(sysdata::DiscountLayout(), data.discounts[n], scope.generation, &SwapDiscountEndian,
                                 item.ByteOrder()));
    item.Update(request);
  }
  return item.Result();
}

// ---- Security levels (64, 96) -------------------------------------------------------------------------------

int ReceiveSalesSecurity(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kSalesSecurityTable);
  // The levels follow a zero byte at 21.
  if (item.Query(KeyRequest(R), kNoMinimumAnswer) == 0 && item.ReplyLength() > R) {
    const std::vector<BYTE> reply = item.Reply(item.ReplyLength());
    data.salesSecurityLevels.assign(reply.begin() + R + 1, reply.end());
    if (KeepsSecurityApart(scope.generation))
      data.xml.salesV64Level = 1;
  }
  return item.Result();
}

int SendSalesSecurity(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kSalesSecurityTable);
  if (data.salesSecurityLevels.empty())
    return 0;
  // One byte more than the header gives the zero byte that stands before the levels, mirroring the
  // receive. The manager levels below have no such byte and start right at 21.
  std::vector<BYTE> request = KeyRequest(R + 1);
  Append(request, data.salesSecurityLevels);
  item.Update(request);
  return item.Result();
}

int ReceiveManagerSecurity(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kManagerSecurityTable);
  if (item.Query(KeyRequest(R), kNoMinimumAnswer) == 0 && item.ReplyLength() > R) {
    const std::vector<BYTE> reply = item.Reply(item.ReplyLength());
    data.rows.managerSecurity.assign(reply.begin() + R, reply.end());
    if (KeepsSecurityApart(scope.generation)) {
      // For generations below P7300 these three values are set on the PC and do not come from the
      // reply. They are written just after a successful answer, so a failed query leaves the
      // earlier values in place.
      constexpr BYTE kP7000Values[] = {0, 1, 0};
      std::copy(std::begin(kP7000Values), std::end(kP7000Values), data.xml.managerV64Levels);
    }
  }
  return item.Result();
}

int SendManagerSecurity(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kManagerSecurityTable);
  if (data.rows.managerSecurity.empty())
    return 0;
  std::vector<BYTE> request = KeyRequest(R);
  Append(request, data.rows.managerSecurity);
  item.Update(request);
  return item.Result();
}

namespace {

// Keeps the rule that the first failure counts when two tables answer for one function. Both
// arguments are evaluated before the call, so the manager table is exchanged even if the sales
// table failed; folding the calls into a short-circuit expression would change that.
int FirstOf(int first, int second)
{
  return first != 0 ? first : second;
}

} // namespace

int ReceiveSecurityLevels(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  const int sales = ReceiveSalesSecurity(link, scope, data);
  return FirstOf(sales, ReceiveManagerSecurity(link, scope, data));
}

int SendSecurityLevels(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  const int sales = SendSalesSecurity(link, scope, data);
  return FirstOf(sales, SendManagerSecurity(link, scope, data));
}

// ---- Payment keys (72) ------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kPaymentKeyRecord = 47; // the key; its flag follows

} // namespace

int ReceivePaymentKeyRecords(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kPaymentKeyTable);
  const BYTE keys = Limit(scope, &EDIT_LIMITS::maxPaymentKeys);
  // Keys are numbered from 1 up to and including the limit. The answers are appended, so missing
  // keys leave no gaps, and a list that already holds keys gets the new ones after them.
  for (int n = 1; n <= keys; ++n) {
    if (item.QueryInLoop(KeyRequest(R + 1, R, static_cast<BYTE>(n)), kPaymentRecordSize) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kNumberedRecordAt + kPaymentRecordSize);
    sysdata::PAYMENT_KEY key{};
    if (!UnpackFromScale(sysdata::PaymentKeyLayout(), std::span(reply).subspan(kNumberedRecordAt), key.key,
                         scope.generation, &SwapPaymentEndian, item.ByteOrder()))
      continue;
    EndText(key.key.description);
    // The record itself carries no key number that is used here, so the number asked for is kept.
    // It is what SendPaymentKeyRecords puts at byte 21, which makes the order of the list
    // unimportant.
    key.keyNumber = static_cast<BYTE>(n);
    // The flag lies outside PaymentKeyLayout, at 22 + 47 = byte 69 of the reply, and is therefore
    // read by hand. The send must append it after the packed key for the same reason.
    key.flag = reply[kNumberedRecordAt + kPaymentKeyRecord];
    data.numberedPaymentKeys.push_back(key);
  }
  return item.Result();
}

int SendPaymentKeyRecords(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kPaymentKeyTable);
  const std::size_t count =
    std::min<std::size_t>(data.numberedPaymentKeys.size(), Limit(scope, &EDIT_LIMITS::maxPaymentKeys));
  for (std::size_t i = 0; i < count; ++i) {
    const sysdata::PAYMENT_KEY& key = data.numberedPaymentKeys[i];
    std::vector<BYTE> request = KeyRequest(kNumberedRecordAt, R, key.keyNumber);
    Append(request,
           PackForScale(sysdata::PaymentKeyLayout(), key.key, scope.generation, &SwapPaymentEndian, item.ByteOrder()));
    request.push_back(key.flag);
    item.Update(request);
  }
  return item.Result();
}

// ---- Batch promotions (82) ------------------------------------------------------------------------------

namespace {

constexpr int kHighestBatch = 99;

} // namespace

int ReceivePromoBatchRecords(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::promoBatches))
    return 0;
  XmlHostItem item(link, scope, kPromotionTable);
  // The query covers batches 1 to 99, most of which may be missing; those are skipped. A promotion
  // goes to the place named by byte 21 of the reply, not to the number asked.
  for (int n = 1; n <= kHighestBatch; ++n) {
    if (item.QueryInLoop(KeyRequest(R + 1, R, static_cast<BYTE>(n)), kPromoBatchRecordSize) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kNumberedRecordAt + kPromoBatchRecordSize);
    sysdata::PROMO_RECORD promotion{};
    if (!UnpackFromScale(sysdata::PromoRecordLayout(), std::span(reply).subspan(kNumberedRecordAt), promotion,
                         scope.generation, &SwapPromoBatchEndian, item.ByteOrder()))
      continue;
    EndText(promotion.name);
    sysdata::InsertAt(data.rows.promotions, reply[R], promotion);
  }
  return item.Result();
}

int SendPromoBatchRecords(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::promoBatches))
    return 0;
  XmlHostItem item(link, scope, kPromotionTable);
  const std::vector<sysdata::PROMO_RECORD>& promotions = data.rows.promotions;
  // The batch number is the position in the list and has to fit one byte, so at most entries 1 to
  // 255 are looked at. Entry 0 is a filler, and ValidPromoBatchStruct drops the other gaps.
  const std::size_t count = std::min<std::size_t>(promotions.size(), kByteKeys);
  for (std::size_t i = 1; i < count; ++i) {
    if (!ValidPromoBatchStruct(promotions[i]))
      continue;
    std::vector<BYTE> request = KeyRequest(kNumberedRecordAt, R, static_cast<BYTE>(i));
    Append(request, PackForScale(sysdata::PromoRecordLayout(), promotions[i], scope.generation,
                                 &SwapPromoBatchEndian, item.ByteOrder()));
    item.Update(request);
  }
  return item.Result();
}

// ---- Account records (79) -------------------------------------------------------------------------------

namespace {

constexpr std::size_t kAccountRecordAt = syshost::kAccountRequestSize; // 41
constexpr std::size_t kAccountRecord = 33;
constexpr std::size_t kAccountNumberAt = syshost::kAccountIndexAt;   // 39
// The 20 request bytes after the header (21 to 40) plus the 33-byte record make 53, so an answer
// without a full record is refused.
constexpr long kAccountLeast = 53;

} // namespace

int ReceiveAccountFileRecords(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::accountFiles))
    return 0;
  XmlHostItem item(link, scope, kAccountTable);
  std::vector<BYTE> request = syshost::AccountRequest();
  // The index moves on after each query, whatever its result, so the same request serves the whole
  // series. Advancing before take runs does no harm, because take reads the reply and not the
  // request. The index is advanced in the scale's order.
  const auto ask = [&](long) {
    const int result = item.QueryInLoop(request, kAccountLeast);
    syshost::AdvanceIndex(request, kAccountNumberAt, item.ByteOrder());
    return result;
  };
  const auto take = [&](long) {
    const std::vector<BYTE> reply = item.Reply(kAccountRecordAt + kAccountRecord);
    sysdata::ACCOUNT_RECORD record{};
    if (!reclayout::UnpackRecord(sysdata::AccountRecordLayout(), std::span(reply).subspan(kAccountRecordAt), record,
                                 scope.generation, kPcOrder))
      return;
    EndText(record.reference);
    EndText(record.name);
    EndText(record.status);
    // The scale gives the number most significant byte first whatever its order.
    sysdata::InsertAt(data.accountRecords, sysdata::GetBig16(reply.data() + kAccountNumberAt), record);
  };
  // AskWhileAnswered drives the two lambdas: ask fetches the next record and take files it. The
  // cap stays at 65535 or less, below the 65536 numbers that the two index bytes can hold.
  return AskWhileAnswered(item, kWordKeys, item.SeriesCap(syshost::kAccountCap, kWordKeys - 1), ask, take);
}

int SendAccountFileRecords(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::accountFiles))
    return 0;
  XmlHostItem item(link, scope, kAccountTable);
  for (const sysdata::ACCOUNT_RECORD& record : data.accountRecords) {
    // The range as the receive asks it; the index bytes 39 and 40 stay 0.
    std::vector<BYTE> request = syshost::AccountRequest();
    reclayout::AppendRecord(request, sysdata::AccountRecordLayout(), record, scope.generation, kPcOrder);
    item.Update(request);
  }
  return item.Result();
}

// ---- Operator training text (61) -------------------------------------------------------------------------

int ReceiveOperatorTrainingText(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kTrainingTextTable);
  // Here the text starts right at 21, without a line number. One byte after the header is enough,
  // so a lone NUL is accepted and clears the text.
  if (item.Query(KeyRequest(R), 1) == 0)
    data.operatorTrainingText = item.ReplyText(R);
  return item.Result();
}

int SendOperatorTrainingText(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kTrainingTextTable);
  std::vector<BYTE> request = KeyRequest(R);
  sysdata::AppendText(request, data.operatorTrainingText);
  item.Update(request);
  return item.Result();
}

// ---- Pack-run store (103), data names (104) ----------------------------------------------------------------

namespace {

constexpr std::size_t kPackRunRequest = R + kPackRunRecordSize; // 145
constexpr int kHighestPackRun = 99;
constexpr BYTE kPackRunDataLists = 3;
constexpr std::size_t kPackRunDataNameRequest = 40;
constexpr std::size_t kPackRunDataNameAt = 23;
constexpr std::size_t kPackRunDataNameChars = 16;

void EndTexts(sysdata::PACK_RUN_STORE& run)
{
  EndText(run.description);
  EndText(run.customer);
}

} // namespace

int ReceivePackRunStore(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::packRunStore))
    return 0;
  XmlHostItem item(link, scope, kPackRunStoreTable);
  std::vector<sysdata::PACK_RUN_STORE>& store = data.rows.packRuns;
  for (int n = 1; n <= kHighestPackRun; ++n) {
    std::vector<BYTE> request = KeyRequest(kPackRunRequest);
    // The run number is two bytes wide and is written in the scale's order, unlike the one-byte
    // keys of most tables here. The request has the full record size, as the number is the start
    // of the record itself.
    sysdata::PutOrdered16(request, R, static_cast<WORD>(n), item.ByteOrder());
    if (item.QueryInLoop(request, kPackRunRecordSize) != 0)
      continue;
    std::vector<BYTE> reply = item.Reply(kPackRunRequest);
    const std::span<BYTE> record = Part(reply, R, kPackRunRecordSize);
    // This swap takes the bare record, whereas those for tax, tare and currency rates take the
    // header too. It works through the view, so reply itself changes before it is unpacked.
    SwapPackRunStoreEndian(record, item.ByteOrder());
    sysdata::PACK_RUN_STORE run{};
    if (!reclayout::UnpackRecord(sysdata::PackRunStoreLayout(), record, run, scope.generation, kPcOrder))
      continue;
    EndTexts(run);
    // Entry 0 stands in for the first run.
    if (store.empty())
      store.push_back(run);
    store.push_back(run);
  }
  return item.Result();
}

int SendPackRunStore(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::packRunStore))
    return 0;
  XmlHostItem item(link, scope, kPackRunStoreTable);
  const std::vector<sysdata::PACK_RUN_STORE>& store = data.rows.packRuns;
  for (std::size_t i = 1; i < store.size(); ++i) {
    std::vector<BYTE> request = KeyRequest(R);
    reclayout::AppendRecord(request, sysdata::PackRunStoreLayout(), store[i], scope.generation, kPcOrder);
    // The request must reach its full 145 bytes before Part takes its view, as a subspan past the
    // end is undefined. The swap comes last so that it sees the complete record.
    request.resize(kPackRunRequest, 0);
    SwapPackRunStoreEndian(Part(request, R, kPackRunRecordSize), item.ByteOrder());
    item.Update(request);
  }
  return item.Result();
}

int ReceivePackRunDataName(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::packRunDataNames))
    return 0;
  XmlHostItem item(link, scope, kPackRunDataNameTable);
  for (BYTE list = 1; list <= kPackRunDataLists; ++list) {
    // Nine questions are asked, three places in each of three lists, with the list at byte 21 and
    // the place at 22. The 19 bytes wanted are those from 21 to the end of a 40-byte answer.
    for (BYTE position = 1; position <= kPackRunDataLists; ++position) {
      std::vector<BYTE> request = KeyRequest(kPackRunDataNameRequest, R, list);
      request[R + 1] = position;
      if (item.QueryInLoop(request, 19) != 0)
        continue;
      // The reply names its list and place; a list the object has not is left out.
      const std::vector<BYTE> reply = item.Reply(kPackRunDataNameAt);
      const BYTE answeredList = reply[R];
      // The answered list is used as an index, so it is checked against 1 to 3 first. Dropping the
      // check would let a strange reply write outside the lists.
      if (answeredList < 1 || answeredList > kPackRunDataLists)
        continue;
      sysdata::InsertAt(data.rows.packRunDataNames[answeredList], reply[R + 1], item.ReplyText(kPackRunDataNameAt));
    }
  }
  return item.Result();
}

int SendPackRunDataName(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::packRunDataNames))
    return 0;
  XmlHostItem item(link, scope, kPackRunDataNameTable);
  for (BYTE list = 1; list <= kPackRunDataLists; ++list) {
    const std::vector<std::string>& names = data.rows.packRunDataNames[list];
    // Places start at 1, and the size test ends the loop for a short list: with names for 0 and 1,
    // just place 1 is sent. An empty name within the list still goes out, as zeros.
    for (BYTE position = 1; position <= kPackRunDataLists && position < names.size(); ++position) {
      std::vector<BYTE> request = KeyRequest(kPackRunDataNameRequest, R, list);
      request[R + 1] = position;
      const std::string& name = names[position];
      // The name takes at most the 16 bytes 23 to 38, which leaves byte 39 as its NUL in the
      // 40-byte request. A longer name is cut. The field size of size() + 1 includes the string's
      // own NUL.
      PutText(request, kPackRunDataNameAt, name.c_str(), name.size() + 1, kPackRunDataNameChars);
      item.Update(request);
    }
  }
  return item.Result();
}

// ---- Info labels (106) --------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kInfoLabelRecord = 34;
constexpr std::size_t kInfoLabelRequest = R + kInfoLabelRecord; // 55
constexpr int kHighestInfoLabel = 50;

} // namespace

int ReceiveInfoLabels(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::infoLabels))
    return 0;
  XmlHostItem item(link, scope, kInfoLabelTable);
  // The number asked stands at 21, where the label record also begins. The answer is stored at the
  // labelNumber found in the record, so this list too has a filler at entry 0.
  for (int n = 1; n <= kHighestInfoLabel; ++n) {
    if (item.QueryInLoop(KeyRequest(kInfoLabelRequest, R, static_cast<BYTE>(n)), kInfoLabelRecord) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kInfoLabelRequest);
    sysdata::INFOLABEL label{};
    if (!reclayout::UnpackRecord(sysdata::InfoLabelLayout(), std::span(reply).subspan(R), label, scope.generation,
                                 kPcOrder))
      continue;
    EndText(label.text);
    sysdata::InsertAt(data.rows.infoLabels, label.labelNumber, label);
  }
  return item.Result();
}

int SendInfoLabels(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::infoLabels))
    return 0;
  XmlHostItem item(link, scope, kInfoLabelTable);
  // Entries are sent from 1 to the end of the list, without comparing them with kHighestInfoLabel.
  // Their numbers come from the records, so gaps in the list go out with whatever number they
  // hold.
  for (std::size_t i = 1; i < data.rows.infoLabels.size(); ++i) {
    std::vector<BYTE> request = KeyRequest(R);
    reclayout::AppendRecord(request, sysdata::InfoLabelLayout(), data.rows.infoLabels[i], scope.generation, kPcOrder);
    item.Update(request);
  }
  return item.Result();
}

// ---- Vouchers (112) ------------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kVoucherRequest = kPlacedRecordAt + sysdata::kVoucherRecord; // 242
constexpr BYTE kFirstVoucher = 1;
constexpr BYTE kLastVoucher = 50;
// The four bytes 21 to 24 plus the 217-byte record make 221, so just a complete voucher is
// accepted.
constexpr long kVoucherLeast = 221;

} // namespace

int ReceiveVouchers(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::vouchers))
    return 0;
  XmlHostItem item(link, scope, kVoucherTable);
  // The count of records received so far, not a voucher number, moves the series on. Vouchers that
  // the scale does not hold thus cost no query, and the reply has to say which one it brings.
  const auto ask = [&](long received) {
    return item.QueryInLoop(RangeRequest(kVoucherRequest, kFirstVoucher, kLastVoucher, received), kVoucherLeast);
  };
  const auto take = [&](long) {
    const std::vector<BYTE> reply = item.Reply(kVoucherRequest);
    sysdata::VOUCHER_STRUCT voucher{};
    if (!reclayout::UnpackRecord(sysdata::VoucherLayout(), std::span(reply).subspan(kPlacedRecordAt), voucher,
                                 scope.generation, item.ByteOrder()))
      return;
    EndText(voucher.description);
    // Vouchers are kept by number, so a second answer for the same place replaces the first. The
    // layout reads them straight in the scale's order, and the send writes them so; adding a swap
    // here would reverse the numbers twice.
    data.rows.vouchers[reply[kPlaceAt]] = voucher;
  };
  // The range holds 50 vouchers; a scale that answers more is stopped.
  return AskWhileAnswered(item, kByteKeys, item.SeriesCap(kLastVoucher, kByteKeys - 1), ask, take);
}

int SendVouchers(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::vouchers))
    return 0;
  XmlHostItem item(link, scope, kVoucherTable);
  for (const auto& [number, voucher] : data.rows.vouchers) {
    // An update names its voucher at byte 24, where the reply has it, and leaves the range and
    // count at 21 to 23 zero. RangeRequest is for queries.
    std::vector<BYTE> request = KeyRequest(kPlacedRecordAt, kPlaceAt, number);
    reclayout::AppendRecord(request, sysdata::VoucherLayout(), voucher, scope.generation, item.ByteOrder());
    request.resize(kVoucherRequest, 0);
    item.Update(request);
  }
  return item.Result();
}

// ---- Totals batch (114) -----------------------------------------------------------------------------------

namespace {

constexpr std::size_t kTotalsRequest = 64;
constexpr std::size_t kTotalsRecordAt = 23;
constexpr BYTE kHighestTotalsReport = 5;
// The bytes from 21 to the end of the 64-byte record: 64 - 21 = 43.
constexpr long kTotalsLeast = 43;

} // namespace

int ReceiveTotalsBatch(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::totalsBatch))
    return 0;
  XmlHostItem item(link, scope, kTotalsBatchTable);
  for (BYTE n = 1; n <= kHighestTotalsReport; ++n) {
    // Bytes 21 and 22 as the database generations ask.
    std::vector<BYTE> request = KeyRequest(kTotalsRequest, kTotalsRecordAt, n);
    request[R] = 1;
    request[R + 1] = 1;
    // A report the scale has not is no failure; the next is asked.
    const int result = item.QueryInLoop(request, kTotalsLeast);
    // The two kinds of nonzero result part here. A missing report lets the loop go on, and
    // anything else ends the series at once, where the other loops in this code would try the next
    // number. The result returned still depends on what QueryInLoop kept.
    if (result == kNoFurtherRecord)
      continue;
    if (result != 0)
      break;
    const std::vector<BYTE> reply = item.Reply(kTotalsRequest);
    sysdata::TOTALS_BATCH_WITH_REF report{};
    if (!reclayout::UnpackRecord(sysdata::TotalsBatchLayout(), std::span(reply).subspan(kTotalsRecordAt), report,
                                 scope.generation, kPcOrder))
      continue;
    EndText(report.description);
    data.rows.totalsBatches.push_back(report);
  }
  return item.Result();
}

int SendTotalsBatch(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!SwitchOn(scope, &EDIT_LIMITS::totalsBatch))
    return 0;
  XmlHostItem item(link, scope, kTotalsBatchTable);
  for (const sysdata::TOTALS_BATCH_WITH_REF& report : data.rows.totalsBatches) {
    // An update leaves bytes 21 and 22 zero, unlike the query, and the record starts at 23. The
    // report number at that place comes from the record itself, so the order of the list does not
    // matter.
    std::vector<BYTE> request = KeyRequest(kTotalsRecordAt);
    reclayout::AppendRecord(request, sysdata::TotalsBatchLayout(), report, scope.generation, kPcOrder);
    request.resize(kTotalsRequest, 0);
    item.Update(request);
  }
  return item.Result();
}

// ---- Pack-run quick change (124, P7200) ------------------------------------------------------------------------

int ReceivePackRunQuickChange(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (scope.generation < gen::kP7200 || !SwitchOn(scope, &EDIT_LIMITS::packRunQuickChange))
    return 0;
  XmlHostItem item(link, scope, kQuickChangeTable);
  // The minimum equals the whole block, so it is stored complete or not at all. The bytes are kept
  // raw, without layout or swap, and go back to a scale just as they came.
  if (item.Query(KeyRequest(R), sysdata::kPackRunQuickChangeBytes) == 0) {
    const std::vector<BYTE> reply = item.Reply(R + sysdata::kPackRunQuickChangeBytes);
    std::copy(reply.begin() + R, reply.end(), data.xml.packRunQuickChange);
    data.xml.hasPackRunQuickChange = true;
  }
  return item.Result();
}

int SendPackRunQuickChange(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  // The third condition keeps an untouched block from being sent: without a received or otherwise
  // supplied block, the update would overwrite the scale's values with whatever the array holds.
  if (scope.generation < gen::kP7200 || !SwitchOn(scope, &EDIT_LIMITS::packRunQuickChange) ||
      !data.xml.hasPackRunQuickChange)
    return 0;
  XmlHostItem item(link, scope, kQuickChangeTable);
  std::vector<BYTE> request = KeyRequest(R);
  request.insert(request.end(), std::begin(data.xml.packRunQuickChange), std::end(data.xml.packRunQuickChange));
  item.Update(request);
  return item.Result();
}

// ---- PLU data print records (127, P7300) ------------------------------------------------------------------------

namespace {

constexpr std::size_t kPluDataPrintRequest = kPlacedRecordAt + kPluDataPrintRecordSize; // 246
constexpr BYTE kFirstPluDataPrint = 1;
constexpr BYTE kLastPluDataPrint = 10;
// Far fewer than the 225 bytes that a full record with its four lead bytes takes. A shorter answer
// is accepted, and Reply fills the missing part with zeros before it is unpacked.
constexpr long kPluDataPrintLeast = 21;

bool HasPluDataPrint(const XmlHostScope& scope)
{
  return scope.generation >= gen::kP7300 && SwitchOn(scope, &EDIT_LIMITS::pluDataPrintRecords);
}

} // namespace

int ReceivePluDataPrintRecords(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!HasPluDataPrint(scope))
    return 0;
  XmlHostItem item(link, scope, kPluDataPrintTable);
  const auto ask = [&](long received) {
    return item.QueryInLoop(RangeRequest(kPluDataPrintRequest, kFirstPluDataPrint, kLastPluDataPrint, received),
                      kPluDataPrintLeast);
  };
  const auto take = [&](long) {
    const std::vector<BYTE> reply = item.Reply(kPluDataPrintRequest);
    sysdata::PLU_DATA_PRINT_RECORD record{};
    if (!UnpackFromScale(sysdata::PluDataPrintLayout(), std::span(reply).subspan(kPlacedRecordAt), record,
                         scope.generation, &SwapPluDataPrintEndian, item.ByteOrder()))
      return;
    EndText(record.description);
    // Kept by the number at byte 24, as with the vouchers, but the record is brought from the
    // scale's order by its swap instead of by the layout.
    data.rows.pluDataPrint[reply[kPlaceAt]] = record;
  };
  // The range holds ten records; a scale that answers more is stopped.
  return AskWhileAnswered(item, kByteKeys, item.SeriesCap(kLastPluDataPrint, kByteKeys - 1), ask, take);
}

int SendPluDataPrintRecords(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!HasPluDataPrint(scope))
    return 0;
  XmlHostItem item(link, scope, kPluDataPrintTable);
  for (const auto& [number, record] : data.rows.pluDataPrint) {
    // Places count from 1, so an entry 0, as an answer without a place would leave, is not sent
    // back.
    if (number == 0)
      continue;
    std::vector<BYTE> request = KeyRequest(kPlacedRecordAt, kPlaceAt, number);
    Append(request, PackForScale(sysdata::PluDataPrintLayout(), record, scope.generation, &SwapPluDataPrintEndian,
                                 item.ByteOrder()));
    request.resize(kPluDataPrintRequest, 0);
    item.Update(request);
  }
  return item.Result();
}

// ---- Mix-and-match records (125, P7500) ------------------------------------------------------------------------

namespace {

// The record number takes the four bytes 21 to 24 in the scale's order, so the record starts at
// 25. The offset equals kPlacedRecordAt, but the bytes before it mean something else.
constexpr std::size_t kMixAndMatchAt = 25;
constexpr std::size_t kMixAndMatchRequest = kMixAndMatchAt + sysdata::kMixAndMatchRecordSize; // 218
constexpr long kHighestMixAndMatch = 50;
constexpr long kMixAndMatchLeast = 25;

bool HasMixAndMatch(const XmlHostScope& scope)
{
  return scope.generation >= gen::kP7500 && SwitchOn(scope, &EDIT_LIMITS::mixAndMatch);
}

std::vector<BYTE> MixAndMatchRequest(DWORD number, char byteOrder)
{
  std::vector<BYTE> request = KeyRequest(kMixAndMatchRequest);
  sysdata::PutOrdered32(request, R, number, byteOrder);
  return request;
}

} // namespace

int ReceiveMixAndMatchRecords(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!HasMixAndMatch(scope))
    return 0;
  XmlHostItem item(link, scope, kMixAndMatchTable);
  const auto ask = [&](long n) {
    // n counts from 0 and the records from 1, hence the n + 1 here and in take. Both must use the
    // same shift, as the record is stored under the number asked and not under one read from the
    // reply.
    return item.QueryInLoop(MixAndMatchRequest(static_cast<DWORD>(n + 1), item.ByteOrder()), kMixAndMatchLeast);
  };
  const auto take = [&](long n) {
    const std::vector<BYTE> reply = item.Reply(kMixAndMatchRequest);
    sysdata::MIX_AND_MATCH_RECORD record{};
    if (ReadMixAndMatchHostRecord(record, item.ByteOrder(), std::span(reply).subspan(kMixAndMatchAt)))
      data.xml.mixAndMatch[static_cast<DWORD>(n + 1)] = record;
  };
  // Numbers 1 to 50 are all the scale holds: asking them all is no cap.
  return AskWhileAnswered(item, kHighestMixAndMatch, item.SeriesCap(kHighestMixAndMatch, kHighestMixAndMatch), ask,
                          take);
}

int SendMixAndMatchRecords(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!HasMixAndMatch(scope))
    return 0;
  XmlHostItem item(link, scope, kMixAndMatchTable);
  for (const auto& [number, record] : data.xml.mixAndMatch) {
    if (number == 0)
      continue;
    std::vector<BYTE> request = MixAndMatchRequest(number, item.ByteOrder());
    // MixAndMatchRequest returns the full 218 bytes that a query needs. Cutting back to 25 keeps
    // the header and number, so that the record is appended right after them; the later resize
    // restores the full length if the record is shorter.
    request.resize(kMixAndMatchAt);
    Append(request, MixAndMatchHostRecord(record, item.ByteOrder()));
    request.resize(kMixAndMatchRequest, 0);
    item.Update(request);
  }
  return item.Result();
}

} // namespace sysxml
