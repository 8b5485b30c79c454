// The receive and send machines of the block-file link, its time-outs and the
// remote messages.
#include "comms/link/DCUBase.h"

#include "platform/file/File.h"
#include "platform/waits/Waits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

using namespace dculink;

// Moves one block file over a character link with two state machines that share m_state, m_count
// and m_check, so a link object runs one transfer at a time. Received bytes pass through
// ReadWriteProtocolLayer, or in runs through ReadDataRun; the working file goes out through
// CheckAndSendData, which falls back to CheckAndSendDataByte wherever a byte needs more than
// counting and XOR. The request from the scale must match m_mode before either side starts. A
// failure is kept in m_state with its error code in m_count, and ReportStep closes the way to the
// owner after the first end step.
TZ_IMPLEMENT_DYNAMIC(CDCUBase, CObject)

namespace {

// The run of data characters at the start of data (up to count) and their
// XOR. The scan is most of what a chunk costs: thirty-two bytes are looked at
// together where the processor can (AVX2), else sixteen (SSE2, on every
// x86-64), else eight; only a group that holds a comms character is gone
// through one byte at a time.
#if defined(__SSE2__) || defined(_M_X64)
BYTE XorOfBytes(__m128i wide)
{
  // Each step folds the upper half of what is left onto the lower half: 16 bytes to 8, 4, 2, then
  // 1. Byte 0 ends as the XOR of all sixteen; the bytes above it hold leftovers that the cast
  // drops.
  wide = _mm_xor_si128(wide, _mm_srli_si128(wide, 8));
  wide = _mm_xor_si128(wide, _mm_srli_si128(wide, 4));
  wide = _mm_xor_si128(wide, _mm_srli_si128(wide, 2));
  wide = _mm_xor_si128(wide, _mm_srli_si128(wide, 1));
  return static_cast<BYTE>(_mm_cvtsi128_si32(wide));
}

std::size_t DataRunSse2(const BYTE* data, std::size_t count, BYTE& xorOfRun)
{
  const __m128i one = _mm_set1_epi8(1);
  const __m128i two = _mm_set1_epi8(2);
  const __m128i etb = _mm_set1_epi8(static_cast<char>(ETB));
  // SOH, STX and ETX are 1 to 3: v - 1 is at most 2 (unsigned) for them.
  const auto comms = [&](__m128i v) {
    // The subtraction wraps, so a NUL becomes 255 and stays data. A 3 becomes 2, which the minimum
    // leaves alone, so it is flagged; a 4 becomes 3, which the minimum changes to 2, so it is not.
    const __m128i low = _mm_sub_epi8(v, one);
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(low, two), low), _mm_cmpeq_epi8(v, etb));
  };
  __m128i wide = _mm_setzero_si128();
  BYTE narrow = 0;
  std::size_t i = 0;
  // Four groups at a time while none holds a comms character.
  for (; i + 64 <= count; i += 64) {
    const auto* p = reinterpret_cast<const __m128i*>(data + i);
    const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
    const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
    // Leaving before i moves on hands the same 64 bytes to the loop below, which finds the exact
    // place.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(comms(a), comms(b)), _mm_or_si128(comms(c), comms(d)))) != 0)
      break;
    wide = _mm_xor_si128(wide, _mm_xor_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)));
  }
  for (; i + 16 <= count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(comms(v)));
    if (mask != 0) {
      // Bit n of the mask stands for byte n, so the lowest set bit is the first comms character. A
      // mask of 0x0008 gives i + 3: three more data bytes belong to the run.
      const std::size_t stop = i + static_cast<std::size_t>(std::countr_zero(mask));
      for (; i < stop; ++i)
        narrow ^= data[i];
      count = i; // the run ends here
      break;
    }
    wide = _mm_xor_si128(wide, v);
  }
  // Takes the last bytes, fewer than sixteen. After a stop above, i equals count and this loop
  // does nothing.
  for (; i < count && CDCUBase::NonCommsChar(data[i]); ++i)
    narrow ^= data[i];
  xorOfRun = static_cast<BYTE>(narrow ^ XorOfBytes(wide));
  return i;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TZ_DATA_RUN_AVX2 1
// SOH, STX and ETX are 1 to 3: v - 1 is at most 2 (unsigned) for them.
__attribute__((target("avx2"))) __m256i CommsBytes(__m256i v)
{
  const __m256i low = _mm256_sub_epi8(v, _mm256_set1_epi8(1));
  return _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(low, _mm256_set1_epi8(2)), low),
                         _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(ETB))));
}

