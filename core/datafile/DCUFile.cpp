// The codec's set-up, its overridable steps, cancel and progress. Writing and
// reading live in DCUFileWrite.cpp and DCUFileRead.cpp.
#include "core/datafile/DCUFile.h"

#include "core/app/AppCore.h"
#include "core/datafile/CallPacer.h"
#include "core/datafile/CancelException.h"
#include "core/datafile/DCUHeader.h"
#include "core/widgets/GradProgressCtrl.h"
#include "core/app/RegistryReaders.h"
#include "platform/types/ThreadLocal.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/waits/Waits.h"

#include <QDateTime>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <cstring>

TZ_IMPLEMENT_DYNAMIC(CDCUFile, CObject)

CDCUFile::DCUSTATUS CDCUFile::status = {0, 0};
BYTE CDCUFile::Bcc = 0;

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(500);
constexpr int kDcuErrorCategory = 3;
constexpr UINT kDcuErrorTextId = 5521;

// Loops call QueryUserQuit and ProcessMessage once per node or record; the
// events they run are the thread's, so their pace is kept per thread.
TZ_THREAD_LOCAL CCallPacer t_quitPacer;
TZ_THREAD_LOCAL CCallPacer t_messagePacer;

// A fixed text field: the name cut to size - 1 characters, NUL-terminated.
template <std::size_t N>
void SetField(char (&field)[N], const char* name)
{
  // strnlen stops at N - 1, so a long name needs no NUL within that range. A null name gives an
  // empty field, and the "" below keeps memcpy from getting a null pointer.
  const std::size_t length = name ? strnlen(name, N - 1) : 0;
  std::memcpy(field, name ? name : "", length);
  field[length] = '\0';
}

template <std::size_t N>
void SetBlanks(char (&field)[N])
{
  std::memset(field, ' ', N - 1);
  field[N - 1] = '\0';
}

} // namespace

// Both names start as blanks, not empty, until a setter replaces them. The progress time starts at
// construction, so the bar first moves 500 ms later at the earliest.
CDCUFile::CDCUFile()
  : m_lastProgressUpdate(std::chrono::steady_clock::now())
{
  SetBlanks(m_verName);
  SetBlanks(m_prodName);
}

CDCUFile::~CDCUFile() = default;

// The setting is read at most once per object; a value given through SetOutputEndian beforehand
// avoids the read altogether.
BYTE CDCUFile::GetOutputEndian() const
{
  if (!m_outputEndian)
    m_outputEndian = static_cast<BYTE>(RegGetFileOutputEndian());
  return *m_outputEndian;
}

// LoadBlock clears only the bytes the last read stored, so it relies on the buffer being all zeros
// when it is made.
char8_t* CDCUFile::BlockBuffer()
{
  if (m_buffer.empty())
    m_buffer.assign(kBlockBufferSize, 0);
  return m_buffer.data();
}

void CDCUFile::SetHeaderParams(BYTE fileType, int scaleType, int versionIndex)
{
  m_fileType = fileType;
  m_scaleType = scaleType;
  SetProdName(GetDCUProductName(versionIndex, scaleType).c_str());
}

// Works only after the first read, when the buffer holds the header with the first block right
// behind it. Later blocks start at the buffer's beginning and go straight to UploadFiles.
int CDCUFile::CheckHeader()
{
  const BYTE* header = GetBlockBuffer();
  const char* name = reinterpret_cast<const char*>(header + dcu::kHeaderProductOffset);
  // A name that fills its field without a NUL matches no product name.
  const std::size_t length = strnlen(name, dcu::kHeaderProductSize);
  // The lengths are compared first, so a name that merely begins with the expected one is refused.
  // Only the low byte of the file type counts.
  if (length != std::strlen(m_prodName) || std::memcmp(name, m_prodName, length) != 0 ||
      header[dcu::kHeaderFileTypeOffset] != static_cast<BYTE>(m_fileType))
    return kHeaderMismatch;
  return UploadFiles(GetBlockBuffer() + dcu::kHeaderSize);
}

int CDCUFile::UploadFiles(BYTE* block)
{
  const BYTE type = block[0];
  const BYTE digit = block[1];
  if (type < 0x20 || type > 0x7F || digit < '0' || digit > '9')
    return kRejected;
  // Set before LoadDataBlock, so an override can ask GetCurrentBlockVersion which layout it is
  // getting. A block starting "A3" gives version 3, type 'A' and the data from its third byte on.
  m_currentBlockVersion = static_cast<UINT>(digit - '0');
  LoadDataBlock(block + 2, type);
  return 0;
}

// With this answer LoadDCUFileFromDisk reports kReadFailed for a file that ends inside its header;
// a family that allows empty files overrides it to return 0.
int CDCUFile::CheckHeaderWithoutBlock()
{
  return kRejected;
}

void CDCUFile::SendDataBlock() {}

void CDCUFile::PostInitialise(int versionIndex, DWORD cvnSpecifics, int action)
{
  m_versionIndex = versionIndex;
  m_cvnSpecifics = cvnSpecifics;
  m_action = action;
}

void CDCUFile::LoadDataBlock(BYTE*, BYTE) {}

