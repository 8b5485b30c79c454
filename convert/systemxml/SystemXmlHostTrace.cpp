// Host records of the traceability, e-mail alert and nutrient items of the
// XML generations (SystemXmlHostTrace.h).
#include "convert/systemxml/SystemXmlHostTrace.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemBlockIO.h"
#include "convert/system/SystemCarcassRows.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/system/SystemEmailAlerts.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemNutrientRows.h"
#include "convert/system/SystemRows.h"
#include "convert/system/SystemTraceHost.h"
#include "convert/system/SystemTraceRows.h"
#include "convert/system/SystemTraceability.h"
#include "convert/systemxml/SystemXmlByteOrder.h"

#include <algorithm>
#include <cstring>

namespace sysxml {

namespace {

using sysdata::SYSTEM_DATA;

// Moves the traceability, e-mail alert and nutrient data between SYSTEM_DATA and the scale over
// the XML link. A receive builds a request with a key after the header, queries through an
// XmlHostItem, unpacks the reply and puts the result into data. A send packs an entry into a
// request and updates the same table, the AI table excepted, which has one table for reading and
// another for writing. Offsets count from the start of the request or reply, so they include the
// 21 header bytes that the link fills, while minimum answer lengths leave them out. In the loops
// over numbers or entries a failed exchange does not stop the rest, and the function ends with the
// item's Result.
constexpr std::size_t R = kHostHeader;
// Carcass and traceability records pass whole through a Swap function that takes the scale's order
// code. Their numbers are therefore read in this order after the swap and written in it before the
// swap.
constexpr char kPcOrder = 'I';

constexpr WORD kDataNameTable = sysdata::kCarcassCodeDataTable;  // 83
constexpr WORD kAIWriteTable = sysdata::kAITable;                // 87
constexpr WORD kAIReadTable = syshost::kAIAllTable;              // 108
constexpr WORD kCarcassListTable = sysdata::kCarcassTableTable;  // 109
constexpr WORD kTableNameTable = sysdata::kTraceTableNameTable;  // 110
constexpr WORD kSchemeTable = sysdata::kTraceSchemeTable;        // 111
constexpr WORD kRecordTable = sysdata::kTraceRecordTable;        // 118
constexpr WORD kNutrientDefinitionTable = sysdata::kNutrientDefinitionTable; // 98
constexpr WORD kNutrientTextTable = 99;

// Builds a zero-filled request with one key byte. KeyRequest(R + 1, R, 3) gives 22 bytes, the last
// of them 3, while KeyRequest(R) is a bare header for tables that are asked without a key.
std::vector<BYTE> KeyRequest(std::size_t size, std::size_t at = 0, BYTE key = 0)
{
  std::vector<BYTE> request(size, 0);
  // The default position 0 lies in the header and so means no key. A position past the end is
  // ignored as well, so the vector is not written outside its bounds.
  if (at >= R && at < size)
    request[at] = key;
  return request;
}

// The database rows of these kinds hold what the link carries: their
// readers and writers serve with a row of the object's own generation.
sysdata::RowContext RowContextOf(const XmlHostScope& scope, char byteOrder)
{
  sysdata::RowContext context;
  context.dataGeneration = scope.generation;
  context.rowGeneration = scope.generation;
  context.byteOrder = byteOrder;
  context.action = scope.action;
  context.limits = scope.limits;
  return context;
}

// A scope without limits counts as switched off, so the e-mail items then exchange nothing.
bool EmailOn(const XmlHostScope& scope)
{
  return scope.limits != nullptr && scope.limits->emailAlerts != 0;
}

// Asked by the two nutrient receives only; the nutrient sends go ahead without it.
bool NutrientsOn(const XmlHostScope& scope)
{
  return scope.limits != nullptr && scope.limits->nutrientData != 0;
}

// ---- Schemes (111) ----------------------------------------------------------------------------

constexpr std::size_t kSchemeCountAt = R + 1;
// The scheme follows two bytes, its number at 21 and the scheme count at 22, so it starts at 23.
constexpr std::size_t kSchemeAt = R + 2;
constexpr std::size_t kSchemeRequest = kSchemeAt + sysdata::kSchemeP5200Size; // 434
// Number, count and the 411 bytes of the scheme make 413, which is the 434 of the whole row less
// the header.
constexpr long kSchemeLeast = 413;

// Without limits the count is 0, and both scheme functions then make no exchange.
BYTE SchemeCount(const XmlHostScope& scope)
{
  return scope.limits != nullptr ? scope.limits->maxTraceabilitySchemes : BYTE{0};
}

// ---- Carcass lists (109) ----------------------------------------------------------------------

constexpr std::size_t kCarcassEntryAt = syshost::kCarcassRequestSize; // 29
// The entry starts with its two-byte number at 29, and the name follows at 31.
constexpr std::size_t kCarcassNameAt = kCarcassEntryAt + 2;          // 31
constexpr std::size_t kCarcassNameChars = 40;
constexpr std::size_t kCarcassSendRequest = kCarcassNameAt + kCarcassNameChars + 1; // 72
// Ten bytes after the header reach to 31, the end of the entry's number, so an answer with a
// number but no name still passes.
constexpr long kCarcassLeast = 10;
// The number of values a 16-bit index can take, 0 to 65535.
constexpr long kWordKeys = 65536;

using CarcassList = std::vector<sysdata::CARCASS_REF> SYSTEM_DATA::*;

// Picks the list as a pointer to member, so one receive and one send serve the seven lists. A null
// result tells the caller that the type is unknown and nothing is to be exchanged.
CarcassList ListOfType(int type)
{
  switch (type) {
  case 0:
    return &SYSTEM_DATA::carcassOrigins;
  case 1:
    return &SYSTEM_DATA::slaughterReferences;
  case 2:
    return &SYSTEM_DATA::cuttingReferences;
  case 3:
    return &SYSTEM_DATA::carcassCategories;
  case 4:
    return &SYSTEM_DATA::carcassBreeds;
  case 5:
    return &SYSTEM_DATA::carcassTypes;
  case 6:
    return &SYSTEM_DATA::carcassSpecies;
  default:
    return nullptr;
  }
}

// ---- Records (118) ------------------------------------------------------------------------------

constexpr std::size_t kRecordIndexAt = R + tracehost::kTraceKeyIndexAt; // 104
constexpr std::size_t kRecordFixed = tracehost::kTraceRecFixedP6000;     // 146
constexpr std::size_t kRecordRequest = sysdata::kTracePanelAt + kTraceRecordWithRefSize; // 2168
// The text is the last field of the record, so its start is found by counting its characters and
// the NUL back from the record's end. SendTraceRecords cuts the request from here.
constexpr std::size_t kRecordTextAt = sysdata::kTraceRecordAt + kTraceRecordSize - (sysdata::kTraceLongTextChars + 1);
constexpr long kRecordLeast = 147;
constexpr long kRecordSendLeast = 88;
// A record with this panel has no number of its own. It is sent with the panel flag left at 0 and
// is not measured against the scale's highest record number.
constexpr WORD kUnnumberedPanel = 0xFFFF;

// ---- AI table (108, 87) ----------------------------------------------------------------------------

constexpr long kAILeast = static_cast<long>(kAIRecordSize);

// ---- E-mail alerts (115, 116) -----------------------------------------------------------------------

constexpr long kAlertLeast = 100;

// Runs once a received row has been read into the details. A further text field in the structure
// would need its own line here.
void EndDetailTexts(sysdata::EMAIL_DETAILS_STRUC& details)
{
  EndText(details.serverName);
  EndText(details.telephone);
  EndText(details.userName);
  EndText(details.password);
  EndText(details.sendTo);
  EndText(details.copyTo);
  EndText(details.replyTo);
}

// ---- Nutrients (98, 99) --------------------------------------------------------------------------------

constexpr int kNutrientNumbers = 50;
constexpr std::size_t kNutrientRequest = sysdata::kNutrientMessageRowLength; // 61
constexpr std::size_t kNutrientFixedAt = R + 1;
// One number byte at 21 and 36 bytes of fixed data from 22 put the first guide message at 58.
constexpr std::size_t kNutrientTextsAt = kNutrientFixedAt + sysdata::kJustNutriLength; // 58
// The number and the fixed data, 58 less 21. The guide messages may be missing from an answer.
constexpr long kNutrientLeast = 37;
constexpr std::size_t kNutrientTextRequest = 23;

} // namespace

// ---- Traceability schemes (111) ----------------------------------------------------------------

int ReceiveTraceSchemes(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // Asks for the schemes one by one, from 1 to the scale's maximum. A number that fails or does
  // not unpack is skipped, so the list can hold fewer entries than the maximum and an entry's
  // place need not be its number.
  XmlHostItem item(link, scope, kSchemeTable);
  const BYTE count = SchemeCount(scope);
  for (int n = 1; n <= count; ++n) {
    std::vector<BYTE> request = KeyRequest(kSchemeAt, R, static_cast<BYTE>(n));
    // The request carries the maximum beside the number, as the send does too.
    request[kSchemeCountAt] = count;
    if (item.QueryInLoop(request, kSchemeLeast) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kSchemeRequest);
    sysdata::TRACE_SCHEME_WITH_REF entry{};
    // The scheme is read in the P5200 layout whatever the scope's generation. The unpacking turns
    // the byte order itself, so no Swap function runs before it.
    if (!reclayout::UnpackRecord(sysdata::TraceSchemeLayout(), std::span(reply).subspan(kSchemeAt), entry.scheme,
                                 gen::kP5200, item.ByteOrder()))
      continue;
    // The number is the one in the reply, not the one asked for.
    entry.number = reply[R];
    EndText(entry.scheme.name);
    EndText(entry.scheme.format);
    EndText(entry.scheme.barcode);
    EndText(entry.scheme.customBarcode);
    data.traceability.schemes.push_back(entry);
  }
  return item.Result();
}

int SendTraceSchemes(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kSchemeTable);
  const BYTE count = SchemeCount(scope);
  // Schemes beyond the scale's maximum are left out. With a maximum of 10 and 12 schemes held, the
  // first 10 go.
  const std::size_t schemes = std::min<std::size_t>(data.traceability.schemes.size(), count);
  for (std::size_t i = 0; i < schemes; ++i) {
    const sysdata::TRACE_SCHEME_WITH_REF& entry = data.traceability.schemes[i];
    // The entry's own number is the key, because its place in the list may differ from it.
    std::vector<BYTE> request = KeyRequest(kSchemeAt, R, entry.number);
    request[kSchemeCountAt] = count;
    reclayout::AppendRecord(request, sysdata::TraceSchemeLayout(), entry.scheme, gen::kP5200, item.ByteOrder());
    item.Update(request);
  }
  return item.Result();
}

