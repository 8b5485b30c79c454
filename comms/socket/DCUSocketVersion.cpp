// The version query on the scale connection socket and what the callers read
// from its record.
#include "comms/socket/DCUSocket.h"

#include "comms/socket/ScaleCommands.h"
#include "platform/vertz418/VersionTables.h"

#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr char kSimulatorCpu[] = "X86     ";

// The record follows the text's NUL and one filler byte.
std::size_t RecordStart(std::size_t textLength)
{
  return textLength + 2;
}

// Without a NUL the result equals the reply's size, which ReplyIsWhole takes as a text still
// arriving.
std::size_t TextLength(const std::vector<BYTE>& reply)
{
  const auto nul = std::find(reply.begin(), reply.end(), BYTE(0));
  return static_cast<std::size_t>(nul - reply.begin());
}

// The size a record announces, in either byte order; a full record when it
// announces neither size.
std::size_t AnnouncedSize(const BYTE* sizeField)
{
  // The size is tried in both byte orders because the CPU type that decides the order lies further
  // on in the record and may not have arrived.
  const DWORD little = qFromLittleEndian<DWORD>(sizeField);
  const DWORD big = qFromBigEndian<DWORD>(sizeField);
  if (little == CDCUSocket::kOldRecordSize || big == CDCUSocket::kOldRecordSize)
    return CDCUSocket::kOldRecordSize;
  return CDCUSocket::kRecordSize;
}

// Whether more of the reply is to be waited for: the text has not ended, or
// a record has begun and is shorter than it says.
bool ReplyIsWhole(const std::vector<BYTE>& reply)
{
  const std::size_t textLength = TextLength(reply);
  if (textLength == reply.size())
    return false;
  if (reply.size() == textLength + 1)
    return true; // the text alone
  const std::size_t start = RecordStart(textLength);
  // The size field must be complete before AnnouncedSize may read its four bytes.
  if (reply.size() < start + sizeof(DWORD))
    return false;
  // For a text of 10 characters the record starts at 12, so the reply is whole at 197 bytes, or at
  // 195 for an old record.
  return reply.size() >= start + AnnouncedSize(reply.data() + start);
}

template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  std::memset(field + length, 0, N - length);
}

} // namespace

bool CDCUSocket::GetDCUVersion(std::string& version, SCALETZ418INFO* info)
{
  SCALETZ418INFO local;
  DWORD recordSize = 0;
  return QueryVersion(version, info ? *info : local, recordSize);
}

