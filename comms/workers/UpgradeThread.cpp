// The worker's contract: creation, its thread, the job messages, status
// records, timers, logging and stopping. The jobs are in the files beside.
#include "comms/workers/UpgradeThread.h"
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/WorkerTexts.h"
#include "comms/socket/ScaleCommands.h"

#include "comms/link/DCUBase.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"
#include "core/store/DaoThreadInit.h"
#include "platform/dao/DaoException.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/CopyData.h"
#include "platform/settings/Profile.h"
#include "platform/waits/Waits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The worker's own events: a stop asked by the creator, and the next step
// after a block-link file, run from the queue once the link's handling is over.
const QEvent::Type kStopEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Registered separately from the stop event, so event() can tell the two apart by type alone.
const QEvent::Type kContinueEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class ContinueEvent : public QEvent {
public:
  explicit ContinueEvent(UINT code) : QEvent(kContinueEvent), m_code(code) {}
  UINT Code() const { return m_code; }

private:
  UINT m_code;
};

// This name and the two line numbers only label log entries; they do not follow the lines of this
// source.
constexpr char kSourceName[] = "..\\NETWORK\\upgrade";
constexpr int kFailedLine = 1643;
constexpr int kMessageLine = 1649;

// Cuts text to the field and always terminates it: a 20-byte field takes at most 19 characters.
// The rest of the field is not cleared here, so the caller zeroes the record first.
template <std::size_t N>
void CopyBounded(char (&field)[N], const std::string& text)
{
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string DottedAddress(DWORD networkOrder)
{
  const auto* octets = reinterpret_cast<const BYTE*>(&networkOrder);
  return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' + std::to_string(octets[2]) + '.' +
         std::to_string(octets[3]);
}

// Gives 0 for an empty path, a missing file or a folder, so 0 means there is no image to measure.
DWORD ImageSize(const std::string& path)
{
  if (path.empty())
    return 0;
  const QFileInfo info(QString::fromStdString(path));
  return info.isFile() ? static_cast<DWORD>(info.size()) : 0;
}

} // namespace

CUpgradeThread::CUpgradeThread()
  : m_replyRecord(std::make_unique<THREAD_STATUS_DATA>()), m_statusRecord(std::make_unique<THREAD_STATUS_DATA>()),
    m_thread(std::make_unique<QThread>())
{
  std::memset(m_replyRecord.get(), 0, sizeof(THREAD_STATUS_DATA));
  std::memset(m_statusRecord.get(), 0, sizeof(THREAD_STATUS_DATA));
  m_tftpSpeed = std::max(100, GetProfileInt("Settings", "TFTP Speed", kDefaultTftpSpeed));
  // The setting counts tens of milliseconds per tick: the default 30 gives 300, and anything below
  // 10 is raised to 100. StartTimer multiplies this by the reply ticks, so 300 becomes a 30-second
  // wait at full wait percent.
  m_responsePeriod = static_cast<UINT>(
    std::max(100, GetProfileInt("Settings", "DATA Response Time", kDefaultResponseTime) * 10));
  m_packetRetries = GetProfileInt("Settings", "DATA Retries", kDefaultDataRetries);
  // Our own: shortens the fixed pauses and reply waits (tests, fast networks).
  m_waitPercent = std::clamp(GetProfileInt("Settings", "Worker Wait Percent", 100), 1, 100);
  m_thread->setObjectName(QStringLiteral("CUpgradeThread"));
}

CUpgradeThread::~CUpgradeThread()
{
  if (m_thread->isRunning()) {
    // A creator that did not end the thread: end it, bounded.
    PostThreadMessage(WM_QUIT_THREAD, 0, 0);
    if (!m_thread->wait(kStopBoundMs)) {
      m_thread->terminate();
      m_thread->wait();
    }
  }
}

void CUpgradeThread::SetNotifyWindow(QObject* window)
{
  m_notifyWindow = window;
  m_notifyTarget.Set(window);
}

