// Restoring a backup set to a scale: each file is first brought to the
// scale's data generation (a copy, or a conversion into a temporary file),
// then sent over the host protocol or the block-file link.
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"

#include "comms/link/DCUTcp.h"
#include "comms/socket/ScaleCommands.h"
#include "convert/framework/FileConvert.h"
#include "core/datafile/FilePaths.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/host/HComms.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/waits/Waits.h"

#include <QFile>

namespace {

// Starting result of HostRestore. It is what a caller gets when the file could not be prepared,
// and being non-zero it stops the chain of host restores.
constexpr int kInvalidData = -1108;
constexpr DWORD kReconnectPauseMs = 1000;
constexpr UINT kWizardModePeriodMs = 300;
constexpr BYTE kAllButPlu = 0xFD;
constexpr char kRestoreKinds[] = "SDA";
constexpr char kConvertKinds[] = "ABCDEFGLPS";

// Remote message codes of the block link and host kinds of a restore.
constexpr int kMachineIn = 6;
constexpr int kSystemIn = 4;
constexpr int kWizardIn = 13;

} // namespace

// Runs one restore job on the worker. The host link is made from the handed-over socket before
// SetupConnection, which decides whether that link is used. On the host link RestoreDCUData sends
// the whole set in this call; on the other links it only starts the first file.
void CUpgradeThread::OnRestoreData(qintptr socket)
{
  BeginJob();
  BeginBusy();
  m_hostLink = MakeHostLink(socket);
  if (SetupConnection() && !m_quitting) {
    if (m_linkKind == kLinkTcp)
      SendMsgToScale(m_versionSocket.get(), scalecmd::kWizardMode, "", "", kWizardModePeriodMs);
    m_phase = UPHASE_RESTORE_STARTED;
    StartTimer(kProgressTimer, kProgressPeriodMs, 1);
    RestoreDCUData();
  }
  EndBusy();
}

// Picks the link for the job and leaves it in m_linkKind. No version socket means serial; a
// version index that is negative or without host support means TCP; otherwise the host link must
// connect. If it does not, the job fails here and does not fall back to TCP.
bool CUpgradeThread::SetupConnection()
{
  CloseScaleSockets();
  if (m_hostLink)
    m_hostLink->Close();
  SleepAndYield(ScaledPause(kReconnectPauseMs));
  m_linkKind = kLinkSerial;
  // Looked at after the pause, so a quit requested meanwhile ends the job before any socket is
  // opened.
  if (m_quitting)
    return false;
  if (ConnectCommandSocket()) {
    SendMsgToScale(m_commandSocket.get(), scalecmd::kConnect, "", "", 0);
    if (!ConnectVersionSocket())
      return true; // the scale is reached by the serial port
    int productCode = 0;
    std::string softwareVersion;
    const int index = m_versionSocket->GetProtocolVersionIndex(productCode, softwareVersion);
    if (index < 0 || !DCUHostCommsSupport(index)) {
      m_linkKind = kLinkTcp;
      return true;
    }
    if (m_hostLink && m_hostLink->Connect(m_address, CHComms::kHostCommandPort)) {
      m_linkKind = kLinkHost;
      // Byte order and CPU type are known only from the version socket, so they are passed on
      // before the host link carries any data.
      m_hostLink->SetTargetEndian(m_versionSocket->GetTargetEndian());
      m_hostLink->SetCPUType(m_versionSocket->GetCPUType());
      return true;
    }
  }
  ReportError(TERR_LAST_ERROR, UPHASE_RESTORE_ENDED);
  return false;
}

