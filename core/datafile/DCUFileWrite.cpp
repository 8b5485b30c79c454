// Writing block data files: header, blocks, escapes, check bytes, field writers.
#include "core/datafile/CancelException.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/DCUFramingGuard.h"
#include "core/datafile/DCUHeader.h"
#include "platform/file/File.h"
#include "platform/file/FileException.h"

#include <algorithm>
#include <cstring>

using namespace dcu;

namespace {

// A character that an open block of the state takes as it stands: printable
// ASCII in a data block, digits and '-' in a numeric one.
bool IsPlainIn(BYTE state, BYTE c)
{
  if (state == kWriteDataBlock)
    return c >= 0x20 && c < kFirstEscapedByte;
  return state == kWriteNumericBlock && ((c >= '0' && c <= '9') || c == '-');
}

// The framing state while the codec writes: held in locals for a run of
// characters (a field, a block start) and stored back when the run ends, so
// that the per-character work stays in registers. Nothing outside the codec
// looks at the state within a run.
class FramingWriter {
public:
  explicit FramingWriter(CFile* file)
    : m_file(file), m_state(CDCUFile::status.state), m_count(CDCUFile::status.count), m_bcc(CDCUFile::Bcc)
  {
  }
  ~FramingWriter()
  {
    CDCUFile::status.state = m_state;
    CDCUFile::status.count = m_count;
    CDCUFile::Bcc = m_bcc;
  }
  FramingWriter(const FramingWriter&) = delete;
  FramingWriter& operator=(const FramingWriter&) = delete;

  BYTE State() const { return m_state; }
  BYTE Bcc() const { return m_bcc; }
  void SetBcc(BYTE bcc) { m_bcc = bcc; }
  void Enter(BYTE state, WORD count)
  {
    m_state = state;
    m_count = count;
  }
  void SetState(BYTE state) { m_state = state; }
  void Fail(WORD code) { Enter(kFailed, code); }

  // A file character as it stands; false when the file refused it.
  bool PutRaw(BYTE c) { return m_file && m_file->PutByte(c); }
  // The same, counted into the check byte.
  bool PutChecked(BYTE c)
  {
    if (!PutRaw(c))
      return false;
    m_bcc ^= c;
    return true;
  }

  // The character writer: 1 written, 0 the framing has failed.
  int Put(BYTE c)
  {
    // The bulk of every file; the general steps below would do the same.
    if (m_count < kMaxBlockChars && IsPlainIn(m_state, c)) {
      ++m_count;
      if (PutChecked(c))
        return 1;
      Fail(kFileEnded);
      return 0;
    }
    return PutGeneral(c);
  }

  // Put for each character. Within an open block, runs of characters that
  // need no escape go straight into the file's buffer in a loop without
  // calls; any other character, and a full buffer, take Put.
  void PutText(const char* text, std::size_t count)
  {
    std::size_t at = 0;
    while (at < count) {
      std::size_t run = 0;
      if (m_file && (m_state == kWriteDataBlock || m_state == kWriteNumericBlock))
        run = std::min<std::size_t>(
          {count - at, m_file->BufferedRoom(), static_cast<std::size_t>(kMaxBlockChars - m_count)});
      const BYTE state = m_state;
      const auto* const bytes = reinterpret_cast<const BYTE*>(text + at);
      BYTE bcc = m_bcc;
      std::size_t done = 0;
      for (; done < run; ++done) {
        const BYTE c = bytes[done];
        if (!IsPlainIn(state, c))
          break;
        m_file->PutBufferedByte(c);
        bcc ^= c;
      }
      m_bcc = bcc;
      m_count = static_cast<WORD>(m_count + done);
      at += done;
      if (at < count)
        Put(static_cast<BYTE>(text[at++]));
    }
  }

private:
  int PutGeneral(BYTE c)
  {
    if (IsFrameControl(c))
      Fail(kWriteControlChar);
    const bool escaped = IsEscaped(c);
    // Counted as the reader counts it, so that everything written within the
    // limits reads back.
    const WORD weight = CharWeight(c);
    switch (m_state) {
    case kWriteHeader:
      if (m_count == 0) {
        if (!PutRaw(SOH)) {
          Fail(kFileEnded);
          break;
        }
        m_bcc = 0;
      }
      Count(weight, kMaxHeaderChars, kHeaderTooLong);
      break;
    case kWriteNumericBlock:
      if ((c < '0' || c > '9') && c != '-') {
        Fail(kNoCode);
        break;
      }
      Count(weight, kMaxBlockChars, kBlockTooLong);
      break;
    case kWriteDataBlock: Count(weight, kMaxBlockChars, kBlockTooLong); break;
    default: break;
    }
    if (m_state == kFailed)
      return 0;
    const bool written = escaped ? PutChecked(DLE) && PutChecked(static_cast<BYTE>('0' + (c >> 4))) &&
                                     PutChecked(static_cast<BYTE>('0' + (c & 0x0F)))
                                 : PutChecked(c);
    if (!written) {
      Fail(kFileEnded);
      return 0;
    }
    return 1;
  }

  void Count(WORD weight, WORD limit, WORD code)
  {
    if (m_count + weight > limit)
      Fail(code);
    else
      m_count = static_cast<WORD>(m_count + weight);
  }

