// The block data file codec: a 55-byte header and framed blocks of ASCII
// fields, each block closed by an XOR check byte.
//
// Every data family and the conversion front door derive from CDCUFile. A
// derived class writes its records in SendDataBlock (OpenBlock per block, then
// the field writers) and receives each block read from a file in
// LoadDataBlock. The file is lent by the caller and never closed or truncated
// here: callers write to a temporary file, close it and rename it.
//
// The framing state (status, Bcc) is static, one per library, so a library
// runs one block-file transfer at a time. Saves and loads on different
// threads take turns; a save or load started from the event processing inside
// another on the same thread runs to its end and the outer one then continues
// with its own state.
#pragma once
#include "tz418L1_export.h"
#include "core/datafile/CallPacer.h"
#include "core/datafile/DCUFields.h"
#include "core/datafile/DCUFraming.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"
#include "platform/waits/AutoResetEvent.h"

#include <QPointer>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class CFile;
class CGradProgressCtrl;
class QObject;

class TZ418L1_EXPORT CDCUFile : public CObject {
  TZ_DECLARE_DYNAMIC(CDCUFile)
public:
  // The framing state: a state byte and a word that counts the characters of
  // the current header or block, or holds the failure code in state 0xFF.
  struct DCUSTATUS {
    BYTE state;
    WORD count;
  };
  static DCUSTATUS status;
  static BYTE Bcc; // running check byte

  // Disk results.
  static constexpr int kDiskDone = 0;
  static constexpr int kWriteFailed = 2;
  static constexpr int kReadFailed = 3;
  static constexpr int kRejected = 4;
  static constexpr int kCancelled = 10;
  // CheckHeader's answer for a header of another product or data kind.
  static constexpr int kHeaderMismatch = 7;

  // Receive buffer: a header and the first block arrive together, so it holds
  // the longest of both, and a NUL after them.
  static constexpr std::size_t kBlockBufferSize = dcu::kMaxHeaderChars + dcu::kMaxBlockChars + 1;

  CDCUFile();
  ~CDCUFile() override;
  CDCUFile(const CDCUFile&) = delete;
  CDCUFile& operator=(const CDCUFile&) = delete;

  // Stores file type and scale type; the product name becomes the version
  // tables' product text for (versionIndex, scaleType).
  virtual void SetHeaderParams(BYTE fileType, int scaleType, int versionIndex);
  // Validates the header at the start of the block buffer and hands the first
  // block to UploadFiles; 0 accepted, kHeaderMismatch or UploadFiles's answer.
  virtual int CheckHeader();
  // A file that ends with its header holds no block: 0 when the header at the
  // start of the block buffer makes it an empty file of its kind; here
  // kRejected (such a file is no data file to a plain reader).
  virtual int CheckHeaderWithoutBlock();
  // Checks a block's type letter (0x20..0x7F) and version digit and passes its
  // data to LoadDataBlock; 0 accepted, kRejected.
  virtual int UploadFiles(BYTE* block);
  // Writes the data blocks of a file; nothing here.
  virtual void SendDataBlock();
  // Stores the three values for derived classes.
  virtual void PostInitialise(int versionIndex, DWORD cvnSpecifics, int action);
  // Receives the data of one read block (after type letter and version digit);
  // nothing here. data points into the block buffer, which is zero after the
  // block; GetReceivedLengthFrom(data) bytes are the block's.
  virtual void LoadDataBlock(BYTE* data, BYTE type);

