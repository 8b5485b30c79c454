// Reading block data files: one character at a time through the framing
// states, a block at a time into the block buffer.
#include "core/datafile/CancelException.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/DCUFramingGuard.h"
#include "platform/file/File.h"

#include <algorithm>
#include <cstring>

using namespace dcu;

namespace {

constexpr int kScaleTypeDleIsData = 4;

// The framing state while a block is read, held in locals and stored back
// before anything outside the reader runs.
struct FramingRegisters {
  BYTE state;
  WORD count;
  BYTE bcc;
  BYTE dleHigh;   // first half of an escaped byte, 0 while none
  BYTE character; // the character read, or the byte an escape gave
  bool endedInHeader = false;

  // Failing keeps the code in the counter word.
  int Fail(WORD code)
  {
    state = kFailed;
    count = code;
    return kLayerFailed;
  }
  // First nibble character: keep the high nibble (a value of 0 leaves the
  // escape waiting for its first nibble); second: deliver the byte.
  int DecodeNibble(BYTE c, BYTE stateAfter)
  {
    const auto nibble = static_cast<unsigned>(c) - '0';
    if (dleHigh == 0) {
      dleHigh = static_cast<BYTE>(nibble << 4);
      return kLayerNothing;
    }
    character = static_cast<BYTE>(nibble | dleHigh);
    state = stateAfter;
    return kLayerData;
  }
};

// Printable ASCII: inside a block it is plain data.
bool IsPlain(BYTE c)
{
  return c >= 0x20 && c < 0x80;
}

// What a character read does in the framing state. Results: kLayerFailed,
// kLayerEndOfFile (final check byte correct), kLayerBlockDone (block check
// byte correct), kLayerData (a data character in r.character) or kLayerNothing.
int Frame(FramingRegisters& r, BYTE c, bool dleIsData)
{
  switch (r.state) {
  case kReadBlock:
    r.bcc ^= c;
    if (c == ETX) {
      r.state = kReadFinalCheck;
      return kLayerNothing;
    }
    if (c == ETB) {
      r.state = kReadBlockCheck;
      return kLayerNothing;
    }
    if (c == DLE && !dleIsData) {
      r.dleHigh = 0;
      r.state = kReadBlockEscape;
      return kLayerNothing;
    }
    if (c == SOH || c == STX)
      return r.Fail(kControlInBlock);
    if (r.count >= kMaxBlockChars)
      return r.Fail(kBlockTooLong);
    ++r.count;
    r.character = c;
    return kLayerData;

  case kReadBlockEscape:
    r.bcc ^= c;
    if (IsFrameControl(c))
      return r.Fail(kControlInBlock);
    if (r.count >= kMaxBlockChars)
      return r.Fail(kBlockTooLong);
    ++r.count;
    return r.DecodeNibble(c, kReadBlock);

  case kReadIdle:
    if (c == STX || c == SOH) {
      r.bcc = 0;
      r.count = 0;
      r.state = c == STX ? kReadBlock : kReadHeader;
      return kLayerNothing;
    }
    return r.Fail(kNoStartOfFile);

  case kReadHeader:
    r.bcc ^= c;
    if (c == STX) {
      // The first block's check byte goes on from the header's.
      r.count = 0;
      r.state = kReadBlock;
      return kLayerNothing;
    }
    if (c == DLE) {
      r.dleHigh = 0;
      r.state = kReadHeaderEscape;
      return kLayerNothing;
    }
    if (c == SOH || c == ETX || c == ETB)
      return r.Fail(kControlInHeader);
    if (r.count >= kMaxHeaderChars)
      return r.Fail(kHeaderTooLong);
    ++r.count;
    r.character = c;
    return kLayerData;

  case kReadHeaderEscape:
    r.bcc ^= c;
    if (IsFrameControl(c))
      return r.Fail(kControlInHeader);
    if (r.count >= kMaxHeaderChars)
      return r.Fail(kHeaderTooLong);
    ++r.count;
    return r.DecodeNibble(c, kReadHeader);

  case kReadBlockCheck:
    // Read by position: the check byte may be any value.
    if (c != r.bcc)
      return r.Fail(kCheckByteMismatch);
    r.state = kReadBetweenBlocks;
    return kLayerBlockDone;

  case kReadBetweenBlocks:
    if (c != STX)
      return r.Fail(kNoStxAfterBlock);
    r.bcc = 0;
    r.count = 0;
    r.state = kReadBlock;
    return kLayerNothing;

  case kReadFinalCheck:
    if (c != r.bcc)
      return r.Fail(kCheckByteMismatch);
    r.state = kReadEnd;
    return kLayerEndOfFile;

  default: return kLayerNothing;
  }
}

// One character through the framing states (results as Frame).
inline int ReadProtocolLayer(FramingRegisters& r, CFile* file, bool dleIsData)
{
  if (r.state == kFailed)
    return kLayerFailed;
  if (r.state == kReadEnd)
    return kLayerEndOfFile;
  const int got = file ? file->GetByte() : CFile::kEndOfFile;
  if (got == CFile::kEndOfFile) {
    r.endedInHeader = r.state == kReadHeader;
    return r.Fail(kFileEnded);
  }
  return Frame(r, static_cast<BYTE>(got), dleIsData);
}

} // namespace

