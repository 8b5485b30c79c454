// The block-file link engine: the byte-by-byte exchange in which a scale
// either sends one block data file to the PC or asks the PC for one. The
// engine knows no transport. A transport (TCP, serial) derives from it and
//   - feeds every received byte to the receive machine (ReadWriteProtocolLayer)
//     and acts on the code it returns; the data characters of a header or
//     block may go in runs (ReadDataRun), with the same result,
//   - runs the send machine (CheckAndSendData, or CheckAndSendDataByte one
//     byte at a time) in its WriteDiskData loop once the scale has asked for
//     the PC's file,
//   - carries the bytes the engine emits (SendAChar, SendChars for runs),
//   - feeds time: NoteActivity() once per received chunk; CheckTimeOut() ends
//     a receive that has stalled and a sent file that the scale does not
//     answer; MsUntilTimeOut() says when to look. The machines read the clock
//     once per block at most, never per byte,
//   - reports the engine's steps to the owner through ReportStep, which lets
//     exactly one end step (5, 6, 9 or 10) through per link.
// Tests drive the engine the same way, with a clock of their own (SetClock).
//
// The working file is the file on disk that is being received into or sent
// from. A received file is collected per block in the receive buffer, which
// holds the largest legal frame (SOH, a 500-character header, STX, a block of
// 5000 characters, its closing character and check byte); the transport
// writes it out (WriteReceiveBuffer). A transport that has a chunk in memory
// may write checked blocks straight from it (WriteWorkingFile) and keep only
// a block still open at the chunk's end (KeepReceivedBytes). A sent file is
// read, checked and sent one byte at a time; only the 23rd header character
// (the last of the product name) is replaced on the wire by the file mode
// letter ('U' update, 'W' overwrite), and the first check byte is corrected
// to match.
//
// The link keeps its own framing state (state, count, check byte) per object,
// so transfers never share state with the data-file codec's static framing
// (which conversions on other threads use) nor with each other.
//
// Threads: one thread feeds the machines (the owner's for TCP, the read thread
// for a serial port). The cancel flag, the waiting flag and the last character
// may be set from any thread.
#pragma once
#include "TzComms_export.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"
#include "platform/waits/AutoResetEvent.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFile;
class QObject;

// The link's notification to its owner: wParam the step, lParam its value.
inline constexpr UINT WM_DCU_MESSAGE = WM_APP + 100;

