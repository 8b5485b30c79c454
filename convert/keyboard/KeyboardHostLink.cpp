// The keyboard family's host link in the database generations: keyboards of
// the scale into rows of "Keyboard Data" (table 120, one reply per keyboard),
// rows to the scale (a head on table 120, then its buttons on table 119),
// and the reset of fixed keyboards.
#include "convert/keyboard/KeyboardFamily.h"

#include "convert/framework/FCRecordset.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <span>

namespace {

using namespace keyboard;

// A read request: the command header, the key and 45 more bytes as the
// command prefix, then a data area of one button (the database generations'
// form; nothing after the key means anything in a request).
constexpr std::size_t kReadRequestSize = kButtonsAt + kButtonSize; // 125
constexpr BYTE kReadPrefix = static_cast<BYTE>(kKeySize + kTemplateSize);
constexpr std::size_t kIndexAt = kKeyAt + 9;
// A reply must hold at least the key and the head after its header.
constexpr long kHeadReplyData = static_cast<long>(kButtonsAt - kHeaderSize);
// The index of a read request is one byte.
constexpr int kMostPerKind = 256;
constexpr BYTE kFixedDestination = 253;
constexpr BYTE kTouchReadDestination = 254;
constexpr BYTE kTouchSendDestination = 255;
// A clear: the header and the key as prefix, no data.
constexpr std::size_t kClearRequestSize = kHeaderSize + kKeySize;
constexpr BYTE kClearPrefix = static_cast<BYTE>(kKeySize);
// The scale's answers to a clear of a keyboard it does not have.
constexpr int kNotThere[] = {-1152, -1153};

std::span<BYTE> At(std::vector<BYTE>& buffer, std::size_t offset, std::size_t length)
{
  return std::span<BYTE>(buffer).subspan(offset, length);
}

// A row of the file to send, checked before anything goes.
struct RowToSend {
  WORD command;
  WORD cvn;
  char order;
  std::vector<BYTE> data;
};

} // namespace

int CKEY_P5200::ReceiveAllData(CHComms* comms, CFCRecordset* rows, int which)
{
  if (comms == nullptr || rows == nullptr)
    return RecordCommsError(kKeyboardTable, CHComms::kNoValidReply);
  SetComms(comms);
  long stored = 0;
  int result = 0;
  if (which != kTouchKind)
    result = ReceiveKind(comms, *rows, kFixedKind, stored);
  if ((result == 0 || result == CHComms::kNoData) && which != kFixedKind)
    result = ReceiveKind(comms, *rows, kTouchKind, stored);
  // The scale's "no further keyboard" ends each kind; only a read that
  // broke off is a failure.
  if (result != 0 && result != CHComms::kNoData)
    return result;
  return stored > 0 ? 0 : CHComms::kNoData;
}

int CKEY_P5200::ReceiveFixedKeys(CHComms* comms, CFCRecordset* rows)
{
  if (comms == nullptr || rows == nullptr)
    return RecordCommsError(kKeyboardTable, CHComms::kNoValidReply);
  SetComms(comms);
  long stored = 0;
  const int result = ReceiveKind(comms, *rows, kFixedKind, stored);
  return result == CHComms::kNoData && stored > 0 ? 0 : result;
}

int CKEY_P5200::ReceiveTouchKeys(CHComms* comms, CFCRecordset* rows)
{
  if (comms == nullptr || rows == nullptr)
    return RecordCommsError(kKeyboardTable, CHComms::kNoValidReply);
  SetComms(comms);
  long stored = 0;
  const int result = ReceiveKind(comms, *rows, kTouchKind, stored);
  return result == CHComms::kNoData && stored > 0 ? 0 : result;
}

int CKEY_P5200::ReceiveKind(CHComms* comms, CFCRecordset& rows, BYTE kind, long& stored)
{
  const char order = static_cast<char>(comms->GetTargetEndian());
  SetRecvID(kind == kFixedKind ? kFixedDestination : kTouchReadDestination);
  InitSendBuffer(static_cast<int>(kReadRequestSize));
  PackKey(MaxRangeKey(kind), order, At(SendBuffer(), kKeyAt, kKeySize));
  int result = 0;
  for (int index = 0; index < kMostPerKind; ++index) {
    SendBuffer()[kIndexAt] = static_cast<BYTE>(index);
    result = HostCommsSend(GetTouchKeyCVN(), kKeyboardTable, 'Q', kHeadReplyData, kReadPrefix, true);
    if (result != 0)
      return result;
    // The reply as it came is the row; it holds at least a head (checked above).
    rows.AddReplyRow(comms, ReplyBuffer());
    ++stored;
  }
  return result;
}

