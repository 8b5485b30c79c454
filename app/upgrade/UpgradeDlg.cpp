/*
 * Drives the upgrade of many scales through one worker thread per address. Start rebuilds the grid
 * and the workers from the scale tree and posts a connection check to each; the workers answer
 * with status records that OnCopyData() receives. When all checks are in, the run goes from
 * kChecking to kUpgrading, and each successful record starts the scale's next job: backup, boot,
 * application, restore, shown in grid columns 1 to 4. A gang run works on the scales together,
 * otherwise they follow one another, but with backup and restore chosen every backup comes first.
 * Grid rows and m_statusMap entries find each other by address, and m_stopping, m_closing and
 * m_ended keep late records from starting new jobs.
 */
#include "app/upgrade/UpgradeDlg.h"

#include "app/network/NetTreeCtrl.h"
#include "app/network/NetworkLookups.h"
#include "app/transfer/WorkerRetirement.h"
#include "app/upgrade/FirmwareNumbers.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "app/upgrade/UpgradeGrid.h"
#include "app/upgrade/UpgradeScaleList.h"
#include "comms/discovery/ScaleIPID.h"
#include "comms/link/DCUSerial.h"
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"
#include "comms/workers/WorkerMessages.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/CopyData.h"
#include "platform/prompt/UserPrompt.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Gives the key of m_statusMap in network byte order. Insertion and lookup both go through here,
// so they must keep using the same conversion.
DWORD InetAddr(const std::string& ip)
{
  return htonl(upgrade::IPv4Value(ip));
}

QString Lang(int category, const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

int Ask(const std::string& text, unsigned flags)
{
  return TzMessageBox(text, flags);
}

// Statuses of a connection check that mean the scale cannot be reached.
bool IsNoConnection(int status)
{
  return status == 1 || status == 2 || status == USTAT_NO_MODE_REPLY || status == USTAT_UNREACHABLE ||
         status == USTAT_NO_VERSION_REPLY;
}

// Processes events until done() or the time is up.
void WaitWithEvents(const std::function<bool()>& done, DWORD ms)
{
  // Events have to run during the wait, because the record that makes done() true is delivered as
  // an event to this dialog. Buttons work meanwhile too, so callers need a guard such as
  // m_stopping.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < static_cast<qint64>(ms)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
}

// Phases during which the scale programs its flash memory.
bool IsFlashing(int phase)
{
  return phase == UPHASE_PROGRAM_BOOT || phase == UPHASE_PROGRAM_APP;
}

} // namespace