// Must run before ResumeThread, because InitInstance consumes the socket handle stored here. Null
// data changes nothing.
void CUpgradeThread::SetLocalData(const THREAD_IP_DATA* data)
{
  if (!data)
    return;
  SetNotifyWindow(data->hWnd);
  m_address = DottedAddress(data->dwIPAddress);
  m_appPath = data->strAppPath;
  m_bootPath = data->strBootPath;
  m_backupFolder = data->strBackupFolder;
  m_baseName = data->strBaseName;
  m_versionIndex = data->nVersionIndex;
  m_saveFirst = data->nSaveFirst;
  m_scaleType = data->nScaleType;
  m_cvnSpecifics = data->dwCvnSpecifics;
  m_phase = UPHASE_IDLE;
  const std::string folder = m_backupFolder + '/';
  const std::string base = m_baseName.empty() ? m_address : m_baseName;
  m_bttName = folder + m_address + ".BTT";
  m_appName = folder + m_address + ".APP";
  m_sisName = folder + base + ".SIS";
  m_macName = folder + base + ".MAC";
  m_aodName = folder + base + ".AOD";
  m_bootSize = ImageSize(m_bootPath);
  m_appSize = ImageSize(m_appPath);
  m_hostSocketHandle = data->hSocket;
}

// Works once per object: a thread that runs or has finished is refused.
bool CUpgradeThread::ResumeThread()
{
  if (m_thread->isRunning() || m_thread->isFinished())
    return false;
  moveToThread(m_thread.get());
  // The direct connection runs InitInstance on the new thread before its event loop starts, so
  // sockets and timers exist when the first posted message is handled.
  connect(m_thread.get(), &QThread::started, this, [this] { InitInstance(); }, Qt::DirectConnection);
  m_thread->start();
  return true;
}

// Refused before the thread starts and once a quit has been taken up. True means only that the
// message was queued: Dispatch still drops it if the worker is quitting by then.
bool CUpgradeThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  if (!m_thread->isRunning() || m_threadEnding.load())
    return false;
  return PostAppMessage(this, message, wParam, lParam);
}

// A thread that was never started counts as ended.
bool CUpgradeThread::WaitForThreadEnd(DWORD ms)
{
  if (!m_thread->isRunning())
    return true;
  return m_thread->wait(ms == INFINITE ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms));
}

bool CUpgradeThread::IsRunning() const
{
  return m_thread->isRunning();
}

BOOL CUpgradeThread::InitInstance()
{
  // A host-only worker has no scale sockets, so code that uses them has to allow for null.
  if (!m_hostOnly) {
    m_commandSocket = std::make_unique<CDCUSocket>(static_cast<IDCUSocketReader*>(this));
    m_versionSocket = std::make_unique<CDCUSocket>(static_cast<IDCUSocketReader*>(this));
  }
  if (m_hostSocketHandle != -1) {
    m_hostLink = MakeHostLink(m_hostSocketHandle);
    // MakeHostLink has closed the descriptor by now. Its number may be reused by the process, so
    // it must not be taken a second time.
    m_hostSocketHandle = -1;
  }
  // Made here and not in the constructor, because a QTimer can only be started and stopped on the
  // thread it belongs to.
  m_progressTimer = new QTimer(this);
  m_replyTimer = new QTimer(this);
  for (auto [timer, id] : {std::pair{m_progressTimer, kProgressTimer}, std::pair{m_replyTimer, kReplyTimer}}) {
    timer->setTimerType(Qt::PreciseTimer);
    // The expiry carries the timer's start: one queued before a restart is stale.
    connect(timer, &QTimer::timeout, this, [this, id = id] {
      PostAppMessage(this, WM_WIZARD_TIMER, id, static_cast<LPARAM>(m_timerStarts));
    });
  }
  m_daoInit = std::make_unique<CDaoThreadInit>();
  // A database that does not start is only logged; the worker still enters its loop and takes
  // jobs.
  try {
    m_daoInit->InitInstance();
  } catch (const CDaoException&) {
    LogMsg("The database engine could not start for this thread");
  }
  return TRUE;
}

// Runs on the worker's thread, where the timers, links and sockets were made. Timers go first so
// that no new expiry is queued during the teardown, and their pointers are nulled because
// StartTimer and StopTimer test them.
int CUpgradeThread::ExitInstance()
{
  StopTimer(m_progressTimerId);
  StopTimer(m_replyTimerId);
  delete m_progressTimer;
  delete m_replyTimer;
  m_progressTimer = m_replyTimer = nullptr;
  m_blockLink.reset();
  m_commandSocket.reset();
  m_versionSocket.reset();
  m_hostLink.reset();
  m_currentFacade = nullptr;
  RemoveTempFiles();
  DiscardPartialBackup();
  if (m_daoInit)
    m_daoInit->ExitInstance();
  m_daoInit.reset();
  return 0;
}