std::size_t CDCUFile::GetReceivedLengthFrom(const BYTE* data) const
{
  // Compared as integers, since ordering pointers into different arrays has no defined result.
  // After a read of 120 bytes, block + 2 gives 118; a pointer just past the last byte gives 0.
  const auto start = reinterpret_cast<std::uintptr_t>(m_buffer.data());
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  if (data == nullptr || at < start || at - start > m_received)
    return 0;
  return m_received - (at - start);
}

// The file serves loading as well as saving: LoadBlock reads from the same pointer. Only its
// address is kept, so it must outlive the transfer.
void CDCUFile::SetOutputFile(CFile& file, CGradProgressCtrl* progress, int downgrade)
{
  m_file = &file;
  SetProgress(progress);
  m_downgrade = downgrade;
}

void CDCUFile::SetProgress(CGradProgressCtrl* progress)
{
  m_progress = progress;
}

CGradProgressCtrl* CDCUFile::GetProgress() const
{
  // Null once the bar has been destroyed, because QPointer follows the widget's lifetime.
  return m_progress.data();
}

void CDCUFile::SetHostParams(QObject* hostWindow, int overwriteOption)
{
  m_hostWindow.Set(hostWindow);
  m_overwriteOption = overwriteOption;
}

void CDCUFile::SetProdName(const char* name)
{
  SetField(m_prodName, name);
}

std::string CDCUFile::GetProdName() const
{
  return m_prodName;
}

void CDCUFile::SetVerName(const char* name)
{
  SetField(m_verName, name);
}

std::string CDCUFile::GetVerName() const
{
  return m_verName;
}

std::string CDCUFile::GetDCUProductName(int versionIndex, int scaleType)
{
  const char* product = GetAProduct(versionIndex, scaleType);
  return product ? product : std::string();
}

namespace {
// Atomic, since one thread may set the clock while another takes a header time; HeaderClockTime
// loads it once, so the pointer it tests is the one it calls.
std::atomic<CDCUFile::HeaderClock> g_headerClock{nullptr};
}

void CDCUFile::SetHeaderClock(HeaderClock clock)
{
  g_headerClock = clock;
}

std::tm CDCUFile::GetHeaderTime() const
{
  return HeaderClockTime();
}

std::tm CDCUFile::HeaderClockTime()
{
  if (const HeaderClock clock = g_headerClock)
    return clock();
  // The local time of a second is worked out once: a conversion writes a
  // header at every pass, and each local time reads the time zone again.
  thread_local qint64 keptSecond = -1;
  thread_local std::tm kept{};
  const qint64 second = QDateTime::currentSecsSinceEpoch();
  // Not equal rather than greater, so a system clock set back is followed too. The start value -1
  // makes each thread's first call fill kept.
  if (second != keptSecond) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
    // Weekday, day of year and the daylight saving flag stay 0; only the six fields below are
    // filled. Months count from 0 and years from 1900, so March is 2 and the year 2000 is 100.
    kept = std::tm{};
    kept.tm_mday = now.date().day();
    kept.tm_mon = now.date().month() - 1;
    kept.tm_year = now.date().year() - 1900;
    kept.tm_hour = now.time().hour();
    kept.tm_min = now.time().minute();
    kept.tm_sec = now.time().second();
    keptSecond = second;
  }
  return kept;
}

void CDCUFile::QueryUserQuit()
{
  // Checked on every call, ahead of the pacer, so a cancel never waits for the yield interval. The
  // check consumes the event; a cancel that arrives during the yield below is seen by the next
  // call.
  if (CancelRequested())
    throw CCancelException(CCancelException::userCancelled);
  if (t_quitPacer.Due())
    YieldToWindows(50);
}

// Does not look at the cancel event, so it never throws; LoadBlock can call it after storing its
// framing state.
void CDCUFile::ProcessMessage()
{
  if (t_messagePacer.Due())
    YieldToWindows(10);
}

void CDCUFile::UpdateProgressBar()
{
  CGradProgressCtrl* bar = m_progress.data();
  if (!bar || !m_progressPacer.Due())
    return;
  // Takes the time the pacer has just read instead of asking the clock again.
  const auto now = m_progressPacer.LastLook();
  if (now - m_lastProgressUpdate < kProgressInterval)
    return;
  m_lastProgressUpdate = now;
  // Copied so that advance does not need this object, which may be gone by the time a queued call
  // runs.
  const int step = m_progressStep;
  const auto advance = [bar, step] {
    int lower = 0;
    int upper = 0;
    bar->GetRange(lower, upper);
    if (bar->OffsetPos(step) == upper)
      bar->SetPos(step);
  };
  // A widget is only touched on its own thread.
  if (bar->thread() == QThread::currentThread())
    advance();
  else
    QMetaObject::invokeMethod(bar, advance, Qt::QueuedConnection);
}

// LoadBlock passes the framing's failure code, and only when the state has just turned to failed,
// so one failure is logged once.
void CDCUFile::LogDCUFailure(int code)
{
  TzLog(GetLangString(kDcuErrorCategory, "dcuError", kDcuErrorTextId) + ' ' + std::to_string(code), "", 0);
}
