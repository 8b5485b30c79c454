// The link engine's life cycle, working file, owner notifications, settings
// and error texts.
#include "comms/link/DCUBase.h"

#include "comms/link/FileModeSetting.h"
#include "core/app/AppCore.h"
#include "platform/file/File.h"
#include "platform/file/FileException.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <algorithm>
#include <ctime>

using namespace dculink;

namespace {

constexpr const char* kSettingsSection = "DCU Settings";

// The links read the time per chunk and per block: the coarse monotonic clock
// costs a fraction of the precise one and shares its origin.
CDCUBase::Clock::time_point SystemNow()
{
#if defined(__linux__)
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return CDCUBase::Clock::time_point(std::chrono::duration_cast<CDCUBase::Clock::duration>(
    std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
#else
  return CDCUBase::Clock::now();
#endif
}
constexpr int kErrorTextCategory = 3;

struct ErrorText {
  UINT code;
  const char* key;
  UINT defaultId;
};

// GetErrorText scans these rows from the top, and a code with no row gets the "unexpectedError"
// text. Rows may share a text: kErrNoDC3 and kErrNoDC3InTime both lead to "noDc3", 5576.
constexpr ErrorText kErrorTexts[] = {
  {kErrNoDC3, "noDc3", 5576},
  {kErrBadRequest, "badDcuRequest", 5571},
  {kErrCharRefused, "ctsNotChanged", 5585},
  {kErrNoDC4, "noDc4", 5575},
  {kErrHeaderTooLong, "tooManyCharsInHeader", 5579},
  {kErrBadStart, "badCharAtStart", 5577},
  {kErrBadCharInHeader, "badCharInHeader", 5580},
  {kErrBadCharInBlock, "badCharInBlock", 5582},
  {kErrBadStartOfNext, "badCharAtStartOfNext", 5584},
  {kErrCheckByte, "bccError", 5583},
  {kErrTimedOut, "timedOutBeforeNextChar", 5586},
  {kErrBlockTooLong, "tooManyCharsInBlock", 5581},
  {kErrNoDC3InTime, "noDc3", 5576},
  // Our own code for a working file that fails: the file error text.
  {kErrWorkingFile, "generic", 5589},
  {kErrCancelled, "userCancelledTransfer", 5587},
};

} // namespace

IDCUOwnerThread::~IDCUOwnerThread() = default;

CDCUBase::CDCUBase()
{
  Construct();
}

CDCUBase::CDCUBase(QObject* ownerWindow)
{
  Construct();
  m_ownerWindow.Set(ownerWindow);
}

CDCUBase::CDCUBase(IDCUOwnerThread* ownerThread)
{
  Construct();
  m_ownerThread = ownerThread;
}

void CDCUBase::Construct()
{
  // The clock goes in before the first reading, and both stamps take that one reading, so neither
  // interval starts ahead of the other.
  m_clock = SystemNow;
  m_lastNotification = Now();
  m_lastActivity = m_lastNotification;
}

CDCUBase::~CDCUBase()
{
  m_life.reset();
  if (m_file)
    m_file->Abort();
  // The file is let go before the removal below, since some platforms refuse to delete a file that
  // is still open. A failed removal is caught and logged because an exception leaving a destructor
  // would end the program.
  m_file.reset();
  if (m_deleteOnDestroy && !m_workingFileName.empty()) {
    try {
      CFile::Remove(m_workingFileName);
    } catch (const CFileException& error) {
      TzLog(std::string("Could not delete the sent file ") + m_workingFileName + ": " + error.what());
    }
  }
}

int CDCUBase::SendRemoteDCUMessage(long /*code*/, WORD /*arg*/) { return 0; }
void CDCUBase::CancelProcess() {}
int CDCUBase::SetupPort() { return 0; }
int CDCUBase::SendAChar(BYTE /*c*/) { return 1; }
void CDCUBase::LowerRTS() {}
int CDCUBase::WaitForNextBlock() { return 1; }
// A link that does not override this reports every file send as failed, so a send can't pass for
// complete when nothing was written.
BYTE CDCUBase::WriteDiskData() { return kSendFailed; }

int CDCUBase::OpenDCUFileRead(const std::string& name, int deleteAfter)
{
  m_mode = DC1;
  // Drops what the read-ahead still holds of an earlier file, so the first read comes from the new
  // one.
  m_readPos = m_readEnd = 0;
  m_bytesProcessed = 0;
  m_workingFileName = name;
  // The name has already changed, so a flag left over from an earlier file would make the
  // destructor remove this one even if the open below fails.
  m_deleteOnDestroy = false;
  auto file = std::make_unique<CFile>();
  if (!file->Open(name, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
    m_file.reset();
    return 0;
  }
  m_file = std::move(file);
  GetFileMode(); // the setting as it is now, before the send machine runs
  // Only a file we could open is ours to delete.
  m_deleteOnDestroy = deleteAfter != 0;
  return 1;
}

int CDCUBase::OpenDCUFileWrite(const std::string& name)
{
  m_mode = DC2;
  m_readPos = m_readEnd = 0;
  m_bytesProcessed = 0;
  m_workingFileName = name;
  // A received file stays on disk: without this, a delete request from an earlier send would carry
  // over to it.
  m_deleteOnDestroy = false;
  auto file = std::make_unique<CFile>();
  if (!file->Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) {
    m_file.reset();
    return 0;
  }
  m_file = std::move(file);
  return 1;
}

DWORD CDCUBase::GetFileSize() const
{
  return m_file ? static_cast<DWORD>(m_file->GetLength()) : 0;
}

// Empties the receive buffer into the working file. The index is reset before the write, so the
// buffer can be reused whatever happens, but bytes from a failed write are gone and a second call
// finds nothing to write and returns true.
bool CDCUBase::WriteReceiveBuffer()
{
  const std::size_t count = m_receiveIndex;
  m_receiveIndex = 0;
  if (count == 0)
    return true;
  if (!m_file)
    return false;
  try {
    m_file->Write(m_receiveBuffer.data(), static_cast<UINT>(count));
    return true;
  } catch (const CFileException& error) {
    TzLog(std::string("Block link: ") + error.what());
    return false;
  }
}

// Takes all the bytes or none, and counts them as processed only once they are in the buffer.
bool CDCUBase::StoreReceivedBytes(const BYTE* data, std::size_t count)
{
  if (!KeepReceivedBytes(data, count))
    return false;
  CountProcessedBytes(count);
  return true;
}

bool CDCUBase::KeepReceivedBytes(const BYTE* data, std::size_t count)
{
  // Compares with the room left rather than adding to the index, so a huge count cannot wrap
  // round. With 10 bytes free, a run of 11 is refused whole and the index stays put.
  if (count > m_receiveBuffer.size() - m_receiveIndex)
    return false;
  std::copy(data, data + count, m_receiveBuffer.begin() + static_cast<std::ptrdiff_t>(m_receiveIndex));
  m_receiveIndex += count;
  return true;
}

bool CDCUBase::FillReadAhead()
{
  // Reset before anything can fail: if Read throws, m_readEnd is still 0, so the result is false
  // and old bytes are not served again.
  m_readPos = m_readEnd = 0;
  if (!m_file)
    return false;
  // Not cleared first: a small file would pay for all of it.
  if (!m_readAhead)
    m_readAhead = std::make_unique_for_overwrite<BYTE[]>(kReadAheadSize);
  try {
    m_readEnd = m_file->Read(m_readAhead.get(), static_cast<UINT>(kReadAheadSize));
  } catch (const CFileException& error) {
    TzLog(std::string("Block link: ") + error.what());
  }
  return m_readEnd > 0;
}

bool CDCUBase::FlushWorkingFile()
{
  if (!m_file)
    return false;
  try {
    m_file->Flush();
    return true;
  } catch (const CFileException& error) {
    TzLog(std::string("Block link: ") + error.what());
    return false;
  }
}

bool CDCUBase::WriteWorkingFile(const BYTE* data, std::size_t count)
{
  // Nothing to write counts as success even with no file open, and data is not touched, so it may
  // be null here. A caller that needs the file to exist learns that from FlushWorkingFile.
  if (count == 0)
    return true;
  if (!m_file)
    return false;
  try {
    m_file->Write(data, static_cast<UINT>(count));
    return true;
  } catch (const CFileException& error) {
    TzLog(std::string("Block link: ") + error.what());
    return false;
  }
}

// The file name and the delete flag are kept, so a sent file closed here is still removed by the
// destructor.
void CDCUBase::CloseWorkingFile()
{
  if (m_file)
    m_file->Abort();
  m_file.reset();
}

BYTE CDCUBase::GetFileMode() const
{
  // Zero means not chosen yet. The first call caches the configured letter, and later calls return
  // it even if the setting changes meanwhile.
  if (m_fileMode == 0)
    m_fileMode = FileModeLetter();
  return m_fileMode;
}

void CDCUBase::SetFileMode(BYTE letter)
{
  // Other letters are ignored and the earlier choice stays. A letter set here before the first
  // GetFileMode call takes the place of the configured one.
  if (letter == 'U' || letter == 'W')
    m_fileMode = letter;
}

BOOL CDCUBase::PostMessageToMain(UINT code, LPARAM value)
{
  return m_ownerWindow.Post(WM_DCU_MESSAGE, code, value) ? TRUE : FALSE;
}

void CDCUBase::SetClock(std::function<Clock::time_point()> clock)
{
  m_clock = clock ? std::move(clock) : std::function<Clock::time_point()>(SystemNow);
  // Readings of two clocks can't be compared, so both stamps are taken again from the new one.
  m_lastNotification = Now();
  m_lastActivity = m_lastNotification;
}

void CDCUBase::SetCancelFlag()
{
  // Set before the signal, so a thread woken by it already finds the cancel.
  m_cancel = true;
  m_charArrived.Set();
}

void CDCUBase::SetLinkEnded()
{
  {
    // The flag changes under the lock so that a waiter can't test it, miss the notification and
    // then sleep on.
    std::lock_guard lock(m_endedLock);
    m_linkEnded = true;
  }
  m_endedSignal.notify_all();
}

bool CDCUBase::IsLinkEnded() const
{
  std::lock_guard lock(m_endedLock);
  return m_linkEnded;
}

bool CDCUBase::WaitLinkEnded(DWORD ms) const
{
  std::unique_lock lock(m_endedLock);
  // All bits set means wait without limit. Otherwise the result is the flag when the wait ends, so
  // 0 just polls, and a link that has already ended returns true at once.
  if (ms == 0xFFFFFFFF) {
    m_endedSignal.wait(lock, [this] { return m_linkEnded; });
    return true;
  }
  return m_endedSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_linkEnded; });
}

// Values are taken as stored, without a range check; CDCUSerial checks the port and baud indexes
// before it opens the port.
void CDCUBase::GetDCUSettings()
{
  m_serialPort = GetProfileInt(kSettingsSection, "Serial Port", 0);
  m_baudRate = GetProfileInt(kSettingsSection, "BaudRate", 3);
  m_weightIn = GetProfileInt(kSettingsSection, "Weight In", 1);
  m_weightOut = GetProfileInt(kSettingsSection, "Weight Out", 1);
  m_versionIn = GetProfileInt(kSettingsSection, "Version In", 1);
  m_versionOut = GetProfileInt(kSettingsSection, "Version Out", 0);
}

// The key names must match those read in GetDCUSettings, or a saved value would come back as its
// default.
void CDCUBase::SaveDCUSettings() const
{
  WriteProfileInt(kSettingsSection, "Serial Port", m_serialPort);
  WriteProfileInt(kSettingsSection, "BaudRate", m_baudRate);
  WriteProfileInt(kSettingsSection, "Weight In", m_weightIn);
  WriteProfileInt(kSettingsSection, "Weight Out", m_weightOut);
  WriteProfileInt(kSettingsSection, "Version In", m_versionIn);
  WriteProfileInt(kSettingsSection, "Version Out", m_versionOut);
}

std::string CDCUBase::GetErrorText(UINT code)
{
  for (const ErrorText& row : kErrorTexts)
    if (row.code == code)
      return GetLangString(kErrorTextCategory, row.key, row.defaultId);
  return GetLangString(kErrorTextCategory, "unexpectedError", 5578);
}

void CDCUBase::ErrorMessageBox(UINT code)
{
  TzMessageBox(GetErrorText(code), TZ_MB_OK | TZ_MB_ICONSTOP);
}