// The descriptor only proves that the poster made a socket: it is closed here and the link makes
// its own connection later. Null when the handle is refused.
std::unique_ptr<CHComms> CUpgradeThread::MakeHostLink(qintptr handle)
{
  if (!TakeHostSocketHandle(handle))
    return nullptr;
  auto link = std::make_unique<CHComms>();
  link->SetPacketRetries(m_packetRetries);
  return link;
}

bool CUpgradeThread::event(QEvent* event)
{
  if (auto* message = AsAppMessage(event)) {
    Dispatch(message->Message(), message->WParam(), message->LParam());
    return true;
  }
  if (event->type() == kStopEvent) {
    HandleStop();
    return true;
  }
  if (event->type() == kContinueEvent) {
    ContinueAfterFile(static_cast<ContinueEvent*>(event)->Code());
    return true;
  }
  return QObject::event(event);
}

void CUpgradeThread::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
  // Tested before m_quitting, because HandleStop sets that flag without ending the thread; the
  // quit that follows must still get through.
  if (message == WM_QUIT_THREAD) {
    OnQuitThread();
    return;
  }
  if (m_quitting)
    return;
  // Relies on the host job codes being contiguous: a code inside this range never reaches the
  // switch below.
  if (message >= WM_HOST_PLU_RECEIVE_ALL && message <= WM_HOST_KEYBOARD_RESET) {
    HandleHostMessage(message, wParam, lParam);
    return;
  }
  switch (message) {
  case WM_BACKUP_DATA:
    OnBackupData();
    break;
  case WM_UPDATE_BOOT:
    OnUpdateBoot();
    break;
  case WM_UPDATE_APP:
    OnUpdateApp();
    break;
  case WM_RESTORE_DATA:
    OnRestoreData(static_cast<qintptr>(wParam));
    break;
  case WM_RECONNECT:
    OnReconnect(static_cast<UPHASE>(wParam));
    break;
  case WM_CONNECT_TO_SCALE:
    OnConnectToScale();
    break;
  case WM_WARM_BOOT:
    OnWarmBoot();
    break;
  case WM_HOST_CANCEL_TRANSFER:
    OnHostCancelTransfer();
    break;
  case WM_DCU_MESSAGE:
    OnDCUMessage(static_cast<UINT>(wParam), lParam);
    break;
  case WM_WIZARD_TIMER:
    // An expiry queued at count 7 is dropped once a start or stop has moved the count on. Both
    // timers share the count, so starting one also discards the other's queued expiry; a repeating
    // timer simply ticks again.
    if (static_cast<unsigned>(lParam) == m_timerStarts)
      ThreadTimer(static_cast<UINT>(wParam));
    break;
  default: // WM_HOST_COMMS_UPDATE and anything else: nothing
    break;
  }
}

void CUpgradeThread::OnQuitThread()
{
  m_quitting = true;
  // From here PostThreadMessage and StopDCU refuse, so no creator starts waiting on a loop that is
  // about to end.
  m_threadEnding = true;
  m_thread->setPriority(QThread::HighPriority);
  if (m_jobDepth > 0) {
    // A host job is waiting inside its link: end its waits and quit when it returns.
    m_quitPending = true;
    OnHostCancelTransfer();
    return;
  }
  FinishQuit();
}

// Cleans up before leaving the loop, since ExitInstance needs this thread. The exit code is stored
// so GetExitCode can give it from another thread.
void CUpgradeThread::FinishQuit()
{
  m_quitPending = false;
  ExitInstance();
  m_exitCode = kExitCode;
  m_thread->exit(kExitCode);
}

void CUpgradeThread::BeginBusy()
{
  ++m_jobDepth;
}

// Only the outermost job ends the thread. FinishQuit destroys the links and sockets, so a caller
// must not use them after this returns.
void CUpgradeThread::EndBusy()
{
  if (--m_jobDepth == 0 && m_quitPending)
    FinishQuit();
}

void CUpgradeThread::StopDCU()
{
  if (!m_thread->isRunning() || m_threadEnding.load())
    return;
  // Reset before posting: a stop that finished after an earlier wait ran out would otherwise end
  // this wait at once.
  m_stopHandled.Reset();
  QCoreApplication::postEvent(this, new QEvent(kStopEvent));
  // The wait has to serve events: HandleStop sends a status record and waits for the window's
  // answer, and that window may live on the calling thread.
  WaitOnSingleEventAndYield(&m_stopHandled, kStopBoundMs);
}

