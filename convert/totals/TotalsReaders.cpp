// The readers of the kinds of totals: one request per record (grand, system
// cash, security report, the three transaction types), walks by index
// (operator, half-hourly, machine, group, department, discount totals), and
// the series walks of the PLU totals, traceability totals and completed pack
// runs. Every walk is bounded: indexes must not go back, and a series that
// goes on past the rows a walk takes fails the receive.
#include "convert/totals/TotalsFamily.h"

#include "convert/framework/Conv.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/plu/PluHostLink.h"
#include "convert/totals/TotalsLayouts.h"
#include "convert/totals/TotalsReplyParts.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace totals;

constexpr WORD kTotalsCVN = 11;
constexpr WORD kCVN4000 = 4000;

constexpr WORD kOperatorCommand = 8;
constexpr WORD kPLUCommand = 9;
constexpr WORD kGrandCommand = 10;
constexpr WORD kHandCommand = 12;
constexpr WORD kDepartmentCommand = 41;
constexpr WORD kMachineCommand = 43;
constexpr WORD kTraceCommand = 51;
constexpr WORD kDiscountCommand = 63;
constexpr WORD kGroupCommand = 74;
constexpr WORD kHourlyCommand = 75;
constexpr WORD kSecurityCommand = 76;
constexpr WORD kSystemCashCommand = 101;
constexpr WORD kPackRunCommand = 105;

constexpr BYTE kLastHalfHour = 47;
constexpr BYTE kLastMachine = 31;
constexpr BYTE kLastGroup = 99;
constexpr BYTE kFirstDiscount = 1;
constexpr BYTE kLastDiscount = 20;
constexpr BYTE kTransactionTypes = 3;

const EDIT_LIMITS* LimitsOf(const CTOT_P5000& family)
{
  const CConv_00001* owner = family.GetOwner();
  return owner != nullptr ? &owner->Limits() : nullptr;
}

char TargetOrder(const CTOT_P5000& family)
{
  const CHComms* comms = family.GetComms();
  return comms != nullptr ? static_cast<char>(comms->GetTargetEndian()) : 'N';
}

// A walk that does not move on, or goes on past its rows, breaks the read.
// Failures are kept under the key of the request's way out: the PLU read's
// own table, 0 for every other request of the family.
void SeriesBroken(CTOT_P5000& family, WORD command, const char* why)
{
  TZ_LOG("Totals receive: " + CHComms::GetNetCmdString(command) + ": " + why);
  family.NoteReadFailure(family.RecordCommsError(command == kPLUCommand ? kPLUCommand : 0, kSeriesNotEnded));
}

// Operator, half-hourly, machine, group, department and discount totals: the
// scale answers with the record at the asked index or after it, and its
// index says which; the next request asks for the one after that.
template <class Totals>
void ReadIndexed(CTOT_P5000& family, BYTE period, WORD command, BYTE first, BYTE last,
                 const reclayout::Layout& layout, const SheetDef<TotalsRow<Totals>>& sheet)
{
  bool opened = false;
  for (int index = first; index <= last && family.Reading();) {
    const BYTE data[] = {period, static_cast<BYTE>(index), last};
    if (family.SendRequest(kTotalsCVN, command, 'Q', data) != 0)
      break;
    REPLY_HEAD head{};
    TotalsRow<Totals> row;
    if (!ReplyParts(family).Part(IndexedHeadLayout(), head).Part(layout, row.totals).Part(DateAndTimeLayout(), row.stamp).Whole())
      break;
    if (head.index < index) {
      SeriesBroken(family, command, "the scale answered an index before the one asked for");
      break;
    }
    if (!opened) {
      family.OpenSheet(sheet, period);
      opened = true;
    }
    row.index = head.index;
    family.AddRow(sheet, row);
    family.UpdateUI();
    index = head.index + 1;
  }
  if (opened)
    family.CommitSheet();
}

// Grand and system cash totals: one record of the period.
template <class Totals>
void ReadSingle(CTOT_P5000& family, BYTE period, WORD cvn, WORD command, const reclayout::Layout& layout,
                const SheetDef<TotalsRow<Totals>>& sheet)
{
  const BYTE data[] = {period};
  if (family.SendRequest(cvn, command, 'Q', data) != 0)
    return;
  REPLY_HEAD head{};
  TotalsRow<Totals> row;
  if (!ReplyParts(family).Part(PeriodHeadLayout(), head).Part(layout, row.totals).Part(DateAndTimeLayout(), row.stamp).Whole())
    return;
  family.OpenSheet(sheet, period);
  family.AddRow(sheet, row);
  family.UpdateUI();
  family.CommitSheet();
}

BYTE LastOf(BYTE count)
{
  return static_cast<BYTE>(count - 1);
}

} // namespace

void CTOT_P5000::GetGrand(BYTE period)
{
  ReadSingle(*this, period, kTotalsCVN, kGrandCommand, GrandTotalsLayout(), GrandSheet());
}