namespace dculink {

// Characters of the link.
inline constexpr BYTE SOH = 0x01;
inline constexpr BYTE STX = 0x02;
inline constexpr BYTE ETX = 0x03;
inline constexpr BYTE ACK = 0x06;
inline constexpr BYTE DC1 = 0x11; // the scale asks for the PC's file; mode: the PC sends
inline constexpr BYTE DC2 = 0x12; // the scale sends a file; mode: the PC receives
inline constexpr BYTE DC3 = 0x13; // the scale took the PC's file
inline constexpr BYTE DC4 = 0x14; // the scale's end of a sent file
inline constexpr BYTE NAK = 0x15;
inline constexpr BYTE ETB = 0x17;
inline constexpr BYTE ESC = 0x1B;
inline constexpr BYTE DEL = 0x7F;

// Steps reported with WM_DCU_MESSAGE (wParam), with their lParam.
enum Step : UINT {
  kStepStarted = 2,         // the mode (DC1 the PC sends, DC2 it receives)
  kStepReceiveProgress = 3, // bytes processed
  kStepSendProgress = 4,    // bytes processed
  kStepReceived = 5,        // bytes processed; an end step
  kStepSent = 6,            // bytes processed; an end step
  kStepAcknowledged = 7,    // remote message 15 answered with ACK
  kStepNotAcknowledged = 8, // remote message 15 not answered in time
  kStepReceiveError = 9,    // link error code; an end step
  kStepSendError = 10,      // link error code; an end step
};

// Link error codes, kept in the count once the state is 21 or 22.
enum Error : WORD {
  kErrNoDC3 = 2,             // the scale answered a sent file with anything but DC3
  kErrBadRequest = 3,        // more than five ESC, or an unexpected byte while idle
  kErrCharRefused = 4,       // the transport did not take a character
  kErrNoDC4 = 5,             // anything but DC4 after the last block
  kErrHeaderTooLong = 14,
  kErrBadStart = 15,         // first character not SOH
  kErrBadCharInHeader = 16,
  kErrBadCharInBlock = 17,
  kErrBadStartOfNext = 18,   // next block not starting with STX
  kErrCheckByte = 19,
  kErrTimedOut = 20,         // no next character in time, or the connection ended
  kErrBlockTooLong = 21,
  kErrNoDC3InTime = 22,
  kErrWorkingFile = 23,      // the working file could not be read or written, or ended early
  kErrCancelled = 24,
};

// States of the receive side (0 to 8, 21) and of the send side (13 to 20, 22).
enum State : BYTE {
  kIdle = 0,
  kAfterDC2 = 1,
  kHeader = 2,
  kBlock = 3,
  kCheckAfterETB = 4,
  kExpectSTX = 5,
  kCheckAfterETX = 6,
  kExpectDC4 = 7,
  kReceived = 8,
  kSendStart = 13,
  kSendHeader = 14,
  kSendBlock = 15,
  kSendCheckAfterETB = 16,
  kSendExpectSTX = 17,
  kSendCheckAfterETX = 18,
  kSent = 19,
  kSendComplete = 20,
  kReceiveFailed = 21,
  kSendFailed = 22,
};

// Codes of ReadWriteProtocolLayer in mode DC2 (in mode DC1 it returns the state).
enum ReceiveCode : BYTE {
  kCodeStarted = 1,      // DC2 accepted: a file follows
  kCodeBlockChecked = 5, // a block's check byte matched
  kCodeNothing = 9,
  kCodeData = 10,        // a data byte of a header or block
  kCodeFrame = 11,       // a frame character (SOH, STX, ETB, ETX or a check byte)
  kCodeFileReceived = 12, // DC4 answered with ACK; the link is idle again
  kCodeFailed = 21,
};

} // namespace dculink

// An owner thread (a per-scale worker). The TCP link calls OnDCUMessage at
// once on the link's thread; a link that reports from a thread of its own
// posts WM_DCU_MESSAGE to GetDCUMessageReceiver instead.
class TZCOMMS_EXPORT IDCUOwnerThread {
public:
  virtual ~IDCUOwnerThread();
  virtual void OnDCUMessage(UINT code, LPARAM value) = 0;
  // Lives on the owner thread; null when posts are not wanted.
  virtual QObject* GetDCUMessageReceiver() = 0;
};

class TZCOMMS_EXPORT CDCUBase : public CObject {
  TZ_DECLARE_DYNAMIC(CDCUBase)

public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::size_t kRemoteMessageSize = 11;
  // Codes of remote messages that are sent; from 18 up the buffer stays empty.
  static constexpr long kFirstUnsentRemoteCode = 18;
  static constexpr long kDeleteLogosRemoteCode = 15;
  static constexpr WORD kMaxHeaderChars = 500;
  static constexpr WORD kMaxBlockChars = 5000;
  // The header patch: the 23rd header character carries the file mode letter.
  static constexpr WORD kPatchedHeaderChar = 23;
  // SOH, header, STX, block, closing character and check byte.
  static constexpr std::size_t kReceiveBufferSize = 1 + kMaxHeaderChars + 1 + kMaxBlockChars + 1 + 1;
  static constexpr int kEnginePacing = 1;
  static constexpr DWORD kProgressIntervalMs = 50;
  // Longest gap between two characters of a file being received (and before
  // the DC4 after it), and longest wait for the scale's answer to a sent file.
  static constexpr DWORD kDefaultReceiveTimeout = 30000;
  static constexpr DWORD kDefaultAnswerTimeout = 30000;
  // The sent file is read from disk in pieces of this size.
  static constexpr std::size_t kReadAheadSize = 65536;

  // No owner: notifications are dropped.
  CDCUBase();
  // Notifications are posted to the window (any thread may post).
  explicit CDCUBase(QObject* ownerWindow);
  explicit CDCUBase(IDCUOwnerThread* ownerThread);
  ~CDCUBase() override;
  CDCUBase(const CDCUBase&) = delete;
  CDCUBase& operator=(const CDCUBase&) = delete;