CUpgradeDlg::CUpgradeDlg(CUpdateWizSheet* sheet)
  : QDialog(sheet), m_pSheet(sheet), m_pScaleTree(sheet ? sheet->m_pScaleTree : nullptr),
    m_pStatus(std::make_unique<THREAD_STATUS_DATA>())
{
  std::memset(m_pStatus.get(), 0, sizeof(THREAD_STATUS_DATA));
  setObjectName(QStringLiteral("IDD_1043"));
  m_grid = new CUpgradeGrid(this);
  m_log = new QPlainTextEdit(this);
  m_log->setObjectName(DialogControlName(1350));
  m_log->setReadOnly(true);
  m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_clear = new QPushButton(this);
  m_clear->setObjectName(DialogControlName(1351));
  m_start = new QPushButton(this);
  m_start->setObjectName(DialogControlName(1));
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName(DialogControlName(2));
  // With auto-default on, Enter could press whichever of these buttons has the focus.
  m_start->setAutoDefault(false);
  m_cancel->setAutoDefault(false);
  m_clear->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_clear);
  buttons->addStretch(1);
  buttons->addWidget(m_start);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_grid, 3);
  layout->addWidget(m_log, 2);
  layout->addLayout(buttons);

  connect(m_start, &QPushButton::clicked, this, [this] { OnStartUpgrade(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_clear, &QPushButton::clicked, this, [this] { OnClearWindow(); });
}

// The workers were given this dialog as their target window, so they are stopped before it goes
// away.
CUpgradeDlg::~CUpgradeDlg()
{
  StopWorkers();
}

std::size_t CUpgradeDlg::AbandonedWorkerCount()
{
  return static_cast<std::size_t>(PendingRetiredWorkers());
}

int CUpgradeDlg::DoModal()
{
  // A caller may have run OnInitDialog() already; the flag keeps it from running twice.
  if (!m_initialised)
    OnInitDialog();
  return exec();
}

void CUpgradeDlg::SetTitle(const char* key, UINT id)
{
  setWindowTitle(Lang(17, key, id));
}

BOOL CUpgradeDlg::OnInitDialog()
{
  m_initialised = true;
  SetTitle("readyToStart", 7650);
  m_clear->setText(Lang(17, "clearWindow", 7651));
  m_start->setText(Lang(17, "startUpgrade", 7652));
  m_cancel->setText(Lang(17, "cancel", 7653));
  InitGrid();
  // In the wizard's place.
  if (m_pSheet && m_pSheet->isVisible()) {
    // The place is read before the wizard is hidden, and InitGrid() has run by now, so
    // NeededWidth() fits the rows. A wizard 500 wide with a grid needing 600 gives a dialog 624
    // wide. CloseAsCancel() shows the wizard again.
    const QRect place = m_pSheet->geometry();
    m_pSheet->hide();
    hide();
    setGeometry(place.x(), place.y(), std::max(place.width(), m_grid->NeededWidth() + 24),
                std::max(place.height(), 360));
  } else {
    resize(m_grid->NeededWidth() + 24, 420);
  }
  return TRUE;
}

void CUpgradeDlg::InitGrid()
{
  const std::vector<upgrade::UpgradeScale> scales = upgrade::CollectScalesByAddress(m_pScaleTree);
  std::vector<std::string> addresses;
  addresses.reserve(scales.size());
  for (const upgrade::UpgradeScale& scale : scales)
    addresses.push_back(scale.ip);
  // The flag is only raised here; EvaluateConnections() clears it when the last scale is removed.
  if (upgrade::HasPortItem(m_pScaleTree))
    m_nScalesPresent = 1;
  m_grid->Fill(addresses);
  m_grid->setMinimumWidth(m_grid->NeededWidth());
}

int CUpgradeDlg::ScaleCount() const
{
  return m_grid->ScaleCount();
}

int CUpgradeDlg::FindRow(const std::string& address) const
{
  return m_grid->FindRow(address);
}

// Maps a phase to the grid column of its job: 1 backup, 2 boot, 3 application, 4 restore. Phase 12
// gives 2, while 15 lies between two ranges and gives 0, which callers take as no cell to change.
// OnJobStatus() adds the backup and restore phases that lie outside these ranges.
int CUpgradeDlg::PhaseColumn(int phase)
{
  if (phase >= 5 && phase <= 7)
    return 1;
  if (phase >= 11 && phase <= 14)
    return 2;
  if (phase >= 16 && phase <= 20)
    return 3;
  if (phase >= 21 && phase <= 23)
    return 4;
  return 0;
}

CUpgradeThread* CUpgradeDlg::WorkerOf(const std::string& address) const
{
  const auto found = m_statusMap.find(InetAddr(address));
  return found == m_statusMap.end() ? nullptr : found->second->pThread;
}

// The address text in column 0 is the link from a row to its worker. The result is null when no
// worker has that address.
THREAD_STATUS* CUpgradeDlg::EntryOfRow(int row)
{
  const auto found = m_statusMap.find(InetAddr(m_grid->CellText(row, 0).toStdString()));
  return found == m_statusMap.end() ? nullptr : found->second.get();
}

void CUpgradeDlg::AppendLog(const QString& text)
{
  QTextCursor cursor = m_log->textCursor();
  cursor.insertText(text);
  m_log->setTextCursor(cursor);
}

void CUpgradeDlg::OnClearWindow()
{
  m_log->clear();
}

// ---- Start -------------------------------------------------------------------------

void CUpgradeDlg::OnStartUpgrade()
{
  // StopWorkers() processes events while it waits, so a click can arrive here in the middle of it;
  // a second run must not begin then, nor while a cancelled flash is being finished.
  if (m_stopping || m_closing)
    return;
  m_nMode = kIdle;
  m_nCurrentRow = 0;
  m_nPending = 0;
  m_nReplies = 0;
  m_ended = false;
  // A new run: a Cancel during it asks again.
  m_bFinished = 0;
  m_byCancelled = 0;
  m_cancel->setText(Lang(17, "cancel", 7653));
  // The old workers go first: an entry left in the map would make CreateWorkers() take the new
  // worker for a duplicate and drop it.
  StopWorkers();
  InitGrid();
  // A failure can come after some workers have already started, so those are stopped again before
  // the message.
  if (!CreateWorkers()) {
    StopWorkers();
    Ask(GetLangString(3, "threadFailure", 5611), TZ_MB_OK);
    return;
  }
  if (!upgrade::CollectScales(m_pScaleTree).empty()) {
    ConnectAll();
    m_start->setEnabled(false);
    if (m_pSheet)
      m_pSheet->m_nRescan = 1;
  } else {
    Ask(GetLangString(3, "noScalesToUpgrade", 5554), TZ_MB_OK);
  }
}

// Creates and starts a worker for each scale in the tree and gives up at the first one that cannot
// be served. An empty tree succeeds with no workers, which OnStartUpgrade() reports separately.
bool CUpgradeDlg::CreateWorkers()
{
  for (const upgrade::UpgradeScale& scale : upgrade::CollectScales(m_pScaleTree)) {
    std::string boot;
    std::string app;
    // The two strings first hold firmware numbers; LoadFirmwarePaths() then works on the same
    // variables, which are handed on as the file paths.
    upgrade::GetBootAndAppNumbers(scale.firmware, boot, app);
    upgrade::LoadFirmwarePaths(boot, app);
    int unsupported = 0;
    THREAD_IP_DATA data;
    data.hWnd = this;
    data.dwIPAddress = InetAddr(scale.ip);
    data.strAppPath = app;
    data.strBootPath = boot;
    data.strBackupFolder = m_pSheet ? m_pSheet->m_strBackupFolder : std::string();
    data.strBaseName = m_pSheet ? m_pSheet->m_strDataSource : std::string();
    data.nVersionIndex = GetFirmwareProtocolIndex(app, unsupported);
    data.nSaveFirst = m_pSheet ? m_pSheet->m_bBackupProgram : 0;
    data.nScaleType = scale.record ? scale.record->m_nScaleFamily : 0;
    data.dwCvnSpecifics = m_pSheet ? m_pSheet->m_dwWeightConversion : 0;
    // Tested before the socket is created, so this return has nothing to release.
    if (data.nVersionIndex < 0 || scale.ip.empty())
      return false;
    data.hSocket = CreateHostSocketHandle();
    if (data.hSocket == -1)
      return false;
    auto entry = std::make_unique<THREAD_STATUS>();
    entry->pThread = new CUpgradeThread;
    entry->strIP = scale.ip;
    entry->pThread->SetLocalData(&data);
    CUpgradeThread* worker = entry->pThread;
    const DWORD key = data.dwIPAddress;
    const auto existing = m_statusMap.find(key);
    if (existing != m_statusMap.end()) {
      // The same address twice in the tree: one worker serves it.
      CloseHostSocketHandle(data.hSocket);
      delete worker;
      continue;
    }
    // The entry goes into the map before the thread runs, because OnCopyData() drops records from
    // addresses it does not find there. The raw pointer is still needed, since the entry has been
    // moved away.
    m_statusMap.emplace(key, std::move(entry));
    worker->ResumeThread();
  }
  return true;
}

// Ends every worker and empties the map. Each worker is told to stop its communication, then to
// quit, and gets a limited time to end. While m_stopping is set, nested calls return at once and
// records only update the job flags.
void CUpgradeDlg::StopWorkers()
{
  if (m_statusMap.empty() || m_stopping)
    return;
  m_stopping = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (auto& [key, entry] : m_statusMap) {
    CUpgradeThread* worker = entry->pThread;
    if (!worker)
      continue;
    worker->StopDCU();
    // A connection check runs waits of its own that a quit must not cut
    // short: it is let report first (it ends within its own reply bounds).
    if (entry->bChecking && worker->IsRunning()) {
      const THREAD_STATUS* checking = entry.get();
      // OnCopyData() clears bChecking while events run here. The pointer stays good because the
      // map owns the entry by pointer and is not cleared until the loop is over.
      WaitWithEvents([checking] { return !checking->bChecking; }, kStopWaitMs);
    }
    // The post fails only when the thread is ending or has ended; the wait
    // below covers both.
    worker->PostThreadMessage(WM_QUIT_THREAD, m_byCancelled, 0);
    // A worker may be deleted only after its thread has ended; one that overruns the limit is
    // handed over instead, so the dialog need not wait for it.
    if (worker->WaitForThreadEnd(kStopWaitMs)) {
      delete worker;
    } else {
      TzLog(entry->strIP + " worker did not end; it is kept until it does");
      KeepUntilThreadEnds(std::unique_ptr<CUpgradeThread>(worker));
    }
    entry->pThread = nullptr;
  }
  m_statusMap.clear();
  QApplication::restoreOverrideCursor();
  m_stopping = false;
}

// Gives a worker its next job and notes whether one is running. For a restore, wParam carries a
// socket: when the post fails nobody else will take it, so it is closed here.
void CUpgradeDlg::Post(THREAD_STATUS& entry, UINT job, WPARAM wParam)
{
  if (!entry.pThread || !entry.pThread->PostThreadMessage(job, wParam, 0)) {
    if (job == WM_RESTORE_DATA)
      CloseHostSocketHandle(static_cast<qintptr>(wParam));
    entry.bJobRunning = false;
    return;
  }
  entry.bJobRunning = true;
}

void CUpgradeDlg::ConnectAll()
{
  // Set before the posts, so that the replies are counted as connection checks.
  m_nMode = kChecking;
  for (auto& [key, entry] : m_statusMap) {
    ++m_nPending;
    Post(*entry, WM_CONNECT_TO_SCALE);
    // Follows the result of the post, so StopWorkers() does not wait for a check that never began.
    entry->bChecking = entry->bJobRunning;
  }
}

// ---- Records -----------------------------------------------------------------------

bool CUpgradeDlg::event(QEvent* event)
{
  if (auto* message = AsAppMessage(event); message && message->Message() == WM_COPYDATA) {
    message->SetResult(OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(message->LParam())));
    return true;
  }
  return QDialog::event(event);
}