void CTOT_P5000::GetOperator(BYTE period)
{
  const EDIT_LIMITS* limits = LimitsOf(*this);
  ReadIndexed(*this, period, kOperatorCommand, 0, LastOf(limits ? limits->maxOperators : 0), OperatorTotalsLayout(),
              OperatorSheet());
}

void CTOT_P5000::GetHourly(BYTE period)
{
  const EDIT_LIMITS* limits = LimitsOf(*this);
  if (limits == nullptr || limits->hourlyTotals == 0)
    return;
  ReadIndexed(*this, period, kHourlyCommand, 0, kLastHalfHour, HourlyTotalsLayout(), HourlySheet());
}

void CTOT_P5000::GetMachine(BYTE period)
{
  ReadIndexed(*this, period, kMachineCommand, 0, kLastMachine, MachineTotalsLayout(), MachineSheet());
}

void CTOT_P5000::GetGroup(BYTE period)
{
  ReadIndexed(*this, period, kGroupCommand, 0, kLastGroup, GroupTotalsLayout(), GroupSheet());
}

void CTOT_P5000::GetSystemCash(BYTE period)
{
  ReadSingle(*this, period, kCVN4000, kSystemCashCommand, CashTotalsLayout(), SystemCashSheet());
}

void CTOT_P5000::GetDepartment(BYTE period)
{
  const EDIT_LIMITS* limits = LimitsOf(*this);
  ReadIndexed(*this, period, kDepartmentCommand, 0, LastOf(limits ? limits->maxDepartments : 0),
              DepartmentTotalsLayout(), DepartmentSheet());
}

void CTOT_P5000::GetDiscount(BYTE period)
{
  ReadIndexed(*this, period, kDiscountCommand, kFirstDiscount, kLastDiscount, DiscountTotalsLayout(), DiscountSheet());
}

// One request per transaction type; a type the scale refuses is left out.
void CTOT_P5000::GetHand(BYTE period)
{
  bool opened = false;
  for (BYTE type = 0; type < kTransactionTypes && Reading(); ++type) {
    const BYTE data[] = {period, type};
    if (SendRequest(kTotalsCVN, kHandCommand, 'Q', data) != 0)
      continue;
    REPLY_HEAD head{};
    HandRow row;
    if (!ReplyParts(*this).Part(TypedHeadLayout(), head).Part(HandTotalsLayout(), row.totals).Whole())
      break;
    if (!opened) {
      OpenSheet(HandSheet(), period);
      opened = true;
    }
    row.index = head.index;
    AddRow(HandSheet(), row);
    UpdateUI();
  }
  if (opened)
    CommitSheet();
}

void CTOT_P5000::GetSecurity()
{
  if (SendRequest(kCVN4000, kSecurityCommand, 'Q', {}) != 0)
    return;
  SecurityRow row;
  if (!ReplyParts(*this).Part(SecurityLayout(), row.totals).Whole())
    return;
  OpenSheet(SecuritySheet(), 0);
  for (BYTE type = 0; type < kSecurityTypes; ++type) {
    row.index = type;
    AddRow(SecuritySheet(), row);
    UpdateUI();
  }
  CommitSheet();
}

// The scale hands its PLU totals out one after another; each reply's key
// gives back the position of the record it carries, and the next request
// asks for the position after it.
void CTOT_P5000::GetPLU(BYTE period)
{
  const EDIT_LIMITS* limits = LimitsOf(*this);
  const BYTE departments = limits != nullptr ? limits->maxDepartments : 0;
  const char order = TargetOrder(*this);
  InitSendBuffer(GetPLUSendSize());
  InitCommsCounters(0);
  const auto askFor = [&](DWORD position) {
    const std::vector<BYTE> key = plu::PackSearchKey(plu::MaxRangeKey(departments, position), order);
    std::vector<BYTE>& request = SendBuffer();
    request[CHComms::kHeaderSize] = period;
    std::copy(key.begin(), key.end(), request.begin() + CHComms::kHeaderSize + 1);
  };
  askFor(0);

  const BYTE prefix = static_cast<BYTE>(GetPLUSendSize() - CHComms::kHeaderSize);
  bool opened = false;
  long rows = 0;
  DWORD asked = 0;
  while (Reading()) {
    const int result = HostCommsSend(GetPLUTotalsCVN(), kPLUCommand, 'Q', GetPLUDataSize(), prefix, true);
    if (result == kHostShortReply || IsLinkFailure(result))
      NoteReadFailure(result);
    if (result != 0)
      break;
    REPLY_HEAD head{};
    plu::SEARCH_KEY key{};
    PLURow row;
    if (!ReplyParts(*this)
           .Part(PeriodHeadLayout(), head)
           .Part(plu::SearchKeyLayout(), key)
           .Part(PLUTotalsLayout(), row.totals)
           .Part(DateAndTimeLayout(), row.stamp)
           .Whole())
      break;
    if (key.RecordIndex < asked) {
      SeriesBroken(*this, kPLUCommand, "the scale answered a position before the one asked for");
      break;
    }
    if (rows >= SeriesCap()) {
      SeriesBroken(*this, kPLUCommand, "the scale still had records after the most one receive takes");
      break;
    }
    if (!opened) {
      OpenSheet(PLUSheet(), period);
      opened = true;
    }
    AddRow(PLUSheet(), row);
    UpdateUI();
    ++rows;
    if (key.RecordIndex == 0xFFFFFFFF)
      break;
    asked = key.RecordIndex + 1;
    askFor(asked);
  }
  if (opened)
    CommitSheet();
}