  CFile* m_file;
  BYTE m_state;
  WORD m_count;
  BYTE m_bcc;
};

} // namespace

int CDCUFile::WriteDCUFile(BYTE c)
{
  return FramingWriter(m_file).Put(c);
}

void CDCUFile::SendHeader()
{
  BYTE header[kHeaderSize];
  BuildDCUHeader(header, static_cast<BYTE>(m_fileType), m_prodName, m_verName, GetHeaderTime());
  FramingWriter framing(m_file);
  for (BYTE c : header)
    framing.Put(c);
}

int CDCUFile::SaveDCUFileToDisk()
{
  CDCUFramingGuard framing;
  status.state = kWriteHeader;
  status.count = 0;
  m_lastWriteFailure = kNoWriteFailure;
  try {
    SendHeader();
    SendDataBlock();
    if (!CloseWriteFile()) {
      // Taken while the framing is this save's: the caller can tell a
      // character the form cannot carry from a file that refused one.
      m_lastWriteFailure = status.count;
      return kWriteFailed;
    }
  } catch (const CCancelException&) {
    return kCancelled;
  }
  // Buffered characters must reach the file before the save counts as done.
  try {
    if (m_file)
      m_file->Flush();
  } catch (const CFileException&) {
    FramingWriter(m_file).Fail(kFileEnded);
    m_lastWriteFailure = kFileEnded;
    return kWriteFailed;
  }
  return kDiskDone;
}

void CDCUFile::OpenBlock(BYTE type)
{
  const BYTE blockState = (type & kNumericBlockBit) ? kWriteNumericBlock : kWriteDataBlock;
  {
    FramingWriter framing(m_file);
    switch (framing.State()) {
    case kWriteHeader:
      // The first block's check byte goes on from the header's.
      framing.Enter(blockState, kBlockStartChars);
      m_currentBlockType = type;
      if (!(framing.PutChecked(STX) && framing.PutChecked(type) && framing.PutChecked('0')))
        framing.Fail(kFileEnded);
      break;
    case kWriteNumericBlock:
    case kWriteDataBlock: {
      framing.Enter(blockState, kBlockStartChars);
      m_currentBlockType = type;
      bool written = framing.PutChecked(ETB) && framing.PutRaw(framing.Bcc()) && framing.PutRaw(STX) &&
                     framing.PutRaw(type);
      framing.SetBcc(type);
      written = written && framing.PutChecked('0');
      if (!written)
        framing.Fail(kFileEnded);
      break;
    }
    case kWriteClosed: framing.Fail(kBlockAfterClose); break;
    default: break;
    }
  }
  // A cancel is seen at every block; the window and the clock only at the
  // pace of the checks (a file can hold tens of thousands of small blocks).
  if (CancelRequested())
    throw CCancelException(CCancelException::userCancelled, 0);
  ProcessMessage();
  UpdateProgressBar();
}

bool CDCUFile::CloseWriteFile()
{
  FramingWriter framing(m_file);
  switch (framing.State()) {
  case kWriteNumericBlock:
  case kWriteDataBlock:
  case kWriteBlockOpen:
    if (!(framing.PutChecked(ETX) && framing.PutRaw(framing.Bcc()))) {
      framing.Fail(kFileEnded);
      return false;
    }
    framing.SetState(kWriteClosed);
    return true;
  case kFailed: return false;
  default: framing.Fail(kCloseNotOpen); return false;
  }
}

void CDCUFile::SendBinaryToAscii(DWORD value, BYTE width)
{
  char text[kFieldTextSize];
  FramingWriter(m_file).PutText(text, FormatBinaryToAscii(value, width, text));
}

void CDCUFile::SendBinaryToAsciiLongLong(ULONGLONG value, BYTE width)
{
  char text[kFieldTextSize];
  FramingWriter(m_file).PutText(text, FormatBinaryToAsciiLongLong(value, width, text));
}

void CDCUFile::SendArrayToAscii(const BYTE* bytes, DWORD n)
{
  FramingWriter framing(m_file);
  char text[kFieldTextSize];
  for (DWORD i = 0; i < n; ++i)
    framing.PutText(text, FormatBinaryToAscii(bytes[i], 3, text));
}

void CDCUFile::SendString(const char* text)
{
  FramingWriter framing(m_file);
  if (text)
    framing.PutText(text, std::strlen(text));
  framing.Put(0);
}

void CDCUFile::SendString(const std::string& text)
{
  FramingWriter framing(m_file);
  framing.PutText(text.data(), text.size());
  framing.Put(0);
}

void CDCUFile::SendAsciiChar(BYTE c)
{
  FramingWriter(m_file).Put(c);
}

void CDCUFile::SendMemBlock(const BYTE* bytes, BYTE n)
{
  FramingWriter(m_file).PutText(reinterpret_cast<const char*>(bytes), n);
}

void CDCUFile::OutputGroup(const BYTE* threeBytes)
{
  FramingWriter framing(m_file);
  const DWORD bits =
    (static_cast<DWORD>(threeBytes[0]) << 16) | (static_cast<DWORD>(threeBytes[1]) << 8) | threeBytes[2];
  for (int shift = 18; shift >= 0; shift -= 6)
    framing.Put(static_cast<BYTE>(((bits >> shift) & 0x3F) + 0x20));
}