// ---- Traceability table names (110) --------------------------------------------------------------

namespace {

constexpr BYTE kTableNames = 7;

} // namespace

int ReceiveTraceTableNames(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kTableNameTable);
  // The least answer of 2 bytes covers the number and one byte of text, so a name that is no more
  // than its NUL is accepted.
  for (BYTE n = 1; n <= kTableNames; ++n)
    if (item.QueryInLoop(KeyRequest(R + 1, R, n), 2) == 0)
      data.traceability.tableNames.push_back(item.ReplyText(R + 1));
  return item.Result();
}

int SendTraceTableNames(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kTableNameTable);
  const std::vector<std::string>& names = data.traceability.tableNames;
  const std::size_t count = std::min<std::size_t>(names.size(), kTableNames);
  for (std::size_t i = 0; i < count; ++i) {
    // The place in the list gives the number: names[0] goes as number 1.
    std::vector<BYTE> request = KeyRequest(R + 1, R, static_cast<BYTE>(i + 1));
    sysdata::AppendText(request, names[i]);
    item.Update(request);
  }
  return item.Result();
}

// ---- Carcass lists (109) ---------------------------------------------------------------------------

int ReceiveTraceTable(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data, int type)
{
  // Reads a list as an open series. The same request is sent again and again with its index raised
  // after each answer, until AskWhileAnswered ends the series.
  const CarcassList member = ListOfType(type);
  if (member == nullptr)
    return 0;
  std::vector<sysdata::CARCASS_REF>& list = data.*member;
  XmlHostItem item(link, scope, kCarcassListTable);
  std::vector<BYTE> request = syshost::CarcassListRequest(static_cast<BYTE>(type), item.ByteOrder());
  // Both lambdas ignore the step number they are given, because the request itself holds the place
  // in the series.
  const auto ask = [&](long) { return item.QueryInLoop(request, kCarcassLeast); };
  const auto take = [&](long) {
    // A copy that ends where the name starts. The swap works on it in place, and the name is taken
    // from the item's full reply further down.
    std::vector<BYTE> reply = item.Reply(kCarcassNameAt);
    SwapCarcassEndian(std::span(reply).subspan(kCarcassEntryAt), item.ByteOrder());
    sysdata::CARCASS_REF entry{};
    entry.number = sysdata::GetOrdered16(reply.data() + kCarcassEntryAt, kPcOrder);
    entry.name = sysdata::RefName(item.ReplyText(kCarcassNameAt));
    // A number past the asked range would only grow the list.
    if (entry.number <= sysdata::kMaxCarcassEntryNumber)
      sysdata::InsertAt(list, entry.number, entry);
    // Runs for a left-out entry too; otherwise the next query would ask for the same entry again.
    syshost::AdvanceIndex(request, syshost::kCarcassIndexAt, item.ByteOrder());
  };
  return AskWhileAnswered(item, kWordKeys, item.SeriesCap(syshost::kCarcassListCap, kWordKeys - 1), ask, take);
}