int CDCUFile::LoadBlock()
{
  // Only what the last block filled needs clearing; the rest is still zero.
  std::memset(BlockBuffer(), 0, m_received);
  m_received = 0;
  m_currentChar = 0;

  FramingRegisters r{status.state, status.count, Bcc, m_dleHigh, 0};
  const bool dleIsData = m_scaleType == kScaleTypeDleIsData;
  char8_t* const buffer = m_buffer.data();
  CFile* const file = m_file;
  // The limits of header and block keep within the buffer; its last byte
  // stays a NUL whatever happens.
  const std::size_t room = m_buffer.size() - 1;
  std::size_t received = 0;
  int result;
  for (;;) {
    // The bulk of a block: plain characters already in the file's buffer,
    // one at a time, in a loop without calls. The first other character is
    // left to the general step below.
    int pending = -1;
    if (r.state == kReadBlock && file) {
      const std::size_t run = std::min<std::size_t>(
        {file->BufferedBytes(), static_cast<std::size_t>(kMaxBlockChars - r.count), room - received});
      char8_t* const out = buffer + received;
      BYTE bcc = r.bcc;
      std::size_t done = 0;
      for (; done < run; ++done) {
        const BYTE c = file->GetBufferedByte();
        if (!IsPlain(c)) {
          pending = c;
          break;
        }
        bcc ^= c;
        out[done] = static_cast<char8_t>(c);
      }
      if (done > 0) {
        r.bcc = bcc;
        r.count = static_cast<WORD>(r.count + done);
        r.character = static_cast<BYTE>(out[done - 1]);
        received += done;
      }
    }
    result = pending >= 0 ? Frame(r, static_cast<BYTE>(pending), dleIsData) : ReadProtocolLayer(r, file, dleIsData);
    if (result == kLayerData) {
      if (received >= room) {
        result = r.Fail(kBlockTooLong);
        break;
      }
      buffer[received++] = static_cast<char8_t>(r.character);
    } else if (result != kLayerNothing) {
      break;
    }
  }
  const bool failedNow = result == kLayerFailed && status.state != kFailed;
  status.state = r.state;
  status.count = r.count;
  Bcc = r.bcc;
  m_dleHigh = r.dleHigh;
  m_currentChar = r.character;
  m_received = received;
  m_endedInHeader = r.endedInHeader;

  if (failedNow) {
    LogDCUFailure(r.count);
  } else if (result == kLayerBlockDone) {
    UpdateProgressBar();
    ProcessMessage();
  }
  return result;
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
    if (StartReceive() == kLayerFailed)
      // A file that ends with its header holds no block, which a reader may
      // take for an empty file of its kind.
      return m_endedInHeader && CheckHeaderWithoutBlock() == 0 ? kDiskDone : kReadFailed;
    if (CheckHeader() != 0)
      return kRejected;
    if (status.state == kReadEnd)
      return kDiskDone;
    int result = kDiskDone;
    for (;;) {
      const int block = LoadBlock();
      if (block == kLayerFailed)
        result = kReadFailed;
      else if (UploadFiles(GetBlockBuffer()) != 0)
        result = kRejected;
      QueryUserQuit();
      if (block == kLayerEndOfFile || result != kDiskDone)
        return result;
    }
  } catch (const CCancelException&) {
    return kCancelled;
  }
}
