// The totals family's receive: the workbook around the read, the order of
// the read, the clearing after a complete one, and the one way every request
// goes out.
#include "convert/totals/TotalsFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/RecordLayout.h"
#include "convert/totals/TotalsLayouts.h"
#include "convert/totals/TotalsWorkbook.h"
#include "core/app/AppCore.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/workbook/ExcelException.h"
#include "platform/file/FileException.h"
#include "platform/prompt/UserPrompt.h"

#include <algorithm>

// Reads a scale's totals over the link into a workbook and, if asked, clears them on the scale
// afterwards. OnHostReceiveAll drives the whole: it creates the workbook, lends it to the readers
// through m_workbook, runs GetAllTotals, publishes the file and only then calls ClearTotals.
// Requests go out through SendCommandGetData, which notes a link failure in m_readFailure for the
// receive to find after the read. SetTotalsSelection must come before the receive, since its
// period choice steers both reading and clearing.
TZ_IMPLEMENT_DYNCREATE(CTOT_P5000, CHostbase)
TZ_IMPLEMENT_DYNCREATE(CTOT_P5200, CTOT_P5000)
TZ_IMPLEMENT_DYNCREATE(CTOT_P7200, CTOT_P5200)

namespace {

constexpr WORD kAllTotalsCommand = 53;
constexpr WORD kSystemCashCommand = 101;
constexpr WORD kTotalsCVN = 11;
constexpr WORD kSystemCashCVN = 4000;
constexpr WORD kAnyCommand = 0xFFFF;
constexpr int kHNSeries = 1;
// The PLU read's request: period, search key and 8 bytes after the header.
constexpr int kPLURequestData = 50;

// Points the family at the receive's workbook for as long as the receive runs.
class WorkbookInUse {
public:
  WorkbookInUse(totals::TotalsWorkbook*& member, totals::TotalsWorkbook& book) : m_member(member)
  {
    m_member = &book;
  }
  // Runs on exceptions too, so the member never keeps pointing at a workbook local to a finished
  // receive. It sets null rather than the earlier value, so uses must not be nested.
  ~WorkbookInUse() { m_member = nullptr; }
  WorkbookInUse(const WorkbookInUse&) = delete;
  WorkbookInUse& operator=(const WorkbookInUse&) = delete;

private:
  totals::TotalsWorkbook*& m_member;
};

} // namespace

bool totals::IsLinkFailure(int result)
{
  // SendCommandGetData notes only these results as read failures; any other non-zero answer just
  // goes back to its caller.
  return result == CHComms::kNoValidReply || result == CHComms::kQuitMet || CHComms::IsCriticalFailure(result);
}

CTOT_P5000::CTOT_P5000()
{
  SetRecvID(totals::kTotalsDestination);
}

CTOT_P5000::~CTOT_P5000() = default;

int CTOT_P5000::Generation() const
{
  return gen::kP5000;
}

void CTOT_P5000::SetTotalsSelection(int period, bool clearAfterRead)
{
  // The selection is one above the period it names: 1 means period 0, 2 means period 1, and 0
  // means both. Other values read no period totals and clear nothing.
  m_periodSelection = period;
  m_clearAfterRead = clearAfterRead;
}

int CTOT_P5000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  SetComms(comms);
  if (comms == nullptr || path == nullptr)
    return CHComms::kNoValidReply;
  // Must be reset for each receive: NoteReadFailure keeps the first failure, so an old one would
  // spoil every later read.
  m_readFailure = 0;
  m_progress = 0;
  CHComms::PostUpdateMsg(GetHostWindow(), 10, 100, kAnyCommand);

  totals::TotalsWorkbook book(path);
  int result = 0;
  try {
    book.Create();
    CHComms::PostUpdateMsg(GetHostWindow(), 20, 100, kAnyCommand);
    {
      // The inner block ends the readers' hold on the workbook before it is published.
      WorkbookInUse inUse(m_workbook, book);
      GetAllTotals();
      // A link failure is tested before the row count, so a broken read is not reported as a scale
      // without totals. Either result keeps the file from being published.
      if (m_readFailure != 0)
        result = m_readFailure;
      else if (book.RowCount() == 0)
        result = totals::kNoTotalsFound;
      else
        FormatExcelBook();
    }
    std::string error;
    if (result == 0 && !book.Publish(error)) {
      TzLog("Totals Receive Error - " + std::string(path) + ": " + error, "", 0);
      result = totals::kTotalsFileError;
    }
  } catch (const CCancelException& cancel) {
    // Also takes the badData exception that SendCommandGetData throws for an oversized request;
    // the host message becomes the result.
    result = static_cast<int>(cancel.m_hostMsg);
  } catch (const CExcelException& e) {
    // The workbook's own error text is preferred, with the exception's text used when there is
    // none.
    const std::string text = book.GetLastError().empty() ? std::string(e.what()) : book.GetLastError();
    TzMessageBox(text, TZ_MB_OK | TZ_MB_ICONSTOP);
    TzLog("Totals Receive Error - " + text, "", 0);
    result = e.GetCode() == CExcelException::kNoDriver ? totals::kTotalsNoDriver : totals::kTotalsWorkbookError;
  } catch (const CFileException&) {
    result = totals::kTotalsFileError;
  }
  if (result != 0) {
    // Failures noted by the readers and those caught above both end here, before the clearing, so
    // the scale keeps its totals.
    book.Discard();
    return result;
  }

  // The totals are safe in the workbook: only now may the scale forget them.
  if (m_clearAfterRead) {
    // The workbook is already published, so a cancel during clearing returns its code but leaves
    // the file in place.
    try {
      ClearTotals();
    } catch (const CCancelException& cancel) {
      return static_cast<int>(cancel.m_hostMsg);
    }
  }
  return 0;
}