int SendTraceTable(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data, int type)
{
  const CarcassList member = ListOfType(type);
  if (member == nullptr)
    return 0;
  const std::vector<sysdata::CARCASS_REF>& list = data.*member;
  XmlHostItem item(link, scope, kCarcassListTable);
  // A longer list is cut to the same cap that the receive passes for its series.
  const std::size_t count = std::min<std::size_t>(list.size(), syshost::kCarcassListCap);
  for (std::size_t i = 0; i < count; ++i) {
    const sysdata::CARCASS_REF& entry = list[i];
    // The name is cut to 40 characters so that the last byte of the zero-filled request remains as
    // its NUL. A name of 45 characters fills bytes 31 to 70, and byte 71 stays 0.
    const std::size_t length = std::min(entry.name.size(), kCarcassNameChars);
    // An entry without a name is taken as a gap in the numbering and is not sent.
    if (length == 0)
      continue;
    std::vector<BYTE> request = syshost::CarcassListRequest(static_cast<BYTE>(type), item.ByteOrder());
    request.resize(kCarcassSendRequest, 0);
    // The number goes in PC order first because the swap below turns the whole entry. Writing it
    // in the scale's order here would turn it twice.
    sysdata::PutOrdered16(request, kCarcassEntryAt, entry.number, kPcOrder);
    std::copy_n(entry.name.view().begin(), length, request.begin() + static_cast<std::ptrdiff_t>(kCarcassNameAt));
    SwapCarcassEndian(std::span(request).subspan(kCarcassEntryAt), item.ByteOrder());
    item.Update(request);
  }
  return item.Result();
}