  // Set-up. The file and the progress bar are lent, not owned.
  void SetOutputFile(CFile& file, CGradProgressCtrl* progress, int downgrade);
  void SetProgress(CGradProgressCtrl* progress);
  void SetDowngrade(int downgrade) { m_downgrade = downgrade; }
  int GetDowngrade() const { return m_downgrade; }
  void SetOutputEndian(BYTE endian) { m_outputEndian = endian; }
  // Unless set, the byte order the settings give when first asked.
  BYTE GetOutputEndian() const;
  void SetHostParams(QObject* hostWindow, int overwriteOption);
  const CAppMessageTarget& GetHostWindow() const { return m_hostWindow; }
  int GetOverwriteOption() const { return m_overwriteOption; }
  void SetSendID(BYTE id) { m_sendId = id; }
  BYTE GetSendID() const { return m_sendId; }
  void SetRecvID(BYTE id) { m_recvId = id; }
  BYTE GetRecvID() const { return m_recvId; }
  // Names longer than their header fields (20 and 15 characters) are cut.
  void SetProdName(const char* name);
  std::string GetProdName() const;
  void SetVerName(const char* name);
  std::string GetVerName() const;
  void SetConnectedScaleVersionString(const std::string& version) { m_connectedScaleVersion = version; }
  const std::string& GetConnectedScaleVersionString() const { return m_connectedScaleVersion; }
  void SetFileType(int fileType) { m_fileType = fileType; }
  int GetFileType() const { return m_fileType; }
  void SetScaleType(int scaleType) { m_scaleType = scaleType; }
  int GetScaleType() const { return m_scaleType; }
  void SetCurrentBlockVersion(UINT version) { m_currentBlockVersion = version; }
  UINT GetCurrentBlockVersion() const { return m_currentBlockVersion; }
  void SetBlockCount(UINT count) { m_blockCount = count; }
  // Adds one to the block counter and returns the new value.
  UINT GetBlockCount() { return ++m_blockCount; }
  int GetVersionIndex() const { return m_versionIndex; }
  DWORD GetCVNSpecifics() const { return m_cvnSpecifics; }
  int GetAction() const { return m_action; }
  CFile* GetFile() const { return m_file; }
  CGradProgressCtrl* GetProgress() const;
  // The version tables' product text; empty when they have none.
  static std::string GetDCUProductName(int versionIndex, int scaleType);

  // Writes header, SendDataBlock's blocks and the end of the file at the
  // file's position: kDiskDone, kWriteFailed (a framing failure or a write the
  // file refused) or kCancelled.
  int SaveDCUFileToDisk();
  // The framing's failure code (dcu::FailureCode) of the last save that gave
  // kWriteFailed; kNoWriteFailure after any other end.
  static constexpr int kNoWriteFailure = -1;
  int GetLastWriteFailure() const { return m_lastWriteFailure; }
  // Ends the block before (unless this is the first) and starts a block of
  // type; then checks for cancel (throws CCancelException), lets events run
  // and advances the progress bar.
  void OpenBlock(BYTE type);
  // The one character writer: 1 written, 0 the framing has failed (nothing is
  // written from then on).
  int WriteDCUFile(BYTE c);

  // Field writers (every character through WriteDCUFile).
  void SendBinaryToAscii(DWORD value, BYTE width);
  void SendBinaryToAsciiLongLong(ULONGLONG value, BYTE width);
  void SendArrayToAscii(const BYTE* bytes, DWORD n);
  // The characters, then a NUL (a std::string is written whole, NULs and all).
  void SendString(const char* text);
  void SendString(const std::string& text);
  void SendAsciiChar(BYTE c);
  void SendMemBlock(const BYTE* bytes, BYTE n);
  // Three bytes as four 6-bit groups, high bits first, each plus 0x20.
  void OutputGroup(const BYTE* threeBytes);

  // Field readers, as the free functions of the same names.
  static LONG ReadAsciiToBinary(const BYTE* text, BYTE width) { return ::ReadAsciiToBinary(text, width); }
  static LONGLONG ReadAsciiToBinaryLongLong(const BYTE* text, BYTE width)
  {
    return ::ReadAsciiToBinaryLongLong(text, width);
  }
  static DWORD ReadAsciiToArray(const BYTE* text, BYTE* out, DWORD n) { return ::ReadAsciiToArray(text, out, n); }