BOOL CUpgradeDlg::OnCopyData(const COPYDATASTRUCT* block)
{
  // Only a whole status record is taken; its texts are ended before use.
  if (!block || !block->lpData || block->cbData != sizeof(THREAD_STATUS_DATA))
    return FALSE;
  // Works on a copy of its own, where the texts can be terminated without writing to the sender's
  // block.
  std::memcpy(m_pStatus.get(), block->lpData, sizeof(THREAD_STATUS_DATA));
  THREAD_STATUS_DATA& record = *m_pStatus;
  if (record.dwTag != WM_THREAD_STATUS)
    return FALSE;
  record.szAddress[sizeof record.szAddress - 1] = '\0';
  record.szText[sizeof record.szText - 1] = '\0';
  const std::string ip = record.szAddress;
  const auto found = m_statusMap.find(InetAddr(ip));
  // The record is valid but its scale has no worker in this run, so it counts as handled and
  // changes nothing.
  if (found == m_statusMap.end())
    return TRUE;
  THREAD_STATUS& entry = *found->second;
  const int status = static_cast<int>(record.dwStatus);
  // Every status except these two reports the end of a job; they only show progress or carry text
  // for the log.
  const bool ends = status != USTAT_ALIVE && status != USTAT_MESSAGE;
  if (ends) {
    entry.bJobRunning = false;
    entry.bChecking = false;
  }
  // Has to come after the flags above are cleared, because StopWorkers() waits for bChecking to
  // drop. Nothing past this point may start new work during a stop.
  if (m_stopping)
    return TRUE;
  entry.nStatus = status;
  entry.nPhase = static_cast<int>(record.dwPhase);

  if (status == USTAT_FAILED || status == USTAT_MESSAGE)
    AppendLog(QString::asprintf("%s - %s\r\n", ip.c_str(), record.szText));
  if (status == USTAT_NO_TIMER) {
    // Leaving the checking and upgrading modes keeps later records from moving the run on.
    m_nMode = kIdle;
    entry.nPhase = 0;
    Ask(GetLangString(3, "threadFailure", 5611), TZ_MB_OK | TZ_MB_ICONSTOP);
    return TRUE;
  }
  const int row = FindRow(ip);

  if (m_closing) {
    // Cancelled: a flash that was let finish has ended.
    if (ends) {
      const int column = PhaseColumn(entry.nPhase);
      if (column && row > 0)
        m_grid->SetJobState(row, column, status == USTAT_SUCCESS ? JobState::Complete : JobState::Failed);
      FinishClosingWhenFlashed();
    }
    return TRUE;
  }

  // bChecked lets each scale count once, so a later record, such as one from a warm boot, cannot
  // complete the count early.
  if (m_nMode == kChecking && ends && !entry.bChecked) {
    entry.bChecked = true;
    if (++m_nReplies == m_nPending) {
      m_nPending = 0;
      // A true result means the run cannot go on with these scales: Start is offered again, and
      // m_bFinished lets Cancel close without a question.
      if (EvaluateConnections()) {
        m_start->setEnabled(true);
        m_bFinished = 1;
      } else {
        m_nMode = kUpgrading;
        SetTitle("upgradeInProgress", 7655);
        m_nReplies = 0;
        // With backup and restore all scales begin together even outside a gang run, since every
        // backup is taken before any programming. Three scales with neither option start only row
        // 1, and NextScale() brings in the others.
        const bool all = (m_pSheet && (m_pSheet->m_bGang || m_pSheet->m_bBackupRestore));
        const int n = all ? ScaleCount() : 1;
        // The mode is tested on each pass because StartBackup() can open a question, and a record
        // that arrives during it may put the run back to idle.
        for (int r = 1; r <= n && m_nMode == kUpgrading; ++r)
          if (THREAD_STATUS* e = EntryOfRow(r))
            StartBackup(*e, r);
      }
    }
  } else if (m_nMode == kUpgrading && !m_byCancelled) {
    OnJobStatus(entry, row);
  }

  if (status == USTAT_ALIVE && row > 0) {
    const int column = PhaseColumn(entry.nPhase);
    if (column)
      FlashCell(column, row);
  }
  if (isVisible())
    QCursor::setPos(QCursor::pos());
  return TRUE;
}

