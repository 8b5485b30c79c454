// Writing block data files: header, blocks, escapes, check bytes, field writers.
#include "core/CancelException.h"
#include "core/DCUFile.h"
#include "core/DCUFramingGuard.h"
#include "platform/file/File.h"
#include "platform/file/FileException.h"
#include "platform/waits/Waits.h"

using namespace dcu;

namespace {

// A reader takes these bytes as framing wherever they occur, so Put refuses them as data instead
// of escaping them.
bool IsFrameControl(BYTE c)
{
  return c == SOH || c == STX || c == ETX || c == ETB;
}

} // namespace

// Leaves Bcc alone, for bytes outside the checked range such as SOH and the check byte itself.
// Without a file it reports a failed write.
inline bool CDCUFile::PutRaw(BYTE c)
{
  return m_file && m_file->PutByte(c);
}

// Bcc takes in the byte only once it is written, so it covers what the file holds.
inline bool CDCUFile::PutChecked(BYTE c)
{
  if (!PutRaw(c))
    return false;
  Bcc ^= c;
  return true;
}

// The failure sticks: Put writes nothing more, OpenBlock adds no block and CloseWriteFile returns
// false. From here count holds the failure code, not a length.
void CDCUFile::FailWrite(WORD code)
{
  status.state = kFailed;
  status.count = code;
}

// Every field writer ends here. Refusals and length limits are settled before the data byte is
// written, so a refused byte leaves no half escape behind. Returns 1 when written and 0 on
// failure; the field writers ignore this and rely on the failed state.
inline int CDCUFile::Put(BYTE c)
{
  if (IsFrameControl(c))
    FailWrite(kWriteControlChar);
  // DLE is escaped too: a reader takes a bare DLE as the start of an escape
  // (only blocks of scale type 4, which are never written, carry it bare).
  const bool escaped = c >= kFirstEscapedByte || c == DLE;
  // An escaped byte counts as its two nibble characters, as the reader counts
  // it, so that everything written within the limits reads back.
  const WORD weight = escaped ? 2 : 1;
  switch (status.state) {
  case kWriteHeader:
    // SOH is held back until the first header character. Bcc is cleared after it, as the reader
    // does, so SOH is not part of the check byte.
    if (status.count == 0) {
      if (!PutRaw(SOH)) {
        FailWrite(kFileEnded);
        break;
      }
      Bcc = 0;
    }
    if (status.count + weight > kMaxHeaderChars)
      FailWrite(kHeaderTooLong);
    else
      status.count = static_cast<WORD>(status.count + weight);
    break;
  case kWriteNumericBlock:
    // Numeric blocks take digits and '-' only, then share the length limit of data blocks. The NUL
    // that ends a string is therefore refused in them.
    if ((c < '0' || c > '9') && c != '-') {
      FailWrite(kNoCode);
      break;
    }
    [[fallthrough]];
  case kWriteDataBlock:
    if (status.count + weight > kMaxBlockChars)
      FailWrite(kBlockTooLong);
    else
      status.count = static_cast<WORD>(status.count + weight);
    break;
  default: break;
  }
  if (status.state == kFailed)
    return 0;
  // DLE itself (0x10) goes out as DLE, '1', '0'. All three characters enter the check byte,
  // because the reader checks the escaped form.
  const bool written = escaped ? PutChecked(DLE) && PutChecked(static_cast<BYTE>('0' + (c >> 4))) &&
                                   PutChecked(static_cast<BYTE>('0' + (c & 0x0F)))
                               : PutChecked(c);
  if (!written) {
    FailWrite(kFileEnded);
    return 0;
  }
  return 1;
}

int CDCUFile::WriteDCUFile(BYTE c)
{
  return Put(c);
}

// The send steps give no result here; a failure in them stays in status and comes out when
// CloseWriteFile sees the failed state. A cancel is thrown from OpenBlock and caught here.
int CDCUFile::SaveDCUFileToDisk()
{
  CDCUFramingGuard framing;
  status.state = kWriteHeader;
  status.count = 0;
  try {
    SendHeader();
    SendDataBlock();
    if (!CloseWriteFile())
      return kWriteFailed;
  } catch (const CCancelException&) {
    return kCancelled;
  }
  // Buffered characters must reach the file before the save counts as done.
  try {
    if (m_file)
      m_file->Flush();
  } catch (const CFileException&) {
    FailWrite(kFileEnded);
    return kWriteFailed;
  }
  return kDiskDone;
}