// ---- Data names (83) ---------------------------------------------------------------------------------

int ReceiveTraceDataNames(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // The key of a data name is a pair of characters from DataNameRefs, not a number. The pairs are
  // asked in the order of that table.
  XmlHostItem item(link, scope, kDataNameTable);
  const std::span<const char[2]> refs = sysdata::DataNameRefs();
  // Bounded by the table as well as by the generation's count, so refs[n] stays inside the table.
  const std::size_t count = std::min(sysdata::NumberOfDataNames(scope.generation, false), refs.size());
  const sysdata::RowContext context = RowContextOf(scope, item.ByteOrder());
  for (std::size_t n = 0; n < count; ++n) {
    std::vector<BYTE> request = KeyRequest(R + 2, R, static_cast<BYTE>(refs[n][0]));
    request[R + 1] = static_cast<BYTE>(refs[n][1]);
    // The row length counts the header and the least answer does not, hence the subtraction.
    if (item.QueryInLoop(request, sysdata::kCodeDataRowLength - R) != 0)
      continue;
    // The reply whole, its header with it, is the record.
    const std::vector<BYTE> reply = item.Reply(sysdata::kCodeDataRowLength);
    sysdata::ReadTraceCodeDataRow(data.traceability, context, reply.data(), reply.size());
  }
  return item.Result();
}

int SendTraceDataNames(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kDataNameTable);
  const std::size_t count =
    std::min(data.traceability.codeData.size(), sysdata::NumberOfDataNames(scope.generation, false));
  for (std::size_t i = 0; i < count; ++i) {
    // The structure is sent byte for byte, with no layout and no byte-order step. Its members must
    // therefore keep the exact order and size of the row, header space included.
    const auto* bytes = reinterpret_cast<const BYTE*>(&data.traceability.codeData[i]);
    std::vector<BYTE> request(bytes, bytes + sizeof(sysdata::CARCASS_CODE_DATA));
    // The header the record kept is the link's to fill.
    std::fill_n(request.begin(), R, BYTE{0});
    item.Update(request);
  }
  return item.Result();
}