// Host jobs are cancelled through their link. Otherwise only a backup or restore over a block link
// is stopped; in the identification and firmware phases nothing is interrupted.
void CUpgradeThread::HandleStop()
{
  if (m_linkKind == kLinkHost || m_currentFacade) {
    OnHostCancelTransfer();
  } else {
    const UPHASE phase = m_phase;
    const bool running = (phase >= UPHASE_BACKUP_STARTED && phase <= UPHASE_BACKUP_WIZARD) ||
                         (phase >= UPHASE_RESTORE_STARTED && phase <= UPHASE_RESTORE_WIZARD);
    if (running && m_blockLink) {
      // The job still ends with its one report: the user stopped it.
      ReportError(TERR_USER_CANCELLED, UPHASE_RESTORE_ENDED);
      m_blockLink->CancelProcess();
      if (m_commandSocket)
        SendMsgToScale(m_commandSocket.get(), scalecmd::kRebootWarm, "", "", 0);
      // Set only after the report and the reboot command, because SendStatusToProcess and
      // SendMsgToScale both do nothing once it is true.
      m_quitting = true;
      DropBlockLinkLater();
    }
  }
  // Signalled on every path, even when nothing was running; otherwise StopDCU would sit out its
  // whole bound.
  m_stopHandled.Set();
}

void CUpgradeThread::DropBlockLinkLater()
{
  // The link may be inside its own handling further up this thread's stack.
  if (m_blockLink)
    m_retiredLinks.push_back(std::move(m_blockLink));
  // ContinueAfterFile empties the retired list when this event arrives. Until then the link object
  // lives on, though m_blockLink is already null.
  QCoreApplication::postEvent(this, new ContinueEvent(kDropRetiredLinks));
}

void CUpgradeThread::RemoveHostFile()
{
  if (!m_hostDataFile.empty())
    QFile::remove(QString::fromStdString(m_hostDataFile));
}

// ---- Status records ---------------------------------------------------------

LRESULT CUpgradeThread::SendStatusToProcess(USTAT status, const char* text)
{
  THREAD_STATUS_DATA& record = *m_statusRecord;
  // The record is reused, so it is cleared whole; otherwise the end of an earlier, longer text
  // would travel behind the new one.
  std::memset(&record, 0, sizeof record);
  record.dwTag = WM_THREAD_STATUS;
  record.dwStatus = status;
  CopyBounded(record.szAddress, m_address);
  record.dwPort = 0;
  record.dwPhase = m_phase;
  CopyBounded(record.szText, text ? std::string(text) : std::string());
  if (m_quitting)
    return 0;
  LRESULT answer = 0;
  // Blocks this thread until the window answers or the bound of 30 seconds passes. A result of 0
  // can be the window's own answer or a record that was not delivered.
  if (!SendCopyData(m_notifyTarget, reinterpret_cast<WPARAM>(this), 0, &record, sizeof record, &answer,
                    kStatusSendBoundMs))
    return 0;
  return answer;
}

// Clears the once-per-job flag, so this must come before anything the new job may report; without
// it the job's final record would be swallowed.
void CUpgradeThread::BeginJob()
{
  m_jobReported = false;
  RemoveTempFiles();
  DiscardPartialBackup();
}

// The reply timer is left running here, unlike in the failure report.
void CUpgradeThread::SendSuccessStatusToApp()
{
  StopTimer(m_progressTimerId);
  if (m_jobReported)
    return;
  m_jobReported = true;
  SendStatusToProcess(USTAT_SUCCESS, "");
}

void CUpgradeThread::SendFailedStatusToApp(const char* text)
{
  StopTimer(m_progressTimerId);
  StopTimer(m_replyTimerId);
  // A job ends with one report; a later failure of the same job is only logged.
  if (m_jobReported) {
    LogStatus(text ? text : "", kSourceName, kFailedLine);
    return;
  }
  SendFailure(text);
  m_jobReported = true;
}

void CUpgradeThread::SendFailure(const char* text)
{
  LogStatus(text ? text : "", kSourceName, kFailedLine);
  SendStatusToProcess(USTAT_FAILED, text);
}

// Does not touch the once-per-job flag, so a job can send several messages and still make its
// final report.
void CUpgradeThread::SendWindowMsgToApp(const char* text)
{
  LogStatus(text ? text : "", kSourceName, kMessageLine);
  SendStatusToProcess(USTAT_MESSAGE, text);
}

// Posted, not sent, so the worker does not wait for the window.
void CUpgradeThread::PostFinalHostStatus(int result)
{
  m_notifyTarget.Post(WM_HOST_FINAL_STATUS, static_cast<WPARAM>(result), 0);
}

