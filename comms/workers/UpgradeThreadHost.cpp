// Host-protocol jobs: a whole data kind moves between the worker's host data
// file and a scale that speaks the host command protocol, through the
// conversion facade. Every job ends with exactly one WM_HOST_FINAL_STATUS.
#include "comms/workers/ConnectBalloon.h"
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"

#include "comms/socket/DCUSocket.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/datafile/ReportScaleAndFile.h"
#include "core/host/HComms.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/waits/Waits.h"

#include <iterator>

namespace {

// Also the answer for a message that has no job, and the starting result in HandleHostMessage
// until the socket handle is taken.
constexpr int kSocketNotTaken = -1116;
constexpr int kNotConnected = -100;
constexpr int kUserDeclined = -105;
constexpr DWORD kPauseBeforeConnectMs = 250;
constexpr BYTE kAllSystemData = 255;
constexpr char kSendKinds[] = "ABCDEFGLPS";

// Ties a window message to the facade call that serves it. The lambdas capture nothing, which lets
// them convert to plain function pointers; what they need comes in as arguments. The send flag
// makes HandleHostMessage compare the file with the scale first, so a new job that writes the
// file's data to the scale must set it. Deleting logos and resetting the keyboard leave it false.
struct HostJob {
  UINT message;
  bool send;
  int (*run)(CFileConvert& facade, LPARAM argument, int saveLoadTypes);
};

constexpr HostJob kHostJobs[] = {
  {WM_HOST_PLU_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostPLUReceiveAll(); }},
  {WM_HOST_SYSTEM_RECEIVE_ALL, false,
   [](CFileConvert& f, LPARAM, int types) {
     // The types must be set before the receive starts, as this job passes its selection through
     // the facade's state rather than as an argument.
     f.SetSaveLoadTypes(static_cast<DWORD>(types));
     return f.OnHostSystemReceiveAll();
   }},
  {WM_HOST_TOTALS_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM a, int) { return f.OnHostTotalsReceiveAll(a); }},
  {WM_HOST_LABELS_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostLabelsReceiveAll(); }},
  {WM_HOST_MACHINE_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostMachineReceiveAll(); }},
  {WM_HOST_LOGOS_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostLogosReceiveAll(); }},
  {WM_HOST_WIZARD_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostWizardReceiveAll(); }},
  {WM_HOST_CARCASS_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostCarcassReceiveAll(); }},
  {WM_HOST_NUTRI_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostNutriReceiveAll(); }},
  {WM_HOST_EMAIL_ALERT_RECEIVE_ALL, false,
   [](CFileConvert& f, LPARAM, int) { return f.OnHostEmailAlertReceiveAll(); }},
  {WM_HOST_KEYBOARD_RECEIVE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostKeyboardReceiveAll(); }},
  {WM_HOST_PLU_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostPLUSendAll(); }},
  {WM_HOST_SYSTEM_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostSystemSendAll(kAllSystemData); }},
  {WM_HOST_LABELS_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostLabelsSendAll(); }},
  {WM_HOST_MACHINE_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostMachineSendAll(); }},
  {WM_HOST_LOGOS_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostLogosSendAll(); }},
  {WM_HOST_WIZARD_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostWizardSendAll(); }},
  {WM_HOST_CARCASS_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostCarcassSendAll(); }},
  {WM_HOST_NUTRI_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostNutriSendAll(); }},
  {WM_HOST_EMAIL_ALERT_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostEmailAlertSendAll(); }},
  {WM_HOST_KEYBOARD_SEND_ALL, true, [](CFileConvert& f, LPARAM, int) { return f.OnHostKeyboardSendAll(); }},
  {WM_HOST_LOGOS_DELETE_ALL, false, [](CFileConvert& f, LPARAM, int) { return f.OnHostLogosDeleteAll(); }},
  {WM_HOST_KEYBOARD_RESET, false, [](CFileConvert& f, LPARAM a, int) { return f.OnHostKeyboardReset(a); }},
};

const HostJob* FindHostJob(UINT message)
{
  for (const HostJob& job : kHostJobs)
    if (job.message == message)
      return &job;
  return nullptr;
}

} // namespace