// ---- Traceability records (118) -----------------------------------------------------------------------

int ReceiveTraceRecords(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // Reads the records as an open series like the carcass lists, with the index held in the request
  // and raised after each answer. The request and the layout are those of the P6000 whatever the
  // scope's generation.
  XmlHostItem item(link, scope, kRecordTable);
  std::vector<BYTE> request = tracehost::TraceRecordRequest(gen::kP6000, item.ByteOrder());
  const auto ask = [&](long) { return item.QueryInLoop(request, kRecordLeast); };
  const auto take = [&](long) {
    std::vector<BYTE> reply = item.Reply(kRecordRequest);
    // Starts at the two-byte panel number, with the record behind it. It is a view of the reply,
    // so the swap changes the bytes that are read next.
    const std::span<BYTE> record = std::span(reply).subspan(sysdata::kTracePanelAt);
    SwapTraceabilityWithRefRecordEndian(record, item.ByteOrder());
    sysdata::TRACE_RECORD_WITH_REF entry{};
    entry.panel = sysdata::GetOrdered16(record.data(), kPcOrder);
    // The swap has already turned the numbers, so the unpacking gets the PC order and not the
    // scale's.
    if (reclayout::UnpackRecord(sysdata::TraceRecordLayout(), record.subspan(2), entry.record, gen::kP6000,
                                kPcOrder)) {
      EndText(entry.record.lot);
      EndText(entry.record.text);
      data.traceability.records.push_back(entry);
    }
    // A record that did not unpack is passed over too, and the series goes on with the next index.
    syshost::AdvanceIndex(request, kRecordIndexAt, item.ByteOrder());
  };
  return AskWhileAnswered(item, kWordKeys, item.SeriesCap(kWordKeys - 1, kWordKeys - 1), ask, take);
}

int SendTraceRecords(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kRecordTable);
  // Without limits the highest number is 0, which leaves the unnumbered records and a record with
  // panel 0 to be sent.
  const WORD highest = scope.limits != nullptr ? scope.limits->maxTraceabilityRecords : WORD{0};
  for (const sysdata::TRACE_RECORD_WITH_REF& entry : data.traceability.records) {
    // The mark has to be tested first, since 65535 would count as a number beyond the limit. With
    // a highest number of 100, panel 101 is skipped and panel 65535 is sent.
    const bool numbered = entry.panel != kUnnumberedPanel;
    if (numbered && entry.panel > highest)
      continue;
    // Full size at first, because the packing and the swap work on the whole record. The cut to
    // the real text length comes last.
    std::vector<BYTE> request(kRecordRequest, 0);
    tracehost::SetTraceRecordKeyByLot(std::span(request).subspan(R, kRecordFixed), item.ByteOrder());
    // The flag tells a real panel number from the mark, which is still written into the panel
    // field below.
    if (numbered)
      request[sysdata::kTracePanelFlagAt] = 1;
    sysdata::PutOrdered16(request, sysdata::kTracePanelAt, entry.panel, kPcOrder);
    reclayout::PackRecord(sysdata::TraceRecordLayout(), entry.record, gen::kP6000, kPcOrder,
                          std::span(request).subspan(sysdata::kTraceRecordAt));
    // Needs the panel and the record already in place in PC order, and turns both in one go.
    SwapTraceabilityWithRefRecordEndian(std::span(request).subspan(sysdata::kTracePanelAt), item.ByteOrder());
    // Cut after the text's NUL.
    request.resize(kRecordTextAt + sysdata::TextAt(request.data(), request.size(), kRecordTextAt).size() + 1);
    // When the request is too long for one packet, the first kRecordFixed bytes after the header,
    // which hold the key, go again with every packet.
    item.UpdateWithFixedPart(request, kRecordSendLeast, kRecordFixed);
  }
  return item.Result();
}

// ---- AI table (108, 87) ----------------------------------------------------------------------------------