// Sorts the scales by the result of their check, asks what to do with those that failed, and
// returns true if there were any, whatever the answers. The user then has to press Start again.
bool CUpgradeDlg::EvaluateConnections()
{
  std::vector<THREAD_STATUS*> failed;
  std::vector<THREAD_STATUS*> wrongMode;
  for (auto& [key, entry] : m_statusMap) {
    if (IsNoConnection(entry->nStatus))
      failed.push_back(entry.get());
    else if (entry->nStatus == USTAT_BOOT_LOADER_RUNS)
      wrongMode.push_back(entry.get());
    else if (entry->nStatus == USTAT_NO_VERSION_CHANNEL)
      entry->nDataLink = 0;
    else
      entry->nDataLink = 1;
  }
  if (!wrongMode.empty()) {
    const std::string question =
      std::to_string(wrongMode.size()) + " " + GetLangString(3, "wrongMode", 5558);
    if (Ask(question, TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) == TZ_IDYES) {
      // The run does not wait for the warm boot; the next Start checks the connection anew.
      for (THREAD_STATUS* entry : wrongMode)
        Post(*entry, WM_WARM_BOOT);
    } else {
      for (THREAD_STATUS* entry : wrongMode)
        m_grid->SetRowBack(FindRow(entry->strIP), CUpgradeGrid::kWrongModeBack);
    }
  }
  if (!failed.empty()) {
    if (Ask(GetLangString(3, "failedToConnect", 5556), TZ_MB_YESNO | TZ_MB_DEFBUTTON2) == TZ_IDYES) {
      for (THREAD_STATUS* entry : failed)
        upgrade::RemoveScaleByAddress(m_pScaleTree, entry->strIP);
      // Only the tree and the grid lose the failed scales. Their workers stay in the map until
      // StopWorkers() runs, at the next Start or when the dialog is destroyed.
      if (!upgrade::HasPortItem(m_pScaleTree)) {
        m_nScalesPresent = 0;
        m_bFinished = 1;
        CloseAsCancel();
        return true;
      }
      InitGrid();
    } else {
      for (THREAD_STATUS* entry : failed) {
        m_grid->SetRowBack(FindRow(entry->strIP), CUpgradeGrid::kNoConnectBack);
        TzLog(entry->strIP + " Failed to connect", "", 0);
      }
    }
  }
  return !failed.empty() || !wrongMode.empty();
}