// Proves that the files can be opened before anything is sent, so a missing one does not leave the
// scale half restored. Only the first step checks; in later phases the call returns true at once.
bool CUpgradeThread::CheckBackupFiles()
{
  if (m_phase != UPHASE_RESTORE_STARTED)
    return true;
  for (const std::string* file : {&m_macName, &m_sisName, &m_aodName}) {
    // The comparison is of addresses, not names. The third file is needed by the block-file steps
    // only without a base name, the same condition as in RestoreDCUData.
    if (file == &m_aodName && !m_baseName.empty())
      break;
    QFile probe(QString::fromStdString(*file));
    if (!probe.open(QIODevice::ReadOnly)) {
      m_phase = UPHASE_RESTORE_ENDED;
      SendFailedStatusToApp((*file + " - " + probe.errorString().toStdString()).c_str());
      return false;
    }
  }
  return true;
}

void CUpgradeThread::SetConversionOptions(CFileConvert* facade)
{
  facade->DisableBackups();
  facade->SuppressDialogs(1);
  facade->OverideScaleMode(1);
  facade->SetCvnSpecifics(m_cvnSpecifics);
}

// Leaves in tempName a file the scale can take and returns 1, or reports the error and returns 0.
// The source file is only read. Deleting the temporary file is left to the caller, also after a
// failure.
int CUpgradeThread::PrepareRestoreFile(const std::string& file, const std::string& tempName, int& fileScaleType)
{
  char letter = 0;
  fileScaleType = 0;
  const int fileIndex = GetFileVersionIndex(file, kRestoreKinds, &letter, &fileScaleType);
  // An empty tempName is how both callers pass on that CreateTempName failed.
  if (fileIndex < 0 || tempName.empty()) {
    ReportError(TERR_NOT_A_VALID_DCU_FILE, UPHASE_RESTORE_ENDED);
    return 0;
  }
  // Here -8 is the result for which the file is copied unchanged; any other result leads to a
  // conversion.
  if (VerifyVersions(m_versionIndex, fileIndex) == -8) {
    // QFile::copy refuses to overwrite, so a file already present under the temporary name has to
    // go first.
    QFile::remove(QString::fromStdString(tempName));
    if (!QFile::copy(QString::fromStdString(file), QString::fromStdString(tempName))) {
      ReportError(TERR_FAILED_TO_RESTORE, UPHASE_RESTORE_ENDED);
      return 0;
    }
    return 1;
  }
  CFileConvert conversion(file, tempName, m_versionIndex, fileScaleType, 'N');
  SetConversionOptions(&conversion);
  if (!conversion.Create(0, kConvertKinds)) {
    ReportError(TERR_NOT_A_VALID_DCU_FILE, UPHASE_RESTORE_ENDED);
    return 0;
  }
  return 1;
}

