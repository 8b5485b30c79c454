// Backing up a scale's machine, system and wizard data to a backup set of
// three files, over the host protocol or the block-file link, and the link's
// notifications that drive a block-link backup or restore.
#include "comms/workers/UpgradeThread.h"
#include "comms/workers/WorkerTexts.h"

#include "comms/link/DCUSerial.h"
#include "comms/link/DCUTcp.h"
#include "comms/socket/ScaleCommands.h"
#include "convert/framework/FileConvert.h"
#include "core/datafile/BackupFile.h"
#include "core/host/HComms.h"
#include "platform/waits/Waits.h"

#include <chrono>

namespace {

constexpr int kServerOffLine = -1115;
constexpr int kUserDeclined = -105;
constexpr int kInvalidData = -1108;
constexpr DWORD kPauseBetweenFilesMs = 5000;

// Remote message codes of the block link and host kinds of the backup set.
constexpr int kMachineOut = 5;
constexpr int kSystemOut = 3;
constexpr int kWizardOut = 12;

} // namespace

void CUpgradeThread::OnBackupData()
{
  BeginJob();
  m_phase = UPHASE_BACKUP_STARTED;
  StartTimer(kProgressTimer, kProgressPeriodMs, 1);
  if (m_baseName.empty() || m_baseName == m_address) {
    BackupDCUData();
    return;
  }
  m_phase = UPHASE_BACKUP_ENDED;
  CloseConnectSuccess();
}

void CUpgradeThread::BackupDCUData()
{
  if (m_linkKind == kLinkHost) {
    BeginBusy();
    HostBackupSet();
    EndBusy();
    return;
  }

  UPHASE next = UPHASE_BACKUP_ENDED;
  const std::string* file = nullptr;
  long code = 0;
  switch (m_phase.load()) {
  case UPHASE_BACKUP_STARTED:
    next = UPHASE_BACKUP_MACHINE;
    file = &m_macName;
    code = kMachineOut;
    break;
  case UPHASE_BACKUP_MACHINE:
    next = UPHASE_BACKUP_SYSTEM;
    file = &m_sisName;
    code = kSystemOut;
    break;
  case UPHASE_BACKUP_SYSTEM:
    if (m_baseName.empty()) {
      next = UPHASE_BACKUP_WIZARD;
      file = &m_aodName;
      code = kWizardOut;
    }
    break;
  case UPHASE_BACKUP_WIZARD:
    break;
  default:
    ReportError(TERR_INTERNAL, UPHASE_BACKUP_ENDED);
    return;
  }
  if (!file) {
    m_phase = UPHASE_BACKUP_ENDED;
    StopTimer(m_replyTimerId);
    if (!PlaceBackupSet()) {
      ReportError(TERR_FAILED_TO_BACKUP, UPHASE_BACKUP_ENDED);
      DropBlockLinkLater();
      return;
    }
    CloseConnectSuccess();
    return;
  }
  StartBlockBackupFile(next, *file, code);
}

void CUpgradeThread::StartBlockBackupFile(UPHASE next, const std::string& file, long code)
{
  m_phase = next;
  LogMsg(("Backing up " + file).c_str());
  m_backupTarget = file;
  const std::string part = m_backupSet.Begin(file);
  if (!CreateWizardFileBackup(file.c_str())) {
    ReportError(TERR_LAST_ERROR, UPHASE_BACKUP_ENDED);
    return;
  }
  m_blockLink.reset();
  if (m_linkKind == kLinkSerial) {
    if (!OpenSerialPort()) {
      ReportError(TERR_COULD_NOT_OPEN_FILE, UPHASE_BACKUP_ENDED);
      return;
    }
  } else if (m_linkKind == kLinkTcp && m_versionSocket) {
    m_blockLink = std::make_unique<CDCUTcp>(m_versionSocket.get(), static_cast<IDCUOwnerThread*>(this));
  } else {
    ReportError(TERR_COULD_NOT_OPEN_FILE, UPHASE_BACKUP_ENDED);
    return;
  }
  if (!m_blockLink->OpenDCUFileWrite(part)) {
    DropBlockLinkLater();
    ReportError(TERR_COULD_NOT_OPEN_FILE, UPHASE_BACKUP_ENDED);
    return;
  }
  m_blockLink->SendRemoteDCUMessage(code, 0);
  StartTimer(kReplyTimer, m_responsePeriod, 1);
}

void CUpgradeThread::HostBackupSet()
{
  if (!m_hostLink || !m_hostLink->Connect(m_address, CHComms::kHostCommandPort)) {
    ReportError(TERR_FAILED_TO_BACKUP, UPHASE_BACKUP_ENDED);
    return;
  }
  if (!m_versionSocket) {
    m_hostLink->Close();
    ReportError(TERR_FAILED_TO_BACKUP, UPHASE_BACKUP_ENDED);
    return;
  }
  int productCode = 0;
  std::string softwareVersion;
  m_versionSocket->GetProtocolVersionIndex(productCode, softwareVersion);
  m_hostLink->SetTargetEndian(m_versionSocket->GetTargetEndian());
  m_hostLink->SetCPUType(m_versionSocket->GetCPUType());

  m_phase = UPHASE_BACKUP_STARTED;
  m_resultMap.clear();
  int result = HostBackup(m_macName, m_hostLink.get(), kMachineOut);
  if (result == 0)
    result = HostBackup(m_sisName, m_hostLink.get(), kSystemOut);
  if (result == 0)
    result = HostBackup(m_aodName, m_hostLink.get(), kWizardOut);
  EndHostSetJob(result, UPHASE_BACKUP_ENDED, TERR_FAILED_TO_BACKUP);
}