int CTOT_P5000::GetAllTotals()
{
  // A failure here ends the read before any names or totals are requested.
  const int formatting = GetFormattingInfo();
  if (formatting != 0)
    return formatting;

  GetPaymentKeyDesc();
  GetGroupNames();
  GetDepartmentNames();
  GetDiscountNames();
  GetPackRunDataNames();
  // Restarts the count after the names, so the first UpdateUI of the totals shows 1.
  m_progress = 0;

  switch (m_periodSelection) {
  case 0:
    GetAllTotals(0);
    GetAllTotals(1);
    break;
  case 1:
    GetAllTotals(0);
    break;
  case 2:
    GetAllTotals(1);
    break;
  default:
    break;
  }
  // These three take no period and run once whatever the selection, after the period totals. A
  // read that has stopped skips the rest.
  for (void (CTOT_P5000::*reader)() : {&CTOT_P5000::GetSecurity, &CTOT_P5000::GetTraceability,
                                       &CTOT_P5000::GetPackRun}) {
    if (!Reading())
      break;
    (this->*reader)();
  }
  return 0;
}

void CTOT_P5000::GetAllTotals(BYTE period)
{
  using Reader = void (CTOT_P5000::*)(BYTE);
  // The readers run in this order for one period. Selection 0 goes through all ten with period 0
  // and then all ten with period 1.
  constexpr Reader kReaders[] = {&CTOT_P5000::GetGrand,      &CTOT_P5000::GetOperator,   &CTOT_P5000::GetPLU,
                                 &CTOT_P5000::GetHourly,     &CTOT_P5000::GetMachine,    &CTOT_P5000::GetGroup,
                                 &CTOT_P5000::GetSystemCash, &CTOT_P5000::GetDepartment, &CTOT_P5000::GetDiscount,
                                 &CTOT_P5000::GetHand};
  for (const Reader reader : kReaders) {
    if (!Reading())
      return;
    (this->*reader)(period);
  }
}

void CTOT_P5000::ClearTotals()
{
  switch (m_periodSelection) {
  case 0:
    ClearTotals(0);
    ClearTotals(1);
    break;
  case 1:
    ClearTotals(0);
    break;
  case 2:
    ClearTotals(1);
    break;
  default:
    break;
  }
}

void CTOT_P5000::ClearTotals(int period)
{
  const BYTE data[] = {static_cast<BYTE>(period)};
  // If the first clear does not return 0, the system cash clear is not sent.
  if (SendRequest(kTotalsCVN, kAllTotalsCommand, 'C', data) != 0)
    return;
  const CConv_00001* owner = GetOwner();
  // Without a converter the scale type is unknown and the system cash request is sent; only a
  // known HN series scale is left out.
  if (owner == nullptr || owner->Limits().scaleType != kHNSeries)
    SendRequest(kSystemCashCVN, kSystemCashCommand, 'C', data);
}

int CTOT_P5000::SendCommandGetData()
{
  CHComms* comms = GetComms();
  std::vector<BYTE>& request = SendBuffer();
  if (comms == nullptr || request.size() < CHComms::kHeaderSize)
    return RecordCommsError(0, CHComms::kNoValidReply);
  // The length sent leaves out the header and must fit a WORD: 65535 bytes pass, while 65536 would
  // be cast to 0, so it is refused by an exception.
  const std::size_t dataLength = request.size() - CHComms::kHeaderSize;
  if (dataLength > 0xFFFF)
    AfxThrowCancelException(CCancelException::badData, 0);
  // Every result is recorded, but only a link failure goes on to m_readFailure.
  const int result =
    RecordCommsError(0, comms->SendDataBlocks(request, ReplyBuffer(), 0, 0, static_cast<WORD>(dataLength), false));
  if (totals::IsLinkFailure(result))
    NoteReadFailure(result);
  return result;
}