  // Transport operations; the engine's own versions do nothing.
  // Asks the scale to start a transfer; 0 here.
  virtual int SendRemoteDCUMessage(long code, WORD arg);
  virtual void CancelProcess();
  virtual int SetupPort();
  // Sends one character; nonzero when the transport took it (1 here).
  virtual int SendAChar(BYTE c);
  virtual void LowerRTS();
  // Creates (or empties) the file the PC receives into; mode DC2. Nonzero on success.
  virtual int OpenDCUFileWrite(const std::string& name);
  // Opens the file the PC sends, for reading; mode DC1. With deleteAfter the
  // file is deleted when the link is destroyed. 1 on success, else 0.
  virtual int OpenDCUFileRead(const std::string& name, int deleteAfter);
  virtual int WaitForNextBlock();
  // The send loop; 22 here (a transport must provide one).
  virtual BYTE WriteDiskData();
  // Posts WM_DCU_MESSAGE (code, value) to the owner window; FALSE without one.
  virtual BOOL PostMessageToMain(UINT code, LPARAM value);
  // DEL STX, the code as four digits, ETX, for codes 0 to 17; empty otherwise.
  virtual void CreateRemoteMessage(long code, WORD arg);

  // The receive machine: one received byte. Mode DC2: a ReceiveCode; mode
  // DC1: the new state. 9 when the link has already failed.
  BYTE ReadWriteProtocolLayer(BYTE c);
  // The send machine: reads, checks and sends the next byte of the working
  // file; the new state. Outside the send states (13 to 18) nothing happens.
  BYTE CheckAndSendDataByte();

  // Runs of data characters, for transports that move a chunk at a time; the
  // result is exactly that of the calls per character.
  // Receive: the data characters at the start of data that the machine takes
  // inside a header or block (each XORed into the check byte and counted, code
  // 10 each), up to the first comms character or the header's or block's
  // limit. How many were taken; 0 in any other state.
  std::size_t ReadDataRun(const BYTE* data, std::size_t count);
  // Send: one step of the send machine: the run of data characters that
  // follows inside a header or block goes to SendChars at once; anything else
  // is one CheckAndSendDataByte. The new state.
  BYTE CheckAndSendData();
  // Sends data characters of a header or block; how many the transport took
  // (the engine's own: SendAChar for each, up to the first refused).
  virtual std::size_t SendChars(const BYTE* data, std::size_t count);
  // Time: ends a stalled receive (state 21, error 20) or an unanswered sent
  // file (state 22, error 22) once its time is over. The receive code of the
  // failure (21 or 22), else 9.
  BYTE CheckTimeOut();
  // Milliseconds until CheckTimeOut has something to do (0: now); -1 when
  // no time-out is running.
  long long MsUntilTimeOut() const;

  // Waits up to ms for the expected character (or NAK, a cancel, a quit
  // request) while the thread's events are processed, and returns the last
  // character. Arm the wait (ArmWaitForChar) before the request that it
  // answers, so that an early answer counts and a stale one does not.
  char WaitForChar(char expected, UINT ms);
  // Sets the waiting flag and clears the last character.
  void ArmWaitForChar();
  // A single character from the scale while the waiting flag is set.
  void SetLastChar(BYTE c);
  BYTE GetLastChar() const { return m_lastChar.load(); }
  bool IsWaiting() const { return m_waiting.load(); }

  // 1 when ms have passed since the last time it returned 1.
  int SuitableTimeDelay(DWORD ms);
  static int NonCommsChar(BYTE c)
  {
    return c != dculink::SOH && c != dculink::STX && c != dculink::ETX && c != dculink::ETB;
  }

  // Sends a step to the owner (PostMessageToMain). Only the first end step
  // (5, 6, 9, 10) gets through; after it nothing more is reported. FALSE when
  // nothing was delivered.
  BOOL ReportStep(UINT code, LPARAM value);
  // An end step has been reported.
  bool HasEnded() const { return m_ended; }