// ---- Jobs ---------------------------------------------------------------------------

void CUpgradeDlg::StartBackup(THREAD_STATUS& entry, int row)
{
  const bool backup = m_pSheet && m_pSheet->m_bBackupRestore;
  // Without a backup to take, the scale still has to count in BackupCounted() when the option is
  // on. Otherwise two real backups among three scales would never reach the count of three.
  if (!backup || entry.pThread->GetVersionIndex() == -1) {
    m_grid->SetJobState(row, 1, JobState::Skipped);
    if (backup)
      BackupCounted(row);  // counts as a backup taken, or the others wait for it
    else
      StartBootUpdate(entry, row);
    return;
  }
  // The data source without a network data link is backed up over the serial
  // line: the user connects the lead first (a refusal fails the backup).
  if (entry.nDataLink == 0 && m_pSheet && entry.strIP == m_pSheet->m_strDataSource) {
    int answer = TZ_IDCANCEL;
    {
      // The port object lives only while the user is asked and is destroyed before the backup is
      // posted to the worker.
      CDCUSerial serial(this, entry.pThread->GetScaleType() == 1 ? 1 : 0);
      if (!serial.SetupPort()) {
        Ask(GetLangString(3, "probsWithPort", 5574), TZ_MB_OK);
        m_grid->SetJobState(row, 1, JobState::Failed);
        m_bFinished = 1;
        EndUpgrade();
        return;
      }
      answer = Ask(GetLangString(3, "serialCheck", 5565) + " " + m_pSheet->m_strDataSource, TZ_MB_OKCANCEL);
    }
    if (answer != TZ_IDOK) {
      m_grid->SetJobState(row, 1, JobState::Failed);
      m_bFinished = 1;
      EndUpgrade();
      return;
    }
  }
  m_grid->SetJobState(row, 1, JobState::Active);
  Post(entry, WM_BACKUP_DATA);
}