// Compiled for AVX2 whatever the rest of the file is built for, so it may run only after the
// processor has been asked, as DataRun does.
__attribute__((target("avx2"))) std::size_t DataRunAvx2(const BYTE* data, std::size_t count, BYTE& xorOfRun)
{
  __m256i wide = _mm256_setzero_si256();
  BYTE narrow = 0;
  std::size_t i = 0;
  // Four groups at a time while none holds a comms character.
  for (; i + 128 <= count; i += 128) {
    const auto* p = reinterpret_cast<const __m256i*>(data + i);
    const __m256i a = _mm256_loadu_si256(p), b = _mm256_loadu_si256(p + 1);
    const __m256i c = _mm256_loadu_si256(p + 2), d = _mm256_loadu_si256(p + 3);
    const __m256i comms =
      _mm256_or_si256(_mm256_or_si256(CommsBytes(a), CommsBytes(b)), _mm256_or_si256(CommsBytes(c), CommsBytes(d)));
    if (!_mm256_testz_si256(comms, comms))
      break;
    wide = _mm256_xor_si256(wide, _mm256_xor_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d)));
  }
  bool ended = false;
  for (; i + 32 <= count; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(CommsBytes(v)));
    if (mask != 0) {
      const std::size_t stop = i + static_cast<std::size_t>(std::countr_zero(mask));
      for (; i < stop; ++i)
        narrow ^= data[i];
      ended = true;
      break;
    }
    wide = _mm256_xor_si256(wide, v);
  }
  // Fewer than 32 bytes left, none of them looked at yet.
  BYTE rest = 0;
  // When the loop above ended on a comms character the run is over, and rest keeps its 0, which
  // changes nothing in the XOR below.
  if (!ended)
    i += DataRunSse2(data + i, count - i, rest);
  const __m128i half = _mm_xor_si128(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
  xorOfRun = static_cast<BYTE>(narrow ^ rest ^ XorOfBytes(half));
  return i;
}
#endif

std::size_t DataRun(const BYTE* data, std::size_t count, BYTE& xorOfRun)
{
#ifdef TZ_DATA_RUN_AVX2
  // The processor is asked once, on the first call; later calls use the stored answer.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    return DataRunAvx2(data, count, xorOfRun);
#endif
  return DataRunSse2(data, count, xorOfRun);
}
#else
std::size_t DataRun(const BYTE* data, std::size_t count, BYTE& xorOfRun)
{
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kBelow = kOnes * (ETB + 1);
  std::uint64_t wide = 0;
  BYTE narrow = 0;
  std::size_t i = 0;
  for (;;) {
    // A word with no byte below ETB + 1 (where all comms characters are) is
    // data throughout.
    while (i + 8 <= count) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      // The high bit shows up when some byte of the word is below 0x18. That includes harmless
      // ones such as a line feed (0x0A), so a hit means only that the bytes must be looked at
      // singly.
      if (((word - kBelow) & ~word & kHighBits) != 0)
        break;
      wide ^= word;
      i += 8;
    }
    const std::size_t stop = std::min(count, i + 8);
    for (; i < stop; ++i) {
      if (!CDCUBase::NonCommsChar(data[i]))
        break;
      narrow ^= data[i];
    }
    // Stopping short of stop means a comms character was met. Otherwise all eight bytes were data
    // after all, and the scan goes back to whole words.
    if (i != stop || i == count)
      break;
  }
  wide ^= wide >> 32;
  wide ^= wide >> 16;
  wide ^= wide >> 8;
  xorOfRun = static_cast<BYTE>(narrow ^ static_cast<BYTE>(wide));
  return i;
}
#endif

} // namespace