int CTOT_P5000::SendRequest(WORD cvn, WORD command, BYTE action, std::span<const BYTE> data)
{
  CHComms* comms = GetComms();
  if (comms == nullptr)
    return RecordCommsError(0, CHComms::kNoValidReply);
  std::vector<BYTE>& request = SendBuffer();
  // Drops the previous request and zeroes the header. The header pointer is taken only after the
  // data is appended, because the insert may move the buffer.
  request.assign(CHComms::kHeaderSize, 0);
  request.insert(request.end(), data.begin(), data.end());
  comms->InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), cvn, totals::kTotalsDestination,
                           command, action);
  return SendCommandGetData();
}

void CTOT_P5000::UpdateUI()
{
  ++m_progress;
  const CHComms* comms = GetComms();
  // The progress is posted before messages are processed, and the quit check comes last, so input
  // handled in this step can already count in it.
  CHComms::PostUpdateMsg(GetHostWindow(), m_progress, 0, comms != nullptr ? comms->GetReplyCommand() : 0);
  ProcessMessage();
  QueryUserQuit();
}

int CTOT_P5000::GetPLUSendSize() const
{
  // The data is 1 byte of period, 41 of search key and 8 more, which makes 50.
  return CHComms::kHeaderSize + kPLURequestData;
}

int CTOT_P5000::GetPLUDataSize() const
{
  // Period, search key, the record, its date and time.
  return static_cast<int>(1 + 41 + reclayout::RecordSize(totals::PLUTotalsLayout(), GetDataGeneration()) +
                          reclayout::RecordSize(totals::DateAndTimeLayout(), GetDataGeneration()));
}

WORD CTOT_P5000::GetPLUTotalsCVN() const
{
  return reclayout::RecordCVN(totals::PLUTotalsLayout(), GetDataGeneration());
}

WORD CTOT_P5000::GetTraceabilityCVN() const
{
  return reclayout::RecordCVN(totals::TraceTotalsLayout(), GetDataGeneration());
}

std::size_t CTOT_P5000::PaymentKeyColumns() const
{
  const CConv_00001* owner = GetOwner();
  // Without a converter the limit is 0 and there are no payment key columns; a limit above
  // kPaymentKeyPlaces is cut to it.
  const std::size_t limit = owner != nullptr ? owner->Limits().maxPaymentKeys : 0;
  return std::min(limit, totals::kPaymentKeyPlaces);
}

totals::ValueFormat& CTOT_P5000::HeldFormat() const
{
  // Built on first use, even from a const method, and the same object is handed out afterwards.
  if (!m_format)
    m_format.emplace();
  return *m_format;
}

totals::SheetContext CTOT_P5000::Context() const
{
  return totals::SheetContext{m_labels, Format(), GetDataGeneration(), PaymentKeyColumns()};
}

std::span<const BYTE> CTOT_P5000::ReplyData()
{
  const std::vector<BYTE>& reply = ReplyBuffer();
  // A reply of only a header, or less, gives an empty span. Otherwise the span views the reply
  // buffer itself, so it must be used before the next request refills that buffer.
  if (reply.size() <= CHComms::kHeaderSize)
    return {};
  return std::span<const BYTE>(reply).subspan(CHComms::kHeaderSize);
}

char CTOT_P5000::ReplyOrder() const
{
  const CHComms* comms = GetComms();
  return comms != nullptr ? comms->GetReplyEndian() : 'H';
}

void CTOT_P5000::NoteReadFailure(int result)
{
  // Later failures do not overwrite the first, which is the one the receive reports.
  if (m_readFailure == 0 && result != 0)
    m_readFailure = result;
}

void CTOT_P5000::OpenSheetWith(const std::string& name, const std::vector<totals::ColumnTitle>& columns)
{
  // Outside a receive there is no workbook, and the sheet calls do nothing.
  if (m_workbook != nullptr)
    m_workbook->OpenSheet(name, columns);
}

void CTOT_P5000::AddRowWith(const std::vector<std::string>& cells)
{
  if (m_workbook != nullptr)
    m_workbook->AddRow(cells);
}

void CTOT_P5000::CommitSheet()
{
  if (m_workbook != nullptr)
    m_workbook->CommitSheet();
}

void CTOT_P5000::FormatExcelBook()
{
  const int sheets = m_workbook != nullptr ? m_workbook->SheetCount() : 0;
  // One progress step per sheet. This runs before publishing, so a cancel raised in a step still
  // discards the workbook.
  for (int n = 0; n < sheets; ++n)
    UpdateUI();
}

CTOT_P5200::CTOT_P5200() = default;
CTOT_P5200::~CTOT_P5200() = default;

int CTOT_P5200::Generation() const
{
  return gen::kP5200;
}

CTOT_P7200::CTOT_P7200() = default;
CTOT_P7200::~CTOT_P7200() = default;

int CTOT_P7200::Generation() const
{
  // Only the generation number is defined here; receiving, clearing and sending requests come from
  // CTOT_P5000 by way of CTOT_P5200.
  return gen::kP7200;
}