// The first reply gives the key of the first record (or says the store is
// empty); each later request asks for the record of the key the reply
// before gave, and its reply carries the record and the next key.
void CTOT_P5000::GetTraceability()
{
  const char order = TargetOrder(*this);
  const int generation = GetDataGeneration();
  TRACE_REQUEST request{};
  request.since = VELDRADATETIME{1, 1, 2000, 0, 0, 0};
  request.firstRequest = 1;
  const auto send = [&] {
    const std::vector<BYTE> data = reclayout::PackRecord(TraceRequestLayout(), request, generation, order);
    return SendRequest(GetTraceabilityCVN(), kTraceCommand, 'Q', data);
  };
  if (send() != 0)
    return;
  TRACE_REPLY_HEAD head{};
  if (!ReplyParts(*this).Part(TraceReplyHeadLayout(), head).Whole() || head.endFlag == 1)
    return;

  OpenSheet(TraceabilitySheet(), 0);
  request.firstRequest = 0;
  for (long rows = 0; Reading(); ++rows) {
    TRACE_REQUEST next = request;
    std::memcpy(next.lotNumber, head.lotNumber, sizeof next.lotNumber);
    next.lotNumber[sizeof next.lotNumber - 1] = '\0';
    next.first = head.first;
    next.second = head.second;
    const bool sameKey = std::strcmp(next.lotNumber, request.lotNumber) == 0 && next.first == request.first &&
                         next.second == request.second;
    if (rows > 0 && sameKey) {
      SeriesBroken(*this, kTraceCommand, "the scale gave the key just asked for as the next one");
      break;
    }
    if (rows >= SeriesCap()) {
      SeriesBroken(*this, kTraceCommand, "the scale still had records after the most one receive takes");
      break;
    }
    request = next;
    if (send() != 0)
      break;
    TraceRow row;
    if (!ReplyParts(*this).Part(TraceReplyHeadLayout(), head).Part(TraceTotalsLayout(), row.totals).Whole())
      break;
    AddRow(TraceabilitySheet(), row);
    UpdateUI();
    if (head.endFlag != 0)
      break;
  }
  CommitSheet();
}

void CTOT_P5000::GetPackRun()
{
  const EDIT_LIMITS* limits = LimitsOf(*this);
  if (limits == nullptr || limits->packRunStore == 0)
    return;
  const char order = TargetOrder(*this);
  const int generation = GetDataGeneration();
  PACK_RUN_REQUEST request{};
  request.firstRun = 1;
  request.lastRun = 99;
  std::memset(request.fill13, 'z', sizeof request.fill13);
  std::memset(request.fill53, 'z', sizeof request.fill53);

  bool opened = false;
  while (Reading()) {
    const std::vector<BYTE> data = reclayout::PackRecord(PackRunRequestLayout(), request, generation, order);
    if (SendRequest(kCVN4000, kPackRunCommand, 'Q', data) != 0)
      break;
    PACK_RUN_REQUEST head{};
    PackRunRow row;
    if (!ReplyParts(*this).Part(PackRunRequestLayout(), head).Part(PackRunTotalsLayout(), row.totals).Whole())
      break;
    if (head.runIndex < request.runIndex) {
      SeriesBroken(*this, kPackRunCommand, "the scale answered a run before the one asked for");
      break;
    }
    if (!opened) {
      OpenSheet(PackRunSheet(), 0);
      opened = true;
    }
    AddRow(PackRunSheet(), row);
    UpdateUI();
    if (head.runIndex == 0xFFFF)
      break;
    request.runIndex = static_cast<WORD>(head.runIndex + 1);
  }
  if (opened)
    CommitSheet();
}

namespace totals {

bool ReplyParts::Whole()
{
  if (!m_whole) {
    const CHComms* comms = m_family.GetComms();
    const WORD command = comms != nullptr ? comms->GetReplyCommand() : 0;
    TZ_LOG("Totals receive: " + CHComms::GetNetCmdString(command) + ": the reply is shorter than its record");
    m_family.NoteReadFailure(m_family.RecordCommsError(0, kHostShortReply));
  }
  return m_whole;
}

std::string TextAt(std::span<const BYTE> data, std::size_t offset, std::size_t maxChars)
{
  if (offset >= data.size())
    return {};
  const std::span<const BYTE> rest = data.subspan(offset, std::min(maxChars, data.size() - offset));
  const auto end = std::find(rest.begin(), rest.end(), BYTE{0});
  return std::string(rest.begin(), end);
}

} // namespace totals