BYTE CDCUBase::ReadWriteProtocolLayer(BYTE c)
{
  // m_count holds the error code now, so a late byte must not reach the switch and count over it.
  if (m_state == kReceiveFailed || m_state == kSendFailed)
    return kCodeNothing;

  switch (m_state) {
  case kIdle:
    if (c == ESC) {
      // Five ESC are accepted and the sixth fails the link; the start code needs at least two
      // before it.
      if (++m_count > 5)
        Fail(kReceiveFailed, kErrBadRequest);
    } else if ((c == DC1 || c == DC2) && m_count >= 2) {
      // A start code that does not match what the PC prepared is not for us.
      if (c == DC2 && m_mode == DC2)
        m_state = kAfterDC2;
      else if (c == DC1 && m_mode == DC1)
        m_state = kSendStart;
      // Also done when the start code does not fit the mode: the link stays idle, and the next
      // request must bring its own ESC characters.
      m_count = 0;
    } else {
      Fail(kReceiveFailed, kErrBadRequest);
    }
    break;
  case kAfterDC2:
    // The first check byte leaves out SOH but covers the header, its STX, the block and the
    // closing character. Later blocks start from 0 after their STX, so there the STX is not
    // covered.
    m_check = 0;
    if (c == SOH) {
      m_state = kHeader;
      m_count = 0;
    } else {
      Fail(kReceiveFailed, kErrBadStart);
    }
    break;
  case kHeader:
    m_check ^= c;
    if (c == STX) {
      m_state = kBlock;
      m_count = 0;
    } else if (NonCommsChar(c)) {
      // Tested before counting: the 500th character is taken and the 501st fails.
      if (m_count >= kMaxHeaderChars)
        Fail(kReceiveFailed, kErrHeaderTooLong);
      else
        ++m_count;
    } else {
      Fail(kReceiveFailed, kErrBadCharInHeader);
    }
    break;
  case kBlock:
    m_check ^= c;
    if (c == ETX) {
      m_state = kCheckAfterETX;
    } else if (c == ETB) {
      m_state = kCheckAfterETB;
    } else if (NonCommsChar(c)) {
      if (m_count >= kMaxBlockChars)
        Fail(kReceiveFailed, kErrBlockTooLong);
      else
        ++m_count;
    } else {
      Fail(kReceiveFailed, kErrBadCharInBlock);
    }
    break;
  case kCheckAfterETB:
    // The check byte is compared without being classified, so it may have any value, even that of
    // ETX or STX.
    if (c == m_check)
      m_state = kExpectSTX;
    else
      Fail(kReceiveFailed, kErrCheckByte);
    break;
  case kExpectSTX:
    if (c == STX) {
      m_check = 0;
      m_count = 0;
      m_state = kBlock;
    } else {
      Fail(kReceiveFailed, kErrBadStartOfNext);
    }
    break;
  case kCheckAfterETX:
    if (c == m_check)
      m_state = kExpectDC4;
    else
      Fail(kReceiveFailed, kErrCheckByte);
    break;
  case kExpectDC4:
    if (c != DC4)
      Fail(kReceiveFailed, kErrNoDC4);
    else if (SendAChar(ACK))
      m_state = kReceived;
    else
      Fail(kReceiveFailed, kErrCharRefused);
    break;
  case kSent:
    if (c == DC3)
      m_state = kSendComplete;
    else
      Fail(kSendFailed, kErrNoDC3);
    break;
  default:
    break;
  }

  if (m_mode == DC1)
    return m_state;
  return ReceiveCode();
}

inline BYTE CDCUBase::ReceiveCode()
{
  switch (m_state) {
  case kHeader:
  case kBlock:
    // A count of 0 means the byte just taken was the SOH or STX that opened this part, since a
    // data character would have raised it.
    return m_count == 0 ? kCodeFrame : kCodeData;
  case kCheckAfterETB:
  case kCheckAfterETX:
  // The check byte of the last block leads here, so it gives kCodeFrame and not kCodeBlockChecked;
  // that block is confirmed by kCodeFileReceived.
  case kExpectDC4:
    return kCodeFrame;
  case kAfterDC2:
    return kCodeStarted;
  case kExpectSTX:
    return kCodeBlockChecked;
  case kReceived:
    // kReceived lasts no longer than this call. Going back to idle with a count of 0 lets the
    // scale start another request on the same link.
    m_state = kIdle;
    m_count = 0;
    return kCodeFileReceived;
  case kReceiveFailed:
    return kCodeFailed;
  default:
    return kCodeNothing;
  }
}

inline int CDCUBase::ReadWorkingFileByte()
{
  if (m_readPos == m_readEnd && !FillReadAhead())
    return CFile::kEndOfFile;
  return m_readAhead[m_readPos++];
}

std::size_t CDCUBase::ReadDataRun(const BYTE* data, std::size_t count)
{
  std::size_t room = 0;
  if (m_state == kHeader)
    room = DataRoom(kMaxHeaderChars);
  else if (m_state == kBlock)
    room = DataRoom(kMaxBlockChars);
  // Also 0 when the header or block is full. The caller then passes the next byte to
  // ReadWriteProtocolLayer, which raises the too-long error or takes the closing character.
  if (room == 0)
    return 0;
  BYTE check = 0;
  const std::size_t run = DataRun(data, std::min(count, room), check);
  m_check ^= check;
  m_count = static_cast<WORD>(m_count + run);
  return run;
}