namespace {

// The head of a row's keyboard, with NumberOfButtons 0, then its buttons 1
// to NumberOfButtons that are not empty, as the row holds them.
int SendKeyboardRow(CKEY_P5200& family, const RowToSend& row)
{
  std::vector<BYTE>& request = family.SendBuffer();
  request.assign(kButtonsAt, 0);
  std::copy(row.data.begin() + kKeyAt, row.data.begin() + kButtonsAt, request.begin() + kKeyAt);
  request[kNumberOfButtonsAt] = 0;
  request[kNumberOfButtonsAt + 1] = 0;
  family.SetSendID(row.data[kKindAt] != 0 ? kFixedDestination : kTouchSendDestination);
  const int result = family.HostCommsSend(row.cvn, row.command, 'U', 0, 0, true);
  if (result != 0 || row.data[kTemplateTypeAt] == 0 || !HoldsDeclaredButtons(row.data, row.order))
    return result;

  COMBINED keyboard;
  ReadKeyboardRecord(row.data, row.order, keyboard);
  const KEYBOARD_TEMPLATE& head = keyboard.Template;
  int first = 0;
  for (std::size_t position = 1; position <= head.NumberOfButtons; ++position) {
    const std::size_t at = kButtonsAt + kButtonSize * position;
    const BYTE type = row.data[at];
    if (type == kEmptyButton || type == kUnusedButton)
      continue;
    request.assign(kButtonRecordSize, 0);
    PackButtonKey(BUTTONKEY{head.ID, row.data[kKindAt], static_cast<WORD>(position)}, row.order,
                  At(request, kButtonIdAt, kButtonAt - kButtonIdAt));
    std::copy(row.data.begin() + static_cast<std::ptrdiff_t>(at),
              row.data.begin() + static_cast<std::ptrdiff_t>(at + kButtonSize), request.begin() + kButtonAt);
    // A button that failed does not stop the others.
    const int sent = family.HostCommsSend(family.GetTouchKeyCVN(), kButtonTable, 'U', 0, 0, true);
    if (first == 0)
      first = sent;
  }
  return first;
}

} // namespace

int CKEY_P5200::SendAllData(CHComms* comms, CFileSystem& fs)
{
  if (comms == nullptr)
    return RecordCommsError(kKeyboardTable, CHComms::kNoValidReply);
  SetComms(comms);
  const char linkOrder = static_cast<char>(comms->GetTargetEndian());
  std::vector<RowToSend> rows;
  {
    CDaoTableDef table(&fs);
    CFCRecordsetCloser closer(Row());
    OpenTableRead(table, KeyboardFileStr);
    // Every row is checked first: a table that cannot go whole sends nothing.
    for (CFCRecordset& row = Row(); !row.IsEOF(); row.MoveNext()) {
      if (row.m_strEndian.size() != 1 || row.m_strEndian[0] != linkOrder)
        AfxThrowCancelException(CCancelException::badData, 0);
      const std::span<const BYTE> data = row.DataBytes();
      if (data.size() < kButtonsAt)
        AfxThrowCancelException(CCancelException::badData, 0);
      rows.push_back({static_cast<WORD>(row.m_nCommand), static_cast<WORD>(row.m_nCVN), linkOrder,
                      std::vector<BYTE>(data.begin(), data.end())});
    }
  }
  if (rows.empty())
    return CHComms::kNoData;

  InitCommsCounters(static_cast<int>(rows.size()));
  int first = 0;
  for (const RowToSend& row : rows) {
    const int result = SendKeyboardRow(*this, row);
    if (first == 0)
      first = result;
    ProcessMessage();
    QueryUserQuit();
  }
  return first;
}

int CKEY_P5200::DeleteData(CHComms* comms, int code)
{
  if (comms == nullptr)
    return RecordCommsError(kKeyboardTable, CHComms::kNoValidReply);
  SetComms(comms);
  int result = 0;
  for (const DWORD id : FixedKeyboardsToReset(code, GetDataGeneration())) {
    result = ResetFixedKeyboard(id);
    if (result != 0)
      break;
  }
  return result;
}

int CKEY_P5200::ResetFixedKeyboard(DWORD id)
{
  InitSendBuffer(static_cast<int>(kClearRequestSize));
  PackKey(KEYBOARDKEY{id, id, kFixedKind, 0}, static_cast<char>(GetOutputEndian()),
          At(SendBuffer(), kKeyAt, kKeySize));
  const int result = HostCommsSend(GetTouchKeyCVN(), kKeyboardTable, 'C', 0, kClearPrefix, true);
  return std::find(std::begin(kNotThere), std::end(kNotThere), result) != std::end(kNotThere) ? 0 : result;
}