void CDCUFile::OpenBlock(BYTE type)
{
  const BYTE blockState = (type & kNumericBlockBit) ? kWriteNumericBlock : kWriteDataBlock;
  switch (status.state) {
  case kWriteHeader:
    // The first block's check byte goes on from the header's.
    status.state = blockState;
    // The type and the '0' bypass Put, so they are counted here; the reader counts both as block
    // characters.
    status.count = 2;
    m_currentBlockType = type;
    if (!(PutChecked(STX) && PutChecked(type) && PutChecked('0')))
      FailWrite(kFileEnded);
    break;
  case kWriteNumericBlock:
  case kWriteDataBlock: {
    status.state = blockState;
    status.count = 2;
    m_currentBlockType = type;
    // Ends the previous block before starting the next. ETB belongs to the old check byte, which
    // must go out before Bcc restarts. The new one leaves out STX and starts from the type: 'R'
    // (0x52) and '0' (0x30) give 0x62.
    bool written = PutChecked(ETB) && PutRaw(Bcc) && PutRaw(STX) && PutRaw(type);
    Bcc = type;
    written = written && PutChecked('0');
    if (!written)
      FailWrite(kFileEnded);
    break;
  }
  case kWriteClosed: FailWrite(kBlockAfterClose); break;
  default: break;
  }
  if (CancelRequested())
    throw CCancelException(CCancelException::userCancelled, 0);
  YieldToWindows(50);
  YieldToWindows(10);
  UpdateProgressBar();
}

// ETX is part of the last check byte, as in the reader. Closing while still in the header, with no
// block opened, fails.
bool CDCUFile::CloseWriteFile()
{
  switch (status.state) {
  case kWriteNumericBlock:
  case kWriteDataBlock:
  case kWriteBlockOpen:
    if (!(PutChecked(ETX) && PutRaw(Bcc))) {
      FailWrite(kFileEnded);
      return false;
    }
    status.state = kWriteClosed;
    return true;
  case kFailed: return false;
  default: FailWrite(kCloseNotOpen); return false;
  }
}

// A width without a format yields no characters, so nothing is sent.
void CDCUFile::SendBinaryToAscii(DWORD value, BYTE width)
{
  char text[kFieldTextSize];
  const std::size_t count = FormatBinaryToAscii(value, width, text);
  for (std::size_t i = 0; i < count; ++i)
    Put(static_cast<BYTE>(text[i]));
}

void CDCUFile::SendBinaryToAsciiLongLong(ULONGLONG value, BYTE width)
{
  char text[kFieldTextSize];
  const std::size_t count = FormatBinaryToAsciiLongLong(value, width, text);
  for (std::size_t i = 0; i < count; ++i)
    Put(static_cast<BYTE>(text[i]));
}

void CDCUFile::SendArrayToAscii(const BYTE* bytes, DWORD n)
{
  for (DWORD i = 0; i < n; ++i)
    SendBinaryToAscii(bytes[i], 3);
}

// A null pointer is sent like an empty string: just the closing NUL.
void CDCUFile::SendString(const char* text)
{
  if (text) {
    for (; *text; ++text)
      Put(static_cast<BYTE>(*text));
  }
  Put(0);
}

void CDCUFile::SendString(const std::string& text)
{
  for (char c : text)
    Put(static_cast<BYTE>(c));
  Put(0);
}

void CDCUFile::SendAsciiChar(BYTE c)
{
  Put(c);
}

void CDCUFile::SendMemBlock(const BYTE* bytes, BYTE n)
{
  for (BYTE i = 0; i < n; ++i)
    Put(bytes[i]);
}

// Splits 24 bits into four 6-bit values, highest first, and adds 0x20, so the results stay within
// 0x20 to 0x5F, clear of the control bytes. "Cat" becomes "0V%T".
void CDCUFile::OutputGroup(const BYTE* threeBytes)
{
  const DWORD bits = (static_cast<DWORD>(threeBytes[0]) << 16) | (static_cast<DWORD>(threeBytes[1]) << 8) | threeBytes[2];
  for (int shift = 18; shift >= 0; shift -= 6)
    Put(static_cast<BYTE>(((bits >> shift) & 0x3F) + 0x20));
}