BYTE CDCUBase::CheckAndSendData()
{
  // The send machine takes one more data character than the receive machine
  // does; the 23rd header character is patched on its way, one at a time.
  std::size_t room = 0;
  if (m_state == kSendHeader) {
    room = DataRoom(kMaxHeaderChars + 1);
    if (m_count < kPatchedHeaderChar)
      room = std::min<std::size_t>(room, kPatchedHeaderChar - 1 - m_count);
  } else if (m_state == kSendBlock) {
    room = DataRoom(kMaxBlockChars + 1);
  }
  // A failed refill is left to CheckAndSendDataByte, which tries again and fails the link with
  // kErrWorkingFile.
  if (room == 0 || (m_readPos == m_readEnd && !FillReadAhead()))
    return CheckAndSendDataByte();
  BYTE check = 0;
  const BYTE* run = m_readAhead.get() + m_readPos;
  const std::size_t length = DataRun(run, std::min(room, m_readEnd - m_readPos), check);
  // The next byte is a comms character, which has to change the state.
  if (length == 0)
    return CheckAndSendDataByte();
  m_readPos += length;
  m_check ^= check;
  m_count = static_cast<WORD>(m_count + length);
  const std::size_t sent = SendChars(run, length);
  // Position, check and count have already moved by the whole run, but only what the transport
  // took counts as processed. A short send fails the link just below.
  CountProcessedBytes(sent);
  if (sent != length)
    Fail(kSendFailed, kErrCharRefused);
  return m_state;
}

std::size_t CDCUBase::SendChars(const BYTE* data, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i)
    if (!SendAChar(data[i]))
      return i;
  return count;
}

BYTE CDCUBase::CheckAndSendDataByte()
{
  // A range test on the enum values: the send states must stay numbered without a gap from
  // kSendStart to kSendCheckAfterETX.
  if (m_state < kSendStart || m_state > kSendCheckAfterETX)
    return m_state;
  const int next = ReadWorkingFileByte();
  if (next == CFile::kEndOfFile) {
    // A file that ends before its final check byte cannot be sent whole.
    Fail(kSendFailed, kErrWorkingFile);
    return m_state;
  }
  BYTE c = static_cast<BYTE>(next);

  switch (m_state) {
  case kSendStart:
    m_check = 0;
    if (c == SOH) {
      m_state = kSendHeader;
      m_count = 0;
      m_headerPatched = false;
    } else {
      Fail(kSendFailed, kErrBadStart);
    }
    break;
  case kSendHeader:
    if (c == STX) {
      m_check ^= c;
      m_state = kSendBlock;
      m_count = 0;
    } else if (NonCommsChar(c)) {
      if (m_count > kMaxHeaderChars) {
        Fail(kSendFailed, kErrHeaderTooLong);
      } else if (++m_count == kPatchedHeaderChar) {
        // The scale reads update or overwrite from this character; the file
        // on disk keeps its own.
        m_patchedChar = c;
        m_patchLetter = GetFileMode();
        m_headerPatched = true;
        c = m_patchLetter;
      }
      // c is already the mode letter if it was swapped, so m_check follows what goes out and not
      // what is on disk.
      if (m_state != kSendFailed)
        m_check ^= c;
    } else {
      Fail(kSendFailed, kErrBadCharInHeader);
    }
    break;
  case kSendBlock:
    m_check ^= c;
    if (c == ETX) {
      m_state = kSendCheckAfterETX;
    } else if (c == ETB) {
      m_state = kSendCheckAfterETB;
    } else if (NonCommsChar(c)) {
      if (m_count > kMaxBlockChars)
        Fail(kSendFailed, kErrBlockTooLong);
      else
        ++m_count;
    } else {
      Fail(kSendFailed, kErrBadCharInBlock);
    }
    break;
  case kSendCheckAfterETB:
  case kSendCheckAfterETX:
    if (m_headerPatched) {
      // The first check byte covers the header: it must match what is sent.
      c = static_cast<BYTE>(c ^ m_patchedChar ^ m_patchLetter);
      // Later check bytes do not cover the header and must go out as they are in the file.
      m_headerPatched = false;
    }
    if (c == m_check)
      m_state = m_state == kSendCheckAfterETB ? kSendExpectSTX : kSent;
    else
      Fail(kSendFailed, kErrCheckByte);
    break;
  case kSendExpectSTX:
    if (c == STX) {
      m_check = 0;
      m_count = 0;
      m_state = kSendBlock;
    } else {
      Fail(kSendFailed, kErrBadStartOfNext);
    }
    break;
  default:
    break;
  }

  // A byte that broke the format is not sent.
  if (m_state == kSendFailed)
    return m_state;
  if (!SendAChar(c)) {
    Fail(kSendFailed, kErrCharRefused);
    return m_state;
  }
  CountProcessedByte();
  // Kept in a local because the progress report may run the owner's code at once, and that may
  // destroy the link; no member is read after it.
  const BYTE state = m_state;
  // The clock is read once per block, not per byte: progress needs no finer
  // steps, and the scale's answer is timed from the last block sent.
  if (state == kSendExpectSTX || state == kSent) {
    if (state == kSent)
      NoteActivity();
    if (SuitableTimeDelay(kProgressIntervalMs))
      ReportSendProgress(m_bytesProcessed.load());
  }
  return state;
}