void CUpgradeThread::CloseConnectSuccess()
{
  DropBlockLinkLater();
  SendSuccessStatusToApp();
}

void CUpgradeThread::ReportError(THREAD_ERROR error, UPHASE phase)
{
  // Stored before any sending, because the status record takes its phase from m_phase.
  m_phase = phase;
  std::string text = workertext::ThreadErrorText(error);
  // A backup file that did not come whole is named; the user's stop is not its failure.
  if (!m_backupTarget.empty() && error != TERR_USER_CANCELLED && error != TERR_SOCKET)
    text = m_backupTarget + " - " + text;
  DiscardPartialBackup();
  if (error == TERR_SOCKET) {
    ReportSocketFailures();
    return;
  }
  SendFailedStatusToApp(text.c_str());
}

// Calls SendFailure directly, since SendFailedStatusToApp would let only the first record through.
// The flag is set after both: a worker with two sockets sends two failures for one job.
void CUpgradeThread::ReportSocketFailures()
{
  StopTimer(m_progressTimerId);
  StopTimer(m_replyTimerId);
  if (m_jobReported)
    return;
  // One failure per scale socket, as the creator counts them.
  const int error = LastSocketError();
  const std::string reason = GetLangString(4, "noSocket", 6075);
  if (m_commandSocket)
    SendFailure(workertext::SocketFailure("Service Socket %s (%d)", reason, error).c_str());
  if (m_versionSocket)
    SendFailure(workertext::SocketFailure("TZ418 Socket %s (%d)", reason, error).c_str());
  m_jobReported = true;
}

// Returns 0 without sending when the worker is quitting or has no such socket. A period of 0 means
// that no reply is timed.
int CUpgradeThread::SendMsgToScale(CDCUSocket* socket, const char* command, const char* first, const char* second,
                                   UINT period)
{
  if (m_quitting || !socket)
    return 0;
  const int sent = socket->SendCommand(command, first ? first : "", second ? second : "");
  if (std::strcmp(command, scalecmd::kConnect) == 0)
    SleepAndYield(ScaledPause(scalecmd::kConnectPauseMs));
  // Started after the connect pause, so the pause does not use up the scale's time to reply.
  if (period != 0)
    StartTimer(kReplyTimer, period, 1);
  return sent;
}

// ---- Timers -----------------------------------------------------------------

void CUpgradeThread::StartTimer(UINT which, UINT period, UINT periodic)
{
  QTimer* timer = which == kProgressTimer ? m_progressTimer : m_replyTimer;
  UINT& id = which == kProgressTimer ? m_progressTimerId : m_replyTimerId;
  StopTimer(id);
  // StopTimer counts only a timer that was running, so the start is counted too: from 5, a restart
  // gives 7 and a first start gives 6.
  ++m_timerStarts;
  // Before InitInstance or after ExitInstance there is no timer; the id then stays 0, so the timer
  // reads as stopped.
  if (!timer) {
    SendStatusToProcess(USTAT_NO_TIMER, "");
    return;
  }
  // A tick is the whole count of periods: one wake-up where the count would
  // take a hundred, for fifty workers at once.
  const int ticks = which == kProgressTimer ? kProgressTicks : ReplyTicks();
  timer->setSingleShot(periodic == 0 && which != kProgressTimer);
  // A reply period of 300 with 100 ticks gives 30000 ms, and the progress period of 10 gives one
  // "alive" record a second. The product is formed in 64 bits and capped, as QTimer takes an int.
  timer->start(static_cast<int>(std::min<long long>(static_cast<long long>(period) * ticks, INT_MAX)));
  id = which;
}

// Takes the id member by reference and zeroes it, 0 meaning not running. Counting the stop makes
// an expiry already in the queue stale. Returns 1 only when a timer was running.
int CUpgradeThread::StopTimer(UINT& id)
{
  if (id == 0)
    return 0;
  QTimer* timer = id == kProgressTimer ? m_progressTimer : m_replyTimer;
  if (timer)
    timer->stop();
  id = 0;
  ++m_timerStarts;
  return 1;
}

// At 25 percent the 100 ticks become 25; the floor of 1 keeps the timer from firing at once.
int CUpgradeThread::ReplyTicks() const
{
  return std::max(1, kReplyTicks * m_waitPercent / 100);
}

