// Reading block data files: one character at a time through the framing
// states, a block at a time into the block buffer.
#include "core/CancelException.h"
#include "core/DCUFile.h"
#include "core/DCUFramingGuard.h"
#include "platform/file/File.h"
#include "platform/waits/Waits.h"

#include <cstring>

using namespace dcu;

namespace {

constexpr int kScaleTypeDleIsData = 4;

bool IsFrameControl(BYTE c)
{
  return c == SOH || c == STX || c == ETX || c == ETB;
}

} // namespace

int CDCUFile::FailRead(WORD code)
{
  status.state = kFailed;
  status.count = code;
  LogDCUFailure(code);
  return kReadFailed;
}

// First nibble character: keep the high nibble (a value of 0 leaves the
// escape waiting for its first nibble); second: deliver the byte.
inline int CDCUFile::DecodeNibble(BYTE c, BYTE stateAfter)
{
  const auto nibble = static_cast<unsigned>(c) - '0';
  if (m_dleHigh == 0) {
    m_dleHigh = static_cast<BYTE>(nibble << 4);
    return kReadNothing;
  }
  m_currentChar = static_cast<BYTE>(nibble | m_dleHigh);
  status.state = stateAfter;
  return kReadData;
}

inline int CDCUFile::ReadProtocolLayer()
{
  if (status.state == kFailed)
    return kReadFailed;
  if (status.state == kReadEnd)
    return kReadEndOfFile;
  const int got = m_file ? m_file->GetByte() : CFile::kEndOfFile;
  if (got == CFile::kEndOfFile)
    return FailRead(kFileEnded);
  const auto c = static_cast<BYTE>(got);

  switch (status.state) {
  case kReadBlock:
    Bcc ^= c;
    if (c == ETX) {
      status.state = kReadFinalCheck;
      return kReadNothing;
    }
    if (c == ETB) {
      status.state = kReadBlockCheck;
      return kReadNothing;
    }
    if (c == DLE && m_scaleType != kScaleTypeDleIsData) {
      m_dleHigh = 0;
      status.state = kReadBlockEscape;
      return kReadNothing;
    }
    if (c == SOH || c == STX)
      return FailRead(kControlInBlock);
    if (status.count >= kMaxBlockChars)
      return FailRead(kBlockTooLong);
    ++status.count;
    m_currentChar = c;
    return kReadData;

  case kReadBlockEscape:
    Bcc ^= c;
    if (IsFrameControl(c))
      return FailRead(kControlInBlock);
    if (status.count >= kMaxBlockChars)
      return FailRead(kBlockTooLong);
    ++status.count;
    return DecodeNibble(c, kReadBlock);

  case kReadIdle:
    if (c == STX || c == SOH) {
      Bcc = 0;
      status.count = 0;
      status.state = c == STX ? kReadBlock : kReadHeader;
      return kReadNothing;
    }
    return FailRead(kNoStartOfFile);

  case kReadHeader:
    Bcc ^= c;
    if (c == STX) {
      // The first block's check byte goes on from the header's.
      status.count = 0;
      status.state = kReadBlock;
      return kReadNothing;
    }
    if (c == DLE) {
      m_dleHigh = 0;
      status.state = kReadHeaderEscape;
      return kReadNothing;
    }
    if (c == SOH || c == ETX || c == ETB)
      return FailRead(kControlInHeader);
    if (status.count >= kMaxHeaderChars)
      return FailRead(kHeaderTooLong);
    ++status.count;
    m_currentChar = c;
    return kReadData;

  case kReadHeaderEscape:
    Bcc ^= c;
    if (IsFrameControl(c))
      return FailRead(kControlInHeader);
    if (status.count >= kMaxHeaderChars)
      return FailRead(kHeaderTooLong);
    ++status.count;
    return DecodeNibble(c, kReadHeader);

  case kReadBlockCheck:
    // Read by position: the check byte may be any value.
    if (c != Bcc)
      return FailRead(kCheckByteMismatch);
    status.state = kReadBetweenBlocks;
    UpdateProgressBar();
    YieldToWindows(10);
    return kReadBlockDone;

  case kReadBetweenBlocks:
    if (c != STX)
      return FailRead(kNoStxAfterBlock);
    Bcc = 0;
    status.count = 0;
    status.state = kReadBlock;
    return kReadNothing;

  case kReadFinalCheck:
    if (c != Bcc)
      return FailRead(kCheckByteMismatch);
    status.state = kReadEnd;
    return kReadEndOfFile;

  default: return kReadNothing;
  }
}

int CDCUFile::LoadBlock()
{
  // Only what the last block filled needs clearing; the rest is still zero.
  std::memset(m_buffer.data(), 0, m_received);
  m_received = 0;
  m_currentChar = 0;
  for (;;) {
    const int result = ReadProtocolLayer();
    if (result == kReadData) {
      // Limits of header and block keep within the buffer; the last byte
      // stays a NUL whatever happens.
      if (m_received + 1 >= m_buffer.size())
        return FailRead(kBlockTooLong);
      m_buffer[m_received++] = m_currentChar;
    } else if (result != kReadNothing) {
      return result;
    }
  }
}

int CDCUFile::StartReceive()
{
  status.state = kReadIdle;
  status.count = 0;
  return LoadBlock();
}

int CDCUFile::LoadDCUFileFromDisk()
{
  CDCUFramingGuard framing;
  try {
    if (StartReceive() == kReadFailed)
      return kReadFailed;
    if (CheckHeader() != 0)
      return kRejected;
    if (status.state == kReadEnd)
      return kDiskDone;
    int result = kDiskDone;
    for (;;) {
      const int block = LoadBlock();
      if (block == kReadFailed)
        result = kReadFailed;
      else if (UploadFiles(m_buffer.data()) != 0)
        result = kRejected;
      if (CancelRequested())
        throw CCancelException(CCancelException::userCancelled);
      YieldToWindows(50);
      if (block == kReadEndOfFile || result != kDiskDone)
        return result;
    }
  } catch (const CCancelException&) {
    return kCancelled;
  }
}