// Holds all scales back until each has its backup, so a failed one can end the run before anything
// is programmed. With three scales the first two calls return and the third starts the boot step,
// for rows 1 to 3 in a gang run and for row 1 otherwise. m_nReplies served the connection checks
// before and was set to 0 when upgrading began.
void CUpgradeDlg::BackupCounted(int /*row*/)
{
  if (++m_nReplies < ScaleCount() || m_ended)
    return;
  const int n = (m_pSheet && m_pSheet->m_bGang) ? ScaleCount() : 1;
  for (int r = 1; r <= n && !m_ended; ++r)
    if (THREAD_STATUS* e = EntryOfRow(r))
      StartBootUpdate(*e, r);
}

void CUpgradeDlg::StartBootUpdate(THREAD_STATUS& entry, int row)
{
  // A skipped boot step posts no job, so no record would move the scale on; the application step
  // is started directly.
  if (m_pSheet && m_pSheet->m_bUpgradeBoot) {
    m_grid->SetJobState(row, 2, JobState::Active);
    Post(entry, WM_UPDATE_BOOT);
  } else {
    m_grid->SetJobState(row, 2, JobState::Skipped);
    StartAppUpdate(entry, row);
  }
}

void CUpgradeDlg::StartAppUpdate(THREAD_STATUS& entry, int row)
{
  m_grid->SetJobState(row, 3, JobState::Active);
  Post(entry, WM_UPDATE_APP);
}