  std::string GetWorkingFile() const { return m_workingFileName; }
  DWORD GetFileSize() const;
  DWORD GetBytesProcessed() const { return m_bytesProcessed.load(); }
  // 'U' or 'W'; other letters are ignored. Unless set, the update/overwrite
  // setting (FileModeLetter), taken when the file to send is opened (or
  // asked for first), not when the link is made.
  void SetFileMode(BYTE letter);
  BYTE GetFileMode() const;
  BYTE GetMode() const { return m_mode; }
  BYTE GetState() const { return m_state; }
  // Transports put the state to 13 after a failure, where received bytes
  // have no effect.
  void SetState(BYTE state) { m_state = state; }
  WORD GetCount() const { return m_count; }
  // The link error code once the link has failed (state 21 or 22), else 0.
  WORD GetLinkError() const;
  // The remote message last built, NUL-terminated (empty for codes >= 18).
  const char* GetRemoteMessage() const { return m_remoteMessage.data(); }

  int GetPacing() const { return m_pacing; }
  void SetPacing(int pacing) { m_pacing = pacing; }
  DWORD GetCharTimeout() const { return m_charTimeout; }
  void SetCharTimeout(DWORD ms) { m_charTimeout = ms; }
  bool IsHNScale() const { return m_hnScale; }
  void SetHNScale(bool hn) { m_hnScale = hn; }
  void SetReceiveTimeout(DWORD ms) { m_receiveTimeout = ms; }
  DWORD GetReceiveTimeout() const { return m_receiveTimeout; }
  void SetAnswerTimeout(DWORD ms) { m_answerTimeout = ms; }
  DWORD GetAnswerTimeout() const { return m_answerTimeout; }
  // The clock of the machines' time-outs and progress pacing (null: the
  // system's). The system's is its cheap coarse clock (a few milliseconds
  // fine, against time-outs of seconds).
  void SetClock(std::function<Clock::time_point()> clock);

  // "DCU Settings" of the user's profile.
  void GetDCUSettings();
  void SaveDCUSettings() const;
  int GetSerialPortIndex() const { return m_serialPort; }
  void SetSerialPortIndex(int index) { m_serialPort = index; }
  int GetBaudRateIndex() const { return m_baudRate; }
  void SetBaudRateIndex(int index) { m_baudRate = index; }
  int GetWeightIn() const { return m_weightIn; }
  int GetWeightOut() const { return m_weightOut; }
  int GetVersionIn() const { return m_versionIn; }
  int GetVersionOut() const { return m_versionOut; }

  // Cancel and the link-ended event (set by a transport once a cancelled
  // transfer has stopped).
  bool IsCancelled() const { return m_cancel.load(); }
  bool IsLinkEnded() const;
  // True when the event was set within the time (0xFFFFFFFF: no limit).
  bool WaitLinkEnded(DWORD ms) const;

  // The translated text of a link error code, and the message box with it.
  static std::string GetErrorText(UINT code);
  static void ErrorMessageBox(UINT code);

protected:
  // The send machine's progress (step 4 with the bytes processed, at most
  // every 50 ms); a transport that hands the bytes on later reports its own.
  virtual void ReportSendProgress(DWORD processed);
  // Sets the cancel flag and wakes a WaitForChar.
  void SetCancelFlag();
  void SetLinkEnded();
  // The owner thread is forgotten: nothing more reaches it (destructors).
  void ForgetOwnerThread() { m_ownerThread = nullptr; }
  IDCUOwnerThread* GetOwnerThread() const { return m_ownerThread; }
  const CAppMessageTarget& GetOwnerWindow() const { return m_ownerWindow; }