void CUpgradeThread::EndHostSetJob(int result, UPHASE ended, THREAD_ERROR failure)
{
  m_phase = ended;
  // The families go on past a refused table and record it here: the set
  // still lacks that table's data.
  if (result == 0 && m_resultMap.empty()) {
    if (PlaceBackupSet()) {
      CloseConnectSuccess();
      return;
    }
    result = kInvalidData;
  }
  DiscardPartialBackup();
  const THREAD_ERROR error =
    result == kServerOffLine ? TERR_SERVER_OFF_LINE : result == kUserDeclined ? TERR_USER_CANCELLED : failure;
  if (m_resultMap.empty()) {
    ReportError(error, ended);
    return;
  }
  SendFailedStatusToApp(workertext::FailedTablesText(workertext::ThreadErrorText(error), m_resultMap).c_str());
}

int CUpgradeThread::HostBackup(const std::string& file, CHComms* link, int kind)
{
  m_currentFacade = nullptr;
  if (!CreateWizardFileBackup(file.c_str()))
    return kInvalidData;
  if (kind != kSystemOut && kind != kMachineOut && kind != kWizardOut)
    return kInvalidData;
  // A family commits its file when its last request succeeded, even past a
  // refused table: received beside the set's file, it takes the previous
  // file's place with the rest of the set, and only when no table was lost.
  m_backupTarget = file;
  const std::string part = m_backupSet.Begin(file);
  CommsErrorMap refused;
  int result = kInvalidData;
  {
    CFileConvert facade(link, part, m_versionIndex, m_scaleType);
    facade.OverideScaleMode(1);
    facade.SetCommsErrorMap(&refused);
    m_currentFacade = &facade;
    if (kind == kSystemOut)
      result = facade.OnHostSystemReceiveAll();
    else if (kind == kMachineOut)
      result = facade.OnHostMachineReceiveAll();
    else
      result = facade.OnHostWizardReceiveAll();
    m_currentFacade = nullptr;
  }
  m_resultMap.insert(refused.begin(), refused.end());
  const bool whole = result == 0 && refused.empty();
  if (whole) {
    m_backupSet.Keep();
    m_backupTarget.clear();
  } else {
    LogMsg(("Not all of " + file + " arrived; the previous set stays").c_str());
    m_backupSet.Drop();
  }
  return result;
}

int CUpgradeThread::OpenSerialPort()
{
  auto serial = std::make_unique<CDCUSerial>(static_cast<IDCUOwnerThread*>(this), m_scaleType == 1 ? 1 : 0);
  if (!serial->SetupPort())
    return 0;
  m_blockLink = std::move(serial);
  return 1;
}

// ---- The block link's notifications -----------------------------------------

void CUpgradeThread::OnDCUMessage(UINT code, LPARAM /*value*/)
{
  if (code < dculink::kStepStarted || code > dculink::kStepSendError || m_jobReported)
    return;
  switch (code) {
  case dculink::kStepStarted:
  case dculink::kStepReceiveProgress:
  case dculink::kStepSendProgress:
    StartTimer(kReplyTimer, m_responsePeriod, 1);
    break;
  case dculink::kStepReceived:
  case dculink::kStepSent:
    StopTimer(m_replyTimerId);
    // The link has flushed the whole file: it waits for the rest of the set.
    if (code == dculink::kStepReceived) {
      m_backupSet.Keep();
      m_backupTarget.clear();
    }
    // The link may still be inside the handling that reported the step.
    PostContinue(code);
    break;
  case dculink::kStepReceiveError:
  case dculink::kStepSendError: {
    // A restore's link error belongs to the restore, a backup's to the backup.
    const UPHASE phase = m_phase;
    const bool restoring = phase >= UPHASE_RESTORE_STARTED && phase <= UPHASE_RESTORE_ENDED;
    ReportError(TERR_DCU_SCALE, restoring ? UPHASE_RESTORE_ENDED : UPHASE_BACKUP_ENDED);
    DropBlockLinkLater();
    break;
  }
  default:
    break;
  }
}

bool CUpgradeThread::PlaceBackupSet()
{
  if (m_backupSet.Commit())
    return true;
  LogMsg("Could not put the backup set in place; the previous set stays");
  return false;
}

void CUpgradeThread::DiscardPartialBackup()
{
  m_backupSet.Discard();
  m_backupTarget.clear();
}

void CUpgradeThread::RunNextStep(UINT code)
{
  // A late DC4 of the finished file still reaches the finished link, which
  // answers it: the next link starts only when that is over (bounded).
  BeginBusy();
  SleepAndYield(ScaledPause(kPauseBetweenFilesMs));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_responsePeriod * ReplyTicks());
  while (!m_quitting && m_blockLink && m_blockLink->GetState() == dculink::kExpectDC4 &&
         std::chrono::steady_clock::now() < giveUp)
    SleepAndYield(10);
  const bool quitting = m_quitting || m_quitPending;
  EndBusy();
  if (quitting || m_jobReported)
    return;
  if (code == dculink::kStepReceived)
    BackupDCUData();
  else if (code == dculink::kStepSent)
    RestoreDCUData();
}