// Widened to 64 bits before multiplying, so long pauses do not overflow: 2000 ms at 25 percent
// gives 500.
DWORD CUpgradeThread::ScaledPause(DWORD ms) const
{
  return static_cast<DWORD>(static_cast<unsigned long long>(ms) * static_cast<unsigned>(m_waitPercent) / 100);
}

void CUpgradeThread::ThreadTimer(UINT id)
{
  if (id == kProgressTimer) {
    if (m_progressTimerId != 0) // else a tick queued before the timer stopped
      SendStatusToProcess(USTAT_ALIVE, "");
    return;
  }
  if (id != kReplyTimer || m_replyTimerId == 0)
    return;
  // The reply timer usually repeats, so it is stopped before acting; one overdue reply is then
  // handled once.
  StopTimer(m_replyTimerId);
  const UPHASE phase = m_phase;
  switch (phase) {
  case UPHASE_MODE_QUERY:
    SendStatusToProcess(USTAT_NO_MODE_REPLY, "");
    break;
  case UPHASE_VERSION_QUERY:
    SendStatusToProcess(USTAT_NO_VERSION_REPLY, "");
    break;
  case UPHASE_BACKUP_MACHINE:
  case UPHASE_BACKUP_SYSTEM:
  case UPHASE_BACKUP_WIZARD:
    // The scale went quiet: the link is given up with the job.
    if (m_blockLink)
      m_blockLink->CancelProcess();
    // Reported before the link is dropped, and after it was cancelled, so the failure goes out
    // once the transfer has been told to end.
    ReportError(TERR_FAILED_TO_BACKUP, UPHASE_BACKUP_ENDED);
    DropBlockLinkLater();
    break;
  case UPHASE_RESTORE_MACHINE:
  case UPHASE_RESTORE_SYSTEM:
  case UPHASE_RESTORE_WIZARD:
    if (m_blockLink)
      m_blockLink->CancelProcess();
    ReportError(TERR_FAILED_TO_RESTORE, UPHASE_RESTORE_ENDED);
    DropBlockLinkLater();
    break;
  case UPHASE_SAVE_BOOT:
  case UPHASE_BOOT_MODE_QUERY:
  case UPHASE_PROGRAM_BOOT:
  case UPHASE_SAVE_APP:
  case UPHASE_APP_MODE_QUERY:
  case UPHASE_PROGRAM_APP:
    // The phase is passed on unchanged, so the record shows which firmware step went quiet.
    ReportError(TERR_FLASH_PROGRAM, phase);
    break;
  case UPHASE_BOOT_RESTART:
  case UPHASE_APP_RESTART:
  case UPHASE_RESTART_AFTER_PROGRAM:
    // Silence is expected while a scale restarts, so running out of time is no failure here: it is
    // the signal to reconnect, with the phase telling OnReconnect which restart it follows.
    PostAppMessage(this, WM_RECONNECT, phase, 0);
    break;
  default:
    break;
  }
}

// ---- Logging ----------------------------------------------------------------

void CUpgradeThread::LogStatus(const std::string& text, const char* file, int line)
{
  char entry[5200];
  // Bounded by the buffer: a longer entry is cut, and File and Line at its end are lost first.
  std::snprintf(entry, sizeof entry, "%s - %s, File = %s, Line = %d", m_address.c_str(), text.c_str(), file, line);
  TzLog(entry);
}

void CUpgradeThread::LogMsg(const char* text)
{
  TzLog("Scale " + m_address + ": " + (text ? text : ""));
}

// ---- The queue's own steps ----------------------------------------------------

void CUpgradeThread::PostContinue(UINT code)
{
  QCoreApplication::postEvent(this, new ContinueEvent(code));
}

void CUpgradeThread::ContinueAfterFile(UINT code)
{
  // Every continuation comes from the queue, so links given up earlier can be destroyed here
  // whatever the code is.
  m_retiredLinks.clear();
  // Handled before the m_quitting test below, because a pending quit has already set that flag.
  // The depth is checked again since a job may still be waiting further up the stack; its EndBusy
  // then finishes the quit.
  if (code == kFinishQuitStep) {
    if (m_quitPending && m_jobDepth == 0)
      FinishQuit();
    return;
  }
  if (code == kDropRetiredLinks || m_quitting)
    return;
  if (code == kIdentifyStep) {
    // Its waits serve the queue: a quit meanwhile ends the thread afterwards.
    BeginBusy();
    Identify();
    EndBusy();
    return;
  }
  RunNextStep(code);
}