int ReceiveAITable(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // One query brings the whole table, so there is no loop over keys. A failed query or a bad
  // length leaves the entries already held as they were.
  XmlHostItem item(link, scope, kAIReadTable);
  if (item.Query(KeyRequest(R), kAILeast) != 0)
    return item.Result();
  // The answer is whole records or nothing is kept.
  const std::size_t length = item.ReplyLength();
  // The first test keeps the unsigned subtraction from wrapping. Three records after the header
  // pass, and three records and one byte are refused with kBadAIAnswer.
  if (length < R || (length - R) % kAIRecordSize != 0)
    return item.Record(kBadAIAnswer);
  const std::vector<BYTE> reply = item.Reply(item.ReplyLength());
  // The length test above makes the last step end exactly at the end of the reply, so no subspan
  // reaches past it.
  for (std::size_t at = R; at < reply.size(); at += kAIRecordSize) {
    sysdata::AI_TABLE_STRUCT entry{};
    if (!UnpackFromScale(sysdata::AIEntryLayout(), std::span(reply).subspan(at, kAIRecordSize), entry,
                         scope.generation, &SwapAIEndian, item.ByteOrder()))
      continue;
    EndText(entry.text);
    data.rows.aiEntries.push_back(entry);
  }
  return item.Result();
}

int SendAITable(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  // Sends one record per request, straight after the header and without a key, although the read
  // gets the whole table at once.
  XmlHostItem item(link, scope, kAIWriteTable);
  for (const sysdata::AI_TABLE_STRUCT& entry : data.rows.aiEntries) {
    std::vector<BYTE> request = KeyRequest(R);
    const std::vector<BYTE> record =
      PackForScale(sysdata::AIEntryLayout(), entry, scope.generation, &SwapAIEndian, item.ByteOrder());
    request.insert(request.end(), record.begin(), record.end());
    item.Update(request);
  }
  return item.Result();
}

// ---- E-mail details (115), alert set-up (116) ---------------------------------------------------------------

int ReceiveEmailDetails(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  // With the switch off the function returns before the item is made, so nothing is asked and the
  // details stay as they are.
  if (!EmailOn(scope))
    return 0;
  XmlHostItem item(link, scope, sysdata::kEmailDetailsTable);
  if (item.Query(KeyRequest(R), static_cast<long>(sysdata::kEmailDetailsLength)) == 0) {
    const std::vector<BYTE> reply = item.Reply(sysdata::kEmailDetailsRowLength);
    if (sysdata::ReadEmailDetailsRow(data.emailAlerts, RowContextOf(scope, item.ByteOrder()), reply.data(),
                                     reply.size()))
      EndDetailTexts(data.emailAlerts.details);
  }
  return item.Result();
}

int SendEmailDetails(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!EmailOn(scope))
    return 0;
  XmlHostItem item(link, scope, sysdata::kEmailDetailsTable);
  // The row writer shared with the other system data builds the requests, and each row goes out as
  // one whole request.
  sysdata::SystemRows rows;
  sysdata::WriteEmailDetailsRows(data.emailAlerts, RowContextOf(scope, item.ByteOrder()), rows);
  for (const sysdata::SystemRow& row : rows)
    item.Update(row.data);
  return item.Result();
}

int ReceiveAlertDetails(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!EmailOn(scope))
    return 0;
  XmlHostItem item(link, scope, sysdata::kAlertSetupTable);
  // The length test comes before the division below, where a reply shorter than its header would
  // make the unsigned difference huge.
  if (item.Query(KeyRequest(R), kAlertLeast) != 0 || item.ReplyLength() < R)
    return item.Result();
  // The division drops a slot that is not complete, so an answer of two and a half slots gives 2.
  // The upper bound keeps the index inside the alert array.
  const std::size_t slots = std::min((item.ReplyLength() - R) / sysdata::kAlertSetupLength, sysdata::kAlertSlots);
  const std::vector<BYTE> reply = item.Reply(item.ReplyLength());
  for (std::size_t i = 0; i < slots; ++i) {
    const std::size_t at = R + i * sysdata::kAlertSetupLength;
    sysdata::ALERT_SETUP_STRUC slot{};
    // A slot that does not unpack keeps its earlier value, as do the slots beyond the answer.
    if (reclayout::UnpackRecord(sysdata::AlertSetupLayout(), std::span(reply).subspan(at, sysdata::kAlertSetupLength),
                                slot, scope.generation, item.ByteOrder()))
      data.emailAlerts.alerts[i] = slot;
  }
  return item.Result();
}

int SendAlertDetails(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  if (!EmailOn(scope))
    return 0;
  XmlHostItem item(link, scope, sysdata::kAlertSetupTable);
  sysdata::SystemRows rows;
  sysdata::WriteAlertSetupRows(data.emailAlerts, RowContextOf(scope, item.ByteOrder()), rows);
  for (const sysdata::SystemRow& row : rows)
    item.Update(row.data);
  return item.Result();
}