bool CDCUSocket::QueryVersion(std::string& version, SCALETZ418INFO& info, DWORD& recordSize)
{
  using Clock = std::chrono::steady_clock;
  recordSize = 0;
  std::memset(&info, 0, sizeof info);
  SetWaitTimeout(m_versionTimeout);

  std::vector<BYTE> reply;
  // Set before the send, so that OnReceive wakes this wait instead of delivering the reply to a
  // link or worker. The first chunk clears m_waiter; m_queryRunning keeps later pieces coming here
  // as well.
  m_queryRunning = true;
  m_waiter = true;
  if (SendMsg(std::string(scalecmd::kWhichVersion))) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_versionTimeout);
    for (;;) {
      const int count = WaitForEvent();
      if (count <= 0)
        break;
      reply.insert(reply.end(), GetReceiveBuffer(), GetReceiveBuffer() + count);
      if (reply.size() >= kLongestVersionReply || ReplyIsWhole(reply))
        break;
      // Each further wait gets only what is left until the fixed deadline, so a reply in many
      // pieces cannot stretch the query. Rounding up keeps a last fraction of a millisecond from
      // becoming 0.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        break;
      SetWaitTimeout(static_cast<DWORD>(left));
    }
  }
  m_queryRunning = false;
  m_waiter = false;
  m_lastQueryAnswered = !reply.empty();
  // The loop may have shortened the socket's timeout; later waits get the full one back.
  SetWaitTimeout(m_versionTimeout);

  if (reply.size() >= kLongestVersionReply)
    return false;

  const std::size_t textLength = TextLength(reply);
  version = GetDCUVersionDetailsFromString(std::string(reinterpret_cast<const char*>(reply.data()), textLength));
  const std::size_t start = RecordStart(textLength);
  char order = 'N';
  // An empty reply also comes this way: its text length is 0 and the record would start at 2.
  if (reply.size() <= start) {
    CopyText(info.szVersion, version);
  } else {
    // Bytes beyond the record's 185 are cut off, and fields that did not arrive keep the zeros set
    // at the start.
    const std::size_t arrived = std::min(reply.size() - start, sizeof info);
    std::memcpy(&info, reply.data() + start, arrived);
    // Compares the 8 characters without the literal's NUL. This field is text, so it can be read
    // before the numbers are converted.
    if (std::memcmp(info.szCPUType, kSimulatorCpu, sizeof kSimulatorCpu - 1) == 0) {
      order = 'H';
    } else {
      // Real scales send their numbers in network order.
      auto* bytes = reinterpret_cast<BYTE*>(&info);
      for (std::size_t offset : {offsetof(SCALETZ418INFO, dwSize), offsetof(SCALETZ418INFO, dwValue1),
                                 offsetof(SCALETZ418INFO, dwValue2), offsetof(SCALETZ418INFO, dwValue3)}) {
        const DWORD value = qFromBigEndian<DWORD>(bytes + offset);
        std::memcpy(bytes + offset, &value, sizeof value);
      }
    }
    // Keeps the size as announced, since the next step rewrites 183 to 185 and VerifyScaleInfo
    // must still tell the two apart.
    recordSize = info.dwSize;
    if (info.dwSize == kOldRecordSize) {
      info.dwSize = kRecordSize;
      // An old record ends before offset 184, so whatever was copied there is not a protocol flag.
      info.byProtocolPresent = 0;
    }
  }
  info.cEndian = order;
  SetTargetEndian(static_cast<BYTE>(order));
  SetCPUType(ScaleInfoText(info.szCPUType));
  return !reply.empty();
}

int CDCUSocket::GetProtocolVersionIndex(int& productCode, std::string& softwareVersion)
{
  SCALETZ418INFO info;
  std::string version;
  // The result is not checked: without a reply the record is zero, and the look-ups below work on
  // empty texts.
  GetDCUVersion(version, &info);
  productCode = CheckForValidProductName(ScaleInfoText(info.szProductName).c_str());
  softwareVersion = ScaleInfoText(info.szSoftwareVersion);
  if (info.byProtocolPresent == 1)
    return GetNearestProtocolIndex(ScaleInfoText(info.szProtocol).c_str());
  return GetVersionStringIndex(ScaleInfoText(info.szVersion).c_str());
}

int CDCUSocket::GetProtocolVersionIndex(int* productCode)
{
  int code = 0;
  std::string softwareVersion;
  const int index = GetProtocolVersionIndex(code, softwareVersion);
  if (productCode)
    *productCode = code;
  return index;
}

bool CDCUSocket::VerifyScaleInfo(SCALEVERSION& sv, int& scaleType)
{
  SCALETZ418INFO info;
  DWORD recordSize = 0;
  QueryVersion(sv.strProtocol, info, recordSize);
  sv.nEndian = info.cEndian;
  scaleType = -1;
  // An old record skips the look-up, so scaleType stays -1 and the check fails.
  if (recordSize == kRecordSize)
    scaleType = GetScaleTypeFromString(ScaleInfoText(info.szProductName).c_str());
  sv.nProtocolPresent = info.byProtocolPresent == 1 ? 1 : 0;
  if (sv.nProtocolPresent)
    sv.strProtocol = ScaleInfoText(info.szProtocol);
  return recordSize == kRecordSize && scaleType >= 0;
}