// On the host link this sends all three files in one call. On the block-file links each call sends
// one file and m_phase tells which was started last: started, machine, system, wizard. The
// function must therefore be called again after each file, until no file is left and FinishRestore
// closes the job.
void CUpgradeThread::RestoreDCUData()
{
  if (!CheckBackupFiles())
    return;
  if (m_linkKind == kLinkHost) {
    m_phase = UPHASE_RESTORE_STARTED;
    // Cleared once for the set, so the map gathers the table errors of all three files.
    m_resultMap.clear();
    int result = HostRestore(m_macName, m_hostLink.get(), kMachineIn);
    // A file is sent only when the one before it gave 0; the first other result goes to
    // EndHostSetJob.
    if (result == 0)
      result = HostRestore(m_sisName, m_hostLink.get(), kSystemIn);
    if (result == 0)
      result = HostRestore(m_aodName, m_hostLink.get(), kWizardIn);
    EndHostSetJob(result, UPHASE_RESTORE_ENDED, TERR_FAILED_TO_RESTORE);
    return;
  }

  std::size_t slot = 0;
  const std::string* file = nullptr;
  long code = 0;
  UPHASE next = UPHASE_RESTORE_ENDED;
  switch (m_phase.load()) {
  case UPHASE_RESTORE_STARTED:
    next = UPHASE_RESTORE_MACHINE, file = &m_macName, code = kMachineIn, slot = 0;
    break;
  case UPHASE_RESTORE_MACHINE:
    next = UPHASE_RESTORE_SYSTEM, file = &m_sisName, code = kSystemIn, slot = 1;
    break;
  case UPHASE_RESTORE_SYSTEM:
    // With a base name the set has no wizard step: file stays null and the job finishes after the
    // system file.
    if (m_baseName.empty())
      next = UPHASE_RESTORE_WIZARD, file = &m_aodName, code = kWizardIn, slot = 2;
    break;
  default:
    break;
  }
  if (!file) {
    FinishRestore();
    return;
  }
  // A reference into the member, so the name outlives this call and RemoveTempFiles can delete the
  // file when the job is over.
  std::string& tempName = m_tempNames[slot];
  if (!CreateTempName(tempName))
    tempName.clear();
  m_phase = next;
  LogMsg(("Restoring " + *file).c_str());
  int fileScaleType = 0;
  if (!PrepareRestoreFile(*file, tempName, fileScaleType))
    return;

  // A serial restore is one of the scale's own set: no base name, or its address.
  const bool ownSet = m_baseName.empty() || m_baseName == m_address;
  if (m_linkKind == kLinkTcp && m_versionSocket) {
    // The old link is destroyed before the new one is built; assignment alone would have both
    // alive at once on the same socket.
    m_blockLink.reset();
    m_blockLink = std::make_unique<CDCUTcp>(m_versionSocket.get(), static_cast<IDCUOwnerThread*>(this));
  } else if (m_linkKind == kLinkSerial && ownSet) {
    m_blockLink.reset();
    // The code below uses m_blockLink at once, so a successful OpenSerialPort must have set it.
    if (!OpenSerialPort()) {
      ReportError(TERR_COULD_NOT_OPEN_FILE, UPHASE_RESTORE_ENDED);
      return;
    }
  } else {
    // Nothing can carry the file: that is no success.
    ReportError(TERR_FAILED_TO_RESTORE, UPHASE_RESTORE_ENDED);
    return;
  }
  if (!m_blockLink->OpenDCUFileRead(tempName, 0)) {
    DropBlockLinkLater();
    ReportError(TERR_COULD_NOT_OPEN_FILE, UPHASE_RESTORE_ENDED);
    return;
  }
  // The timer is running before the message goes out, so the wait for the reply is covered from
  // its start. FinishRestore stops it.
  StartTimer(kReplyTimer, m_responsePeriod, 1);
  m_blockLink->SendRemoteDCUMessage(code, 0);
}

void CUpgradeThread::FinishRestore()
{
  m_phase = UPHASE_RESTORE_ENDED;
  StopTimer(m_replyTimerId);
  CloseConnectSuccess();
  CloseScaleSockets();
  RemoveTempFiles();
}

// Empty slots are skipped and used ones cleared, so a second call does nothing.
void CUpgradeThread::RemoveTempFiles()
{
  for (std::string& name : m_tempNames) {
    if (!name.empty())
      QFile::remove(QString::fromStdString(name));
    name.clear();
  }
}

// Sends one file over the host link and returns the transfer's result, or kInvalidData if nothing
// was sent. The temporary file is local to the call and does not use m_tempNames.
int CUpgradeThread::HostRestore(const std::string& file, CHComms* link, int kind)
{
  std::string tempName;
  if (!CreateTempName(tempName))
    tempName.clear();
  int result = kInvalidData;
  int fileScaleType = 0;
  if (PrepareRestoreFile(file, tempName, fileScaleType) && (kind == kSystemIn || kind == kMachineIn || kind == kWizardIn)) {
    CFileConvert facade(link, tempName, m_versionIndex, fileScaleType);
    facade.SetCommsErrorMap(&m_resultMap);
    // Points at a local object, so it must be null again before the facade goes out of scope.
    m_currentFacade = &facade;
    if (kind == kSystemIn)
      result = facade.OnHostSystemSendAll(kAllButPlu);
    else if (kind == kMachineIn)
      result = facade.OnHostMachineSendAll();
    else
      result = facade.OnHostWizardSendAll();
    m_currentFacade = nullptr;
  }
  if (!tempName.empty())
    QFile::remove(QString::fromStdString(tempName));
  return result;
}