// ---- Nutrient definitions (98), nutrient texts (99) ---------------------------------------------------------

int ReceiveNutrientDefinitions(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!NutrientsOn(scope))
    return 0;
  XmlHostItem item(link, scope, kNutrientDefinitionTable);
  // Definitions are asked by number from 1 to 50, and a number without a good answer leaves its
  // place untouched.
  for (int n = 1; n <= kNutrientNumbers; ++n) {
    if (item.QueryInLoop(KeyRequest(kNutrientRequest, R, static_cast<BYTE>(n)), kNutrientLeast) != 0)
      continue;
    const std::vector<BYTE> reply = item.Reply(kNutrientTextsAt);
    sysdata::EDITOR_NUTRIENT definition;
    if (!reclayout::UnpackRecord(sysdata::JustNutriLayout(), std::span(reply).subspan(kNutrientFixedAt),
                                 definition.fixed, scope.generation, item.ByteOrder()))
      continue;
    EndText(definition.fixed.name);
    // The guide messages follow one another; the first empty one ends them.
    std::size_t at = kNutrientTextsAt;
    // With "ab" at 58 the next message starts at 61, one past the NUL. The end of the reply is
    // tested before each read, so an answer that stops early leaves the other messages as they
    // are.
    for (std::string& message : definition.guideMessages) {
      if (at >= item.ReplyLength())
        break;
      message = item.ReplyText(at);
      if (message.empty())
        break;
      at += message.size() + 1;
    }
    // The list is indexed by number, so it grows to n + 1 places and place 0 is not used.
    if (static_cast<std::size_t>(n) >= data.nutrientDefinitions.size())
      data.nutrientDefinitions.resize(static_cast<std::size_t>(n) + 1);
    data.nutrientDefinitions[static_cast<std::size_t>(n)] = definition;
  }
  return item.Result();
}

int SendNutrientDefinitions(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kNutrientDefinitionTable);
  const std::vector<sysdata::EDITOR_NUTRIENT>& definitions = data.nutrientDefinitions;
  // Starts at 1 because the index is the number, and stops at 255 because the key is one byte.
  for (std::size_t n = 1; n < definitions.size() && n <= 0xFF; ++n) {
    const sysdata::EDITOR_NUTRIENT& definition = definitions[n];
    std::vector<BYTE> request = KeyRequest(kNutrientFixedAt, R, static_cast<BYTE>(n));
    reclayout::AppendRecord(request, sysdata::JustNutriLayout(), definition.fixed, scope.generation,
                            item.ByteOrder());
    // Brings the fixed part to its full length, so that the first guide message starts at 58,
    // where the receive looks for it.
    request.resize(kNutrientTextsAt, 0);
    for (const std::string& message : definition.guideMessages)
      sysdata::AppendText(request, message);
    // The request is sized for the three messages with three bytes to spare.
    request.resize(request.size() + 3, 0);
    item.Update(request);
  }
  return item.Result();
}

int ReceiveNutrientTexts(ISystemXmlLink& link, const XmlHostScope& scope, SYSTEM_DATA& data)
{
  if (!NutrientsOn(scope))
    return 0;
  // A text may have any length, so no least answer is set. A number that fails inserts nothing.
  XmlHostItem item(link, scope, kNutrientTextTable);
  for (int n = 1; n <= kNutrientNumbers; ++n)
    if (item.QueryInLoop(KeyRequest(kNutrientTextRequest, R, static_cast<BYTE>(n)), kNoMinimumAnswer) == 0)
      sysdata::InsertAt(data.rows.nutrientTexts, static_cast<std::size_t>(n), item.ReplyText(R + 1));
  return item.Result();
}

int SendNutrientTexts(ISystemXmlLink& link, const XmlHostScope& scope, const SYSTEM_DATA& data)
{
  XmlHostItem item(link, scope, kNutrientTextTable);
  const std::vector<std::string>& texts = data.rows.nutrientTexts;
  // The index is the text's number, as the receive stored it, so place 0 is passed over.
  for (std::size_t n = 1; n < texts.size() && n <= 0xFF; ++n) {
    std::vector<BYTE> request = KeyRequest(R + 1, R, static_cast<BYTE>(n));
    sysdata::AppendText(request, texts[n]);
    item.Update(request);
  }
  return item.Result();
}

} // namespace sysxml