void CUpgradeDlg::StartRestore(THREAD_STATUS& entry, int row)
{
  const bool restore = m_pSheet && m_pSheet->m_bBackupRestore;
  if (!restore || entry.pThread->GetVersionIndex() == -1) {
    m_grid->SetJobState(row, 4, JobState::Skipped);
    ScaleEnded(entry, row);
    return;
  }
  m_grid->SetJobState(row, 4, JobState::Active);
  // The socket is passed to the worker with the job, and Post() closes it if that fails. If none
  // can be created, the scale still counts as ended, so the others are not held up.
  const qintptr socket = CreateHostSocketHandle();
  if (socket == -1) {
    AppendLog(QStringLiteral("Internal Error: CAsyncSocket::Create() Failed\r\n"));
    m_grid->SetJobState(row, 4, JobState::Failed);
    ScaleEnded(entry, row);
    return;
  }
  Post(entry, WM_RESTORE_DATA, static_cast<WPARAM>(socket));
}

void CUpgradeDlg::SkipRest(int row, int fromColumn)
{
  for (int column = fromColumn; column < CUpgradeGrid::kColumns; ++column)
    if (m_grid->GetJobState(row, column) == JobState::Ready)
      m_grid->SetJobState(row, column, JobState::Skipped);
}

// Decides the next step from a finished job. Success moves a scale on only in the closing phase of
// each job, and success in another phase is ignored. A failure marks the column and then ends
// either the scale or the whole run.
void CUpgradeDlg::OnJobStatus(THREAD_STATUS& entry, int row)
{
  const int phase = entry.nPhase;
  const int status = entry.nStatus;
  if (status == USTAT_ALIVE || status == USTAT_MESSAGE || row < 1)
    return;
  const bool ok = status == USTAT_SUCCESS;
  int column = PhaseColumn(phase);
  // These phases lie outside the ranges of PhaseColumn() but belong to the backup and restore
  // columns.
  if (phase == UPHASE_BACKUP_ENDED || phase == UPHASE_BACKUP_WIZARD)
    column = 1;
  if (phase >= static_cast<int>(UPHASE_RESTORE_WIZARD) && phase <= static_cast<int>(UPHASE_RESTORE_ENDED))
    column = 4;
  if (column == 0)
    return;
  if (m_ended) {
    // After the end: the record only shows how its job went.
    m_grid->SetJobState(row, column, ok ? JobState::Complete : JobState::Failed);
    return;
  }
  if (ok) {
    switch (phase) {
    case UPHASE_BACKUP_ENDED:
      m_grid->SetJobState(row, 1, JobState::Complete);
      BackupCounted(row);
      return;
    case UPHASE_PROGRAM_BOOT:
      m_grid->SetJobState(row, 2, JobState::Complete);
      StartAppUpdate(entry, row);
      return;
    case UPHASE_RESTART_AFTER_PROGRAM:
      m_grid->SetJobState(row, 3, JobState::Complete);
      StartRestore(entry, row);
      return;
    case UPHASE_RESTORE_ENDED:
      m_grid->SetJobState(row, 4, JobState::Complete);
      ScaleEnded(entry, row);
      return;
    default:
      return;
    }
  }
  m_grid->SetJobState(row, column, JobState::Failed);
  m_bFinished = 1;
  switch (column) {
  case 1:
    // A failed backup ends the whole upgrade.
    EndUpgrade();
    return;
  case 3:
    // Asked only when scales run one by one and another is waiting. m_nCurrentRow counts from 0:
    // with three scales, 1 + 1 < 3 asks at the second, while 2 + 1 < 3 is false at the last. Yes
    // falls through, which skips this scale's restore and goes on to the next.
    if ((phase == UPHASE_APP_MODE_QUERY || phase == UPHASE_PROGRAM_APP) && !(m_pSheet && m_pSheet->m_bGang) &&
        m_nCurrentRow + 1 < ScaleCount()) {
      const int answer = Ask(GetLangString(3, "failedToProgram", 5610), TZ_MB_YESNO | TZ_MB_DEFBUTTON2);
      if (answer != TZ_IDYES) {
        SkipRest(row, 4);
        EndUpgrade();
        return;
      }
    }
    [[fallthrough]];
  default:
    SkipRest(row, column + 1);
    ScaleEnded(entry, row);
    return;
  }
}

void CUpgradeDlg::ScaleEnded(THREAD_STATUS& entry, int /*row*/)
{
  // Several records can end the same scale; counting it twice would skip a scale or end the run
  // early.
  if (entry.bEnded)
    return;
  entry.bEnded = true;
  NextScale();
}