  // The receive buffer. StoreReceivedByte also counts the byte as processed;
  // false when the buffer is full (the machine's limits keep it from being).
  bool StoreReceivedByte(BYTE c)
  {
    if (m_receiveIndex >= m_receiveBuffer.size())
      return false;
    m_receiveBuffer[m_receiveIndex++] = c;
    CountProcessedByte();
    return true;
  }
  // A run of them at once; false, storing nothing, when they do not fit.
  bool StoreReceivedBytes(const BYTE* data, std::size_t count);
  // The same for bytes that have been counted as processed already.
  bool KeepReceivedBytes(const BYTE* data, std::size_t count);
  void ResetReceiveBuffer() { m_receiveIndex = 0; }
  std::size_t GetReceiveIndex() const { return m_receiveIndex; }
  const BYTE* GetReceiveBuffer() const { return m_receiveBuffer.data(); }
  // Appends the buffered bytes to the working file and empties the buffer;
  // false when the file refused them.
  bool WriteReceiveBuffer();
  // Hands what has been written to the system; false on failure.
  bool FlushWorkingFile();
  // Appends bytes collected elsewhere (a transport's memory file) to the
  // working file; false when the file refused them.
  bool WriteWorkingFile(const BYTE* data, std::size_t count);
  // Closes the working file, reporting nothing; later writes fail.
  void CloseWorkingFile();
  // Puts the link into its failed state with the error code.
  void Fail(BYTE state, WORD error)
  {
    m_state = state;
    m_count = error;
  }
  // Marks the start of the wait for the scale's next character: a transport
  // calls it once per received chunk.
  void NoteActivity() { m_lastActivity = Now(); }
  // Alive while the link is: a transport checks it after a call that may
  // have let its owner destroy the link (a direct notification, event processing).
  std::weak_ptr<void> LifeToken() const { return m_life; }
  Clock::time_point Now() const { return m_clock(); }
  // One more byte processed. Only the feeding thread counts; others read.
  void CountProcessedByte() { CountProcessedBytes(1); }
  void CountProcessedBytes(std::size_t count)
  {
    m_bytesProcessed.store(m_bytesProcessed.load(std::memory_order_relaxed) + static_cast<DWORD>(count),
                           std::memory_order_relaxed);
  }

private:
  void Construct();
  int ReadWorkingFileByte();
  // Refills the read-ahead from the working file; false at its end or when it
  // cannot be read.
  bool FillReadAhead();
  // How many data characters may still follow in the current header or block.
  std::size_t DataRoom(WORD limit) const { return m_count < limit ? limit - m_count : 0; }
  // Receive-side result in mode DC2.
  BYTE ReceiveCode();

  std::array<char, kRemoteMessageSize> m_remoteMessage{};
  BYTE m_state = dculink::kIdle;
  WORD m_count = 0;
  int m_serialPort = 0;
  int m_baudRate = 3;
  int m_weightIn = 1;
  int m_weightOut = 1;
  int m_versionIn = 1;
  int m_versionOut = 0;
  mutable std::mutex m_endedLock;
  mutable std::condition_variable m_endedSignal;
  bool m_linkEnded = false; // guarded by m_endedLock
  bool m_hnScale = false;
  std::atomic<DWORD> m_bytesProcessed{0};
  std::atomic<bool> m_waiting{false};
  std::atomic<BYTE> m_lastChar{0};
  CAutoResetEvent m_charArrived;
  BYTE m_mode = 0;
  BYTE m_check = 0;
  DWORD m_charTimeout = 0;
  int m_pacing = kEnginePacing;
  std::size_t m_receiveIndex = 0;
  std::array<BYTE, kReceiveBufferSize> m_receiveBuffer{};
  std::unique_ptr<CFile> m_file;
  std::unique_ptr<BYTE[]> m_readAhead; // of the sent file, kReadAheadSize bytes once read
  std::size_t m_readPos = 0;
  std::size_t m_readEnd = 0;
  std::atomic<bool> m_cancel{false};
  IDCUOwnerThread* m_ownerThread = nullptr;
  CAppMessageTarget m_ownerWindow;
  mutable BYTE m_fileMode = 0; // 0: the setting's, not read yet
  bool m_headerPatched = false;
  BYTE m_patchedChar = 0;
  BYTE m_patchLetter = 0;
  Clock::time_point m_lastNotification;
  std::string m_workingFileName;
  bool m_deleteOnDestroy = false;

  bool m_ended = false;
  DWORD m_receiveTimeout = kDefaultReceiveTimeout;
  DWORD m_answerTimeout = kDefaultAnswerTimeout;
  Clock::time_point m_lastActivity;
  std::function<Clock::time_point()> m_clock;
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