  // Reads a whole file from the file's position: kDiskDone, kReadFailed (a
  // read or format failure, logged with its code), kRejected (CheckHeader or
  // UploadFiles refused) or kCancelled.
  int LoadDCUFileFromDisk();
  // The block buffer: after a read, the header (first read only) and the block.
  BYTE* GetBlockBuffer() { return reinterpret_cast<BYTE*>(BlockBuffer()); }
  // Bytes stored in the block buffer by the last read.
  std::size_t GetReceivedLength() const { return m_received; }
  // Bytes of the last read from data on, data pointing into the block buffer
  // (as LoadDataBlock's does): the true length of a block's data, which a
  // reader must not go past. 0 for a pointer outside the read bytes.
  std::size_t GetReceivedLengthFrom(const BYTE* data) const;

  // Sets the cancel event; any thread. The next check consumes it.
  void StopFileProcessing() { m_cancelEvent.Set(); }
  // Throws CCancelException (user cancelled) when the cancel event is set;
  // else lets events run (at most every 50 ms).
  void QueryUserQuit();
  // Lets events run (at most every 10 ms).
  void ProcessMessage();
  // Advances the progress bar by the progress step, at most every 500 ms;
  // from its upper bound it starts again at the step. Loops call it per
  // node, block or record: the clock is looked at only every so many calls
  // (at most m_progressPacer's most), about every 10 ms.
  void UpdateProgressBar();

  // The clock whose time every header takes; null (the default): the local
  // wall clock. Tests that compare files written apart fix it, since a header
  // written a minute later differs in its time and its first check byte.
  using HeaderClock = std::tm (*)();
  static void SetHeaderClock(HeaderClock clock);
  // The header clock's time now; the XML files' creation date takes it too.
  static std::tm HeaderClockTime();

protected:
  // Local date and time written into a header.
  virtual std::tm GetHeaderTime() const;
  // Appends the translated read failure text and the code to the log.
  void LogDCUFailure(int code);

private:
  void SendHeader();
  // Ends the last block and the file; false when the framing failed.
  bool CloseWriteFile();
  bool CancelRequested() { return m_cancelEvent.TryWait(); }

  int StartReceive();
  // Reads one header and block, or one block, into the block buffer:
  // dcu::kLayerFailed, kLayerEndOfFile (the last block) or kLayerBlockDone.
  int LoadBlock();

  // The block buffer, made when first used: a conversion builds every
  // family of a generation, and most of them never read a block.
  char8_t* BlockBuffer();

  // char8_t, not BYTE: the reader's stores into it cannot alias the file's
  // cursor, which then stays in registers.
  std::vector<char8_t> m_buffer;
  std::size_t m_received = 0;
  std::chrono::steady_clock::time_point m_lastProgressUpdate;
  // The progress bar's clock is read about every 10 ms of calls, not on each.
  CCallPacer m_progressPacer{std::chrono::milliseconds(10), 1 << 16};
  UINT m_blockCount = 0;
  BYTE m_dleHigh = 0;
  // The last read ended with the file inside the header.
  bool m_endedInHeader = false;
  char m_verName[16];
  char m_prodName[21];
  UINT m_currentBlockVersion = 0;
  int m_fileType = 0;
  BYTE m_currentChar = 0;
  BYTE m_currentBlockType = 0;
  int m_scaleType = 0;
  int m_versionIndex = -1;
  DWORD m_cvnSpecifics = 0;
  int m_action = -1;
  int m_overwriteOption = 0;
  CAppMessageTarget m_hostWindow;
  BYTE m_sendId = 0;
  BYTE m_recvId = 0;
  int m_progressStep = 2;
  std::string m_connectedScaleVersion;
  CFile* m_file = nullptr;
  QPointer<CGradProgressCtrl> m_progress;
  int m_downgrade = 0;
  int m_lastWriteFailure = kNoWriteFailure;
  // Read from the settings only when asked: most objects never write.
  mutable std::optional<BYTE> m_outputEndian;
  CAutoResetEvent m_cancelEvent;
};