void CUpgradeDlg::NextScale()
{
  // In a gang run this is the number of scales that have ended, otherwise the index from 0 of the
  // current one, whose grid row is one higher.
  ++m_nCurrentRow;
  if (m_nCurrentRow >= ScaleCount()) {
    EndUpgrade();
    return;
  }
  // The others are already running, so there is nothing to start until the last one has ended.
  if (m_pSheet && m_pSheet->m_bGang)
    return;
  const int row = m_nCurrentRow + 1;
  if (THREAD_STATUS* entry = EntryOfRow(row)) {
    // With backup and restore chosen the backups were all taken at the start, so the next scale
    // begins at the boot step. Otherwise StartBackup() marks the backup skipped and goes on from
    // there.
    if (m_pSheet && m_pSheet->m_bBackupRestore)
      StartBootUpdate(*entry, row);
    else
      StartBackup(*entry, row);
  }
}

void CUpgradeDlg::EndUpgrade()
{
  // Jobs still running are not stopped here; with this flag set, their last records only colour
  // their cells.
  m_ended = true;
  // Scales that never began have ended too: they are shown skipped.
  for (int row = 1; row <= ScaleCount(); ++row)
    SkipRest(row, 1);
  SetTitle("upgradeComplete", 7655);
  m_start->setEnabled(true);
  m_cancel->setText(Lang(17, "finished", 7654));
  m_bFinished = 1;
}

void CUpgradeDlg::FlashCell(int column, int row)
{
  m_grid->FlashCell(column, row);
}

// ---- Cancel ---------------------------------------------------------------------------

void CUpgradeDlg::reject()
{
  // Escape and the window's close button arrive here, so they get the same question and the same
  // wait for a flash as Cancel.
  OnCancel();
}

void CUpgradeDlg::OnCancel()
{
  if (m_closing)
    return;
  if (!m_bFinished) {
    const std::string question = GetLangString(4, "areYouSure", 6001);
    if (Ask(question, TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) != TZ_IDYES)
      return;
    // Keeps OnCopyData() from starting further jobs while the workers are being stopped.
    m_byCancelled = 1;
    bool flashing = false;
    for (auto& [key, entry] : m_statusMap) {
      CUpgradeThread* worker = entry->pThread;
      const int row = FindRow(entry->strIP);
      // The worker's present phase is asked for, because programming may have begun since the last
      // record arrived.
      const int phase = worker ? static_cast<int>(worker->GetPhase()) : entry->nPhase;
      if (worker && entry->bJobRunning && IsFlashing(phase)) {
        // Stopping now would leave the scale's flash half written.
        flashing = true;
        AppendLog(QString::fromStdString(entry->strIP) + QStringLiteral(" - ") +
                  Lang(4, "waitForFlash", 6065) + QStringLiteral("\r\n"));
        continue;
      }
      if (worker)
        worker->StopDCU();
      const int column = PhaseColumn(entry->nPhase);
      if (column && row > 0 && m_grid->GetJobState(row, column) == JobState::Active)
        m_grid->SetJobState(row, column, JobState::Failed);
      // Cleared for the stopped workers, so FinishClosingWhenFlashed() waits only for those still
      // programming.
      entry->bJobRunning = false;
    }
    if (flashing) {
      // The dialog stays open with its buttons disabled; from now on OnCopyData() closes it when
      // the last flash reports its end.
      m_closing = true;
      m_start->setEnabled(false);
      m_cancel->setEnabled(false);
      return;
    }
  }
  CloseAsCancel();
}

void CUpgradeDlg::FinishClosingWhenFlashed()
{
  // Called for each job that ends during closing; while another scale is still programming, the
  // dialog stays.
  for (auto& [key, entry] : m_statusMap)
    if (entry->bJobRunning)
      return;
  m_closing = false;
  CloseAsCancel();
}

void CUpgradeDlg::CloseAsCancel()
{
  if (m_pSheet)
    m_pSheet->show();
  // Calls done() directly, since reject() leads back to OnCancel().
  done(QDialog::Rejected);
}