// Time runs from kAfterDC2 to kExpectDC4 and in kSent; an idle link may wait for its request
// without end. A limit of 0 switches that time-out off.
long long CDCUBase::MsUntilTimeOut() const
{
  DWORD limit = 0;
  if (m_state >= kAfterDC2 && m_state <= kExpectDC4)
    limit = m_receiveTimeout;
  else if (m_state == kSent)
    limit = m_answerTimeout;
  if (limit == 0)
    return -1;
  const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - m_lastActivity).count();
  // With a limit of 30000, 29990 ms passed gives 10, and 31000 gives 0. The floor matters because
  // -1 would mean that no time-out is running.
  return std::max<long long>(0, static_cast<long long>(limit) - passed);
}

BYTE CDCUBase::CheckTimeOut()
{
  // Both a positive rest and -1 end here; 0 alone means the time is over.
  if (MsUntilTimeOut() != 0)
    return kCodeNothing;
  if (m_state == kSent) {
    Fail(kSendFailed, kErrNoDC3InTime);
    return kSendFailed;
  }
  Fail(kReceiveFailed, kErrTimedOut);
  return kReceiveFailed;
}

int CDCUBase::SuitableTimeDelay(DWORD ms)
{
  const Clock::time_point now = Now();
  if (now - m_lastNotification < std::chrono::milliseconds(ms))
    return 0;
  // Set only when the call returns 1, so calls that come too early do not push the next report
  // back.
  m_lastNotification = now;
  return 1;
}

void CDCUBase::ArmWaitForChar()
{
  m_lastChar = 0;
  m_waiting = true;
  // A character that lands between setting the flag and this reset loses its event but not its
  // value: WaitForChar looks at m_lastChar before it sleeps.
  m_charArrived.Reset();
}

void CDCUBase::SetLastChar(BYTE c)
{
  // Stored before the event is set, so that the woken thread reads the new character.
  m_lastChar = c;
  m_charArrived.Set();
}

char CDCUBase::WaitForChar(char expected, UINT ms)
{
  m_waiting = true;
  // Uses the real clock and not Now(), so a clock given to SetClock has no effect here. The
  // deadline is fixed once; wake-ups for other characters do not extend it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const BYTE last = m_lastChar.load();
    if (last == static_cast<BYTE>(expected) || last == NAK || m_cancel.load())
      break;
    // Rounded up: with 0.4 ms left a plain cast would give 0 and end the wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      break;
    if (WaitOnSingleEventAndYield(&m_charArrived, static_cast<DWORD>(left)) == WAIT_QUIT_MET)
      break;
  }
  // Later bytes belong to the receive machine again.
  m_waiting = false;
  // Returned whatever ended the wait, so the caller must compare it with the expected one. After a
  // time-out with no character since ArmWaitForChar it is 0.
  return static_cast<char>(m_lastChar.load());
}

void CDCUBase::CreateRemoteMessage(long code, WORD /*arg*/)
{
  m_remoteMessage.fill(0);
  if (code < 0 || code >= kFirstUnsentRemoteCode)
    return;
  // Code 15 gives DEL, STX, "0015", ETX: seven characters and the NUL, which fit the buffer of
  // eleven.
  std::snprintf(m_remoteMessage.data(), m_remoteMessage.size(), "%c%c%04d%c", DEL, STX, static_cast<int>(code), ETX);
}

void CDCUBase::ReportSendProgress(DWORD processed)
{
  ReportStep(kStepSendProgress, static_cast<LPARAM>(processed));
}

BOOL CDCUBase::ReportStep(UINT code, LPARAM value)
{
  if (m_ended)
    return FALSE;
  // The flag is set before the message goes out, because an owner called directly may report again
  // or destroy the link from inside it. It stays set even if nothing was delivered.
  if (code == kStepReceived || code == kStepSent || code == kStepReceiveError || code == kStepSendError)
    m_ended = true;
  return PostMessageToMain(code, value);
}

WORD CDCUBase::GetLinkError() const
{
  // In the other states m_count is a number of characters and must not be read as an error.
  return m_state == kReceiveFailed || m_state == kSendFailed ? m_count : 0;
}