// Returns 1 only when both channels connect and the scale's version index equals m_versionIndex.
// The scale type and software version are overwritten even when the indexes differ. If the worker
// expects index 7 and the scale gives 8, the result is 0 although both connections worked.
int CUpgradeThread::ConnectToHost(CHComms& link)
{
  IConnectBalloon* balloon = GetConnectBalloon();
  if (balloon)
    balloon->Show(m_address);
  const bool connected = link.Connect(m_address, CHComms::kHostCommandPort) != 0;
  // Closed before the result is tested, so a failed connection does not leave the balloon on
  // screen.
  if (balloon)
    balloon->Close();
  if (!connected)
    return 0;
  CDCUSocket versionSocket(true);
  if (!versionSocket.Connect(m_address, CDCUSocket::kVersionPort))
    return 0;
  int productCode = 0;
  std::string softwareVersion;
  const int index = versionSocket.GetProtocolVersionIndex(productCode, softwareVersion);
  m_scaleType = productCode;
  m_softwareVersion = softwareVersion;
  // Byte order and CPU type come from the version channel and must be on the link before the
  // facade exchanges data over it.
  link.SetTargetEndian(versionSocket.GetTargetEndian());
  link.SetCPUType(versionSocket.GetCPUType());
  return index == m_versionIndex ? 1 : 0;
}

// The facade is given the link's address, so the link must outlive it; HandleHostMessage declares
// the link first for that reason. A null result covers both a failed connection and a version
// mismatch.
std::unique_ptr<CFileConvert> CUpgradeThread::HostConnectForBackup(CHComms& link)
{
  if (!ConnectToHost(link))
    return nullptr;
  auto facade = std::make_unique<CFileConvert>(&link, m_hostDataFile, m_notifyTarget.Get(), m_scaleType, m_keepUpdate);
  facade->OverideScaleMode(1);
  facade->SetConnectedScaleVersionString(m_softwareVersion);
  facade->LoadConversionClass(m_versionIndex);
  return facade;
}

void CUpgradeThread::HandleHostMessage(UINT job, WPARAM socket, LPARAM argument)
{
  const HostJob* entry = FindHostJob(job);
  if (!entry) {
    // A message number without a job still gets its one answer.
    PostFinalHostStatus(kSocketNotTaken);
    return;
  }
  BeginBusy();
  m_resultMap.clear();
  // Cleared before the pause and the connection, which can take time, so that a cancel arriving
  // during them is kept and seen below.
  m_hostCancelled = false;
  int result = kSocketNotTaken;
  if (TakeHostSocketHandle(static_cast<qintptr>(socket))) {
    CHComms link;
    link.SetPacketRetries(m_packetRetries);
    SleepAndYield(ScaledPause(kPauseBeforeConnectMs));
    std::unique_ptr<CFileConvert> facade = m_quitting ? nullptr : HostConnectForBackup(link);
    // Tested before the null facade, so a cancelled connection is answered as declined and not as
    // a connection failure. A quit leaves the facade null and is answered as not connected.
    if (m_hostCancelled) {
      // Stopped while it connected: nothing was exchanged yet.
      result = kUserDeclined;
    } else if (!facade) {
      result = kNotConnected;
    } else {
      // Published only while the job runs, so that OnHostCancelTransfer can reach it, and cleared
      // before the facade is destroyed at the end of the block.
      m_currentFacade = facade.get();
      facade->SetCommsErrorMap(&m_resultMap);
      // The file check runs for send jobs only, and a refusal there skips the transfer and gives
      // the same code as a cancel.
      result = entry->send && !FileMatchesScale() ? kUserDeclined : entry->run(*facade, argument, m_saveLoadTypes);
      m_currentFacade = nullptr;
    }
  }
  // By now the facade and the link have been destroyed, so the receiver of the status does not
  // overlap with this job's connection.
  PostFinalHostStatus(result);
  EndBusy();
}

// Type and version index must both match to pass without a question. A file of index 4 for a scale
// of index 5 is put to the user, and any answer except TZ_IDNO lets the send go on. ConnectToHost
// must have run, as it refreshes m_scaleType.
bool CUpgradeThread::FileMatchesScale()
{
  char letter = 0;
  int fileScaleType = 0;
  const int fileIndex = GetFileVersionIndex(m_hostDataFile, kSendKinds, &letter, &fileScaleType);
  if (fileScaleType == m_scaleType && fileIndex == m_versionIndex)
    return true;
  return ReportScaleAndFile(m_address.c_str(), m_versionIndex, m_scaleType, m_hostDataFile.c_str(), fileIndex,
                            fileScaleType) != TZ_IDNO;
}

// The flag covers a job that is still connecting and has no facade yet, a running exchange is
// stopped through the facade, and the backup set's own link is aborted separately.
void CUpgradeThread::OnHostCancelTransfer()
{
  m_hostCancelled = true;
  if (m_currentFacade)
    m_currentFacade->StopHostTransfer();
  if (m_hostLink)
    m_hostLink->AbortComms();
}
