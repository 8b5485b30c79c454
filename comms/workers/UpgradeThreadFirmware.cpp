// Identifying a scale and upgrading its boot loader and application. Every
// step sends a text command and waits for a reply word; the reply timer
// bounds each wait, and the scale fetches and stores images through the PC's
// TFTP server under plain names inside the server's own folder.
#include "comms/workers/FirmwareStaging.h"
#include "comms/workers/UpgradeThread.h"

#include "comms/socket/ScaleCommands.h"
#include "core/host/HComms.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/waits/Waits.h"

#include <algorithm>
#include <cstring>

namespace {

// The periods here are passed as the last argument of SendMsgToScale, while the pauses are scaled
// by ScaledPause and slept through between steps of a connection.
constexpr UINT kModeQueryPeriodMs = 50;
constexpr UINT kLongReplyPeriodMs = 300;
constexpr DWORD kConnectSettleMs = 1250;
constexpr DWORD kReconnectPauseMs = 1000;

} // namespace

// ---- Sockets ------------------------------------------------------------------

bool CUpgradeThread::ConnectCommandSocket()
{
  // A fresh socket replaces the earlier one on every attempt, and it stays in the member even when
  // the connection fails. A non-null m_commandSocket therefore does not prove that the scale is
  // connected. The error code is copied out because the next attempt destroys the socket that
  // holds it.
  m_commandSocket = std::make_unique<CDCUSocket>(static_cast<IDCUSocketReader*>(this));
  if (m_commandSocket->Connect(m_address, CDCUSocket::kTextCommandPort))
    return true;
  m_lastSocketError = m_commandSocket->GetLastSocketError();
  return false;
}

// Failure here is not always fatal, so it is only returned and the caller decides: TakeReply
// reports the lack of a version channel, while OnReconnect falls back to the serial link kind.
bool CUpgradeThread::ConnectVersionSocket()
{
  m_versionSocket = std::make_unique<CDCUSocket>(static_cast<IDCUSocketReader*>(this));
  if (m_versionSocket->Connect(m_address, CDCUSocket::kVersionPort))
    return true;
  m_lastSocketError = m_versionSocket->GetLastSocketError();
  return false;
}

// Closes the connections but keeps both objects, so tests for a null socket elsewhere still pass
// after this call.
void CUpgradeThread::CloseScaleSockets()
{
  if (m_commandSocket)
    m_commandSocket->Close();
  if (m_versionSocket)
    m_versionSocket->Close();
}

int CUpgradeThread::LastSocketError() const
{
  return m_lastSocketError;
}

// ---- Jobs -------------------------------------------------------------------------

void CUpgradeThread::OnConnectToScale()
{
  BeginJob();
  BeginBusy();
  // The phase must be set before anything is sent, because SleepAndYield below serves the queue
  // and a reply can reach TakeReply during the pause.
  m_phase = UPHASE_MODE_QUERY;
  if (!ConnectCommandSocket()) {
    SendStatusToProcess(USTAT_UNREACHABLE, "");
  } else {
    // The greeting is given time to arrive before the mode is asked for. TakeReply ignores a bare
    // greeting in this phase, so only the answer to the second command moves the job on.
    SendMsgToScale(m_commandSocket.get(), scalecmd::kConnect, "", "", 0);
    SleepAndYield(ScaledPause(kConnectSettleMs));
    SendMsgToScale(m_commandSocket.get(), scalecmd::kWhichExe, "", "", kModeQueryPeriodMs);
  }
  EndBusy();
}

// Gives 100 units for each started block of m_tftpSpeed bytes, with one block extra when the size
// divides evenly. At a speed of 1000, 2500 bytes give 3500 / 1000 = 3, so 300; 2000 bytes also
// give 300, and an empty image still gives 100. The division comes before the multiplication, so
// the result is a multiple of 100. The sum is 64-bit and cannot wrap, and m_tftpSpeed must not be
// zero.
int CUpgradeThread::TransferWaitPeriod(DWORD imageSize) const
{
  const auto speed = static_cast<unsigned long long>(m_tftpSpeed);
  return static_cast<int>((imageSize + speed) / speed * 100);
}

// Starts the boot loader chain, which then advances from TakeReply: optional save, mode query,
// restart into the wide executable if the narrow one runs, then ProgramBoot. With m_saveFirst the
// mode query is not sent here but after the saved file has been taken over.
void CUpgradeThread::OnUpdateBoot()
{
  BeginJob();
  StartTimer(kProgressTimer, kProgressPeriodMs, 1);
  if (m_saveFirst) {
    m_phase = UPHASE_SAVE_BOOT;
    const std::string name = PutName(m_bttName, UPHASE_SAVE_BOOT);
    // An empty name means PutName has already reported the error, so nothing is sent and the job
    // ends here.
    if (!name.empty())
      SendMsgToScale(m_commandSocket.get(), scalecmd::kFileName, scalecmd::kPutBoot, name.c_str(),
                     static_cast<UINT>(TransferWaitPeriod(m_bootSize)));
    return;
  }
  m_phase = UPHASE_BOOT_MODE_QUERY;
  SendMsgToScale(m_commandSocket.get(), scalecmd::kWhichExe, "", "", kLongReplyPeriodMs);
}

// Mirrors OnUpdateBoot with the modes reversed: the application is programmed while the narrow
// executable runs, so a scale in the wide one is restarted first. This chain also has one more
// stage, a cold restart after programming and a reconnect that reports success.
void CUpgradeThread::OnUpdateApp()
{
  BeginJob();
  StartTimer(kProgressTimer, kProgressPeriodMs, 1);
  if (m_saveFirst) {
    m_phase = UPHASE_SAVE_APP;
    const std::string name = PutName(m_appName, UPHASE_SAVE_APP);
    if (!name.empty())
      SendMsgToScale(m_commandSocket.get(), scalecmd::kFileName, scalecmd::kPutApp, name.c_str(),
                     static_cast<UINT>(TransferWaitPeriod(m_appSize)));
    return;
  }
  m_phase = UPHASE_APP_MODE_QUERY;
  SendMsgToScale(m_commandSocket.get(), scalecmd::kWhichExe, "", "", kLongReplyPeriodMs);
}

// Entered straight from TakeReply when the scale is already in the wide executable, or from
// OnReconnect after a restart into it. The scale does the fetching, so the wait is sized from
// m_bootSize.
void CUpgradeThread::ProgramBoot()
{
  LogMsg("Updating Boot Loader");
  m_phase = UPHASE_PROGRAM_BOOT;
  const std::string name = StagedName(m_bootPath, UPHASE_PROGRAM_BOOT);
  if (!name.empty())
    SendMsgToScale(m_commandSocket.get(), scalecmd::kFileName, scalecmd::kGet, name.c_str(),
                   static_cast<UINT>(TransferWaitPeriod(m_bootSize)));
}

// Success of this transfer does not finish the job, unlike ProgramBoot: TakeReply goes on to a
// cold restart.
void CUpgradeThread::ProgramApp()
{
  LogMsg("Updating Application");
  m_phase = UPHASE_PROGRAM_APP;
  const std::string name = StagedName(m_appPath, UPHASE_PROGRAM_APP);
  if (!name.empty())
    SendMsgToScale(m_commandSocket.get(), scalecmd::kFileName, scalecmd::kGet, name.c_str(),
                   static_cast<UINT>(TransferWaitPeriod(m_appSize)));
}

void CUpgradeThread::OnWarmBoot()
{
  // The idle phase makes TakeReply drop whatever the scale still answers, so a late reply cannot
  // continue an earlier job.
  m_phase = UPHASE_IDLE;
  SendMsgToScale(m_commandSocket.get(), scalecmd::kRebootWarm, "", "", 0);
}

// Resumes a chain after the scale has restarted. The phase argument, not m_phase, selects the
// continuation: programming the boot loader, programming the application or reporting the finished
// upgrade. Any other phase only restores the command connection.
void CUpgradeThread::OnReconnect(UPHASE phase)
{
  BeginBusy();
  CloseScaleSockets();
  SleepAndYield(ScaledPause(kReconnectPauseMs));
  // The pause serves the queue, so a quit may have come in meanwhile; no new connection is opened
  // then. Each early return has to pair BeginBusy with EndBusy.
  if (m_quitting) {
    EndBusy();
    return;
  }
  if (!ConnectCommandSocket()) {
    ReportError(TERR_SOCKET, phase);
    EndBusy();
    return;
  }
  SendMsgToScale(m_commandSocket.get(), scalecmd::kConnect, "", "", 0);
  if (phase == UPHASE_BOOT_RESTART) {
    ProgramBoot();
  } else if (phase == UPHASE_APP_RESTART) {
    ProgramApp();
  } else if (phase == UPHASE_RESTART_AFTER_PROGRAM) {
    // A refused version channel does not fail the upgrade, since the image is already programmed.
    // It only changes the link kind recorded for later jobs, and success is reported either way.
    m_linkKind = ConnectVersionSocket() ? kLinkTcp : kLinkSerial;
    SendSuccessStatusToApp();
  }
  EndBusy();
}

// ---- Replies --------------------------------------------------------------------

void CUpgradeThread::ProcessPendingRead(const BYTE* data, UINT count, std::string& peer, UINT& port)
{
  // One record is reused for each delivery, so its contents last only until the next read. The
  // address is cut to fit its field with the closing NUL.
  THREAD_STATUS_DATA& reply = *m_replyRecord;
  const std::size_t addressLength = std::min(peer.size(), sizeof reply.szAddress - 1);
  std::memcpy(reply.szAddress, peer.data(), addressLength);
  reply.szAddress[addressLength] = '\0';
  reply.dwPort = port;
  // The sender is recognised by port alone, and data from a port whose socket has not been created
  // is dropped.
  const bool fromCommand = port == CDCUSocket::kTextCommandPort && m_commandSocket;
  const bool fromVersion = port == CDCUSocket::kVersionPort && m_versionSocket;
  if (!fromCommand && !fromVersion)
    return;
  // A chunk fills at most the text field, NUL included.
  const std::size_t length = std::min<std::size_t>(count, sizeof reply.szText - 1);
  std::memcpy(reply.szText, data, length);
  reply.szText[length] = '\0';
  // The length is kept apart from the text because a reply may contain NUL bytes, which would end
  // a plain string early.
  m_replyLength = length;
  // Taking a reply may wait (the version channel's connect), serving the
  // queue: a quit met meanwhile ends the thread from the queue afterwards,
  // never inside the socket's own delivery.
  BeginBusy();
  TakeReply(fromCommand);
  // The depth is lowered by hand so that a pending quit is posted as a step. With an outer job
  // still running the count stays above zero and nothing is posted here.
  if (--m_jobDepth == 0 && m_quitPending)
    PostContinue(kFinishQuitStep);
}

void CUpgradeThread::ConnectionEnded(std::string& /*peer*/, UINT& /*port*/)
{
  // A scale that restarts closes its connections; the reply timer decides.
}

// Advances the job by one step, according to the phase and the words found in the reply. A
// recognised answer stops the reply timer before the next command is sent, so the old wait cannot
// expire during the new step. Replies that match nothing are mostly ignored and leave the timer
// running, which bounds the wait.
void CUpgradeThread::TakeReply(bool fromCommandSocket)
{
  const auto* text = reinterpret_cast<const BYTE*>(m_replyRecord->szText);
  const int count = static_cast<int>(m_replyLength);
  auto has = [&](const char* word) { return scalecmd::ReplyContains(text, count, word); };
  // Copied once because the branches change m_phase, while error reports and the choice of the
  // next step need the phase the reply belongs to.
  const UPHASE phase = m_phase;
  switch (phase) {
  case UPHASE_MODE_QUERY:
    if (!fromCommandSocket)
      return;
    if (has(scalecmd::kNarrowExe)) {
      StopTimer(m_replyTimerId);
      SendStatusToProcess(USTAT_BOOT_LOADER_RUNS, "");
    } else if (has(scalecmd::kWideExe) || has(scalecmd::kLkAppExe)) {
      StopTimer(m_replyTimerId);
      m_phase = UPHASE_VERSION_QUERY;
      if (!ConnectVersionSocket())
        SendStatusToProcess(USTAT_NO_VERSION_CHANNEL, "");
      else
        SendMsgToScale(m_versionSocket.get(), scalecmd::kWhichVersion, "", "", kLongReplyPeriodMs);
    } else if (!has(scalecmd::kConnectedOk)) {
      // The greeting may come late; it must not end the wait for the mode.
      StopTimer(m_replyTimerId);
      SendStatusToProcess(USTAT_UNREACHABLE, "");
    }
    return;
  case UPHASE_VERSION_QUERY:
    // Text from the command socket is ignored here, so a late mode answer is not mistaken for the
    // version.
    if (!fromCommandSocket) {
      StopTimer(m_replyTimerId);
      m_identifyReply.assign(m_replyRecord->szText, m_replyLength);
      // The second version query waits on the socket that is delivering now.
      PostContinue(kIdentifyStep);
    }
    return;
  case UPHASE_SAVE_BOOT:
  case UPHASE_SAVE_APP:
    if (has(scalecmd::kTftpStatusOk)) {
      StopTimer(m_replyTimerId);
      // A failed takeover has already been reported. Stopping here keeps the scale from being
      // reprogrammed without its old image saved.
      if (!TakePutFile(phase))
        return;
      m_phase = phase == UPHASE_SAVE_BOOT ? UPHASE_BOOT_MODE_QUERY : UPHASE_APP_MODE_QUERY;
      SendMsgToScale(m_commandSocket.get(), scalecmd::kWhichExe, "", "", kLongReplyPeriodMs);
    } else if (has(scalecmd::kTftpStatusError)) {
      ReportError(TERR_TFTP, phase);
    }
    return;
  case UPHASE_BOOT_MODE_QUERY:
    if (has(scalecmd::kNarrowExe)) {
      StopTimer(m_replyTimerId);
      m_phase = UPHASE_BOOT_RESTART;
      SendMsgToScale(m_commandSocket.get(), scalecmd::kRebootWide, "", "", kLongReplyPeriodMs);
    } else if (has(scalecmd::kWideExe)) {
      StopTimer(m_replyTimerId);
      ProgramBoot();
    } else if (has(scalecmd::kErrorExe)) {
      ReportError(TERR_CANT_DETERMINE_MODE, phase);
    }
    return;
  case UPHASE_PROGRAM_BOOT:
    if (has(scalecmd::kTftpStatusOk)) {
      StopTimer(m_replyTimerId);
      SendSuccessStatusToApp();
    } else if (has(scalecmd::kTftpStatusError)) {
      ReportError(TERR_TFTP, phase);
    }
    return;
  case UPHASE_APP_MODE_QUERY:
    if (has(scalecmd::kWideExe)) {
      StopTimer(m_replyTimerId);
      m_phase = UPHASE_APP_RESTART;
      SendMsgToScale(m_commandSocket.get(), scalecmd::kRebootNarrow, "", "", kLongReplyPeriodMs);
    } else if (has(scalecmd::kNarrowExe) || has(scalecmd::kLkAppExe)) {
      StopTimer(m_replyTimerId);
      // The right executable is already running, so the restart and reconnect are skipped.
      ProgramApp();
    } else if (!has(scalecmd::kCompleted)) {
      ReportError(TERR_CANT_DETERMINE_MODE, phase);
    }
    return;
  case UPHASE_PROGRAM_APP:
    if (has(scalecmd::kTftpStatusOk)) {
      StopTimer(m_replyTimerId);
      m_phase = UPHASE_RESTART_AFTER_PROGRAM;
      SendMsgToScale(m_commandSocket.get(), scalecmd::kRebootCold, "", "", kLongReplyPeriodMs);
    } else if (has(scalecmd::kTftpStatusError)) {
      ReportError(TERR_TFTP, phase);
    }
    return;
  case UPHASE_RESTART_AFTER_PROGRAM:
    // The scale is restarting, so this connection is of no more use; OnReconnect opens a new one.
    if (m_commandSocket)
      m_commandSocket->Close();
    return;
  default:
    return;
  }
}

// Settles the link kind from the stored version reply. TCP is assumed, and the host link replaces
// it when the version index supports host commands and a trial connection succeeds. If such a
// scale refuses the trial, identification fails rather than falling back to TCP. A negative index
// skips the trial without being a failure itself.
void CUpgradeThread::Identify()
{
  m_linkKind = kLinkTcp;
  m_versionText = GetDCUVersionDetailsFromString(m_identifyReply);
  bool failed = !m_versionSocket;
  if (!failed) {
    int productCode = 0;
    std::string softwareVersion;
    m_versionIndex = m_versionSocket->GetProtocolVersionIndex(productCode, softwareVersion);
    m_softwareVersion = softwareVersion;
  }
  if (!failed && m_versionIndex >= 0 && DCUHostCommsSupport(m_versionIndex)) {
    CHComms probe;
    if (probe.Connect(m_address, CHComms::kHostCommandPort))
      m_linkKind = kLinkHost;
    else
      failed = true;
  }
  if (m_versionText.empty() || failed)
    SendStatusToProcess(USTAT_UNREACHABLE, "");
  else
    SendSuccessStatusToApp();
}

// ---- TFTP names -----------------------------------------------------------------

std::string CUpgradeThread::StagedName(const std::string& path, UPHASE phase)
{
  // An empty result means the error has been reported under the given phase, so callers only test
  // for emptiness and must not report again.
  std::string name;
  const int staged = firmware::StageImage(path, name);
  if (staged == firmware::kStaged)
    return name;
  ReportError(staged == firmware::kNoServer ? TERR_SERVER_OFF_LINE : TERR_COULD_NOT_OPEN_FILE, phase);
  return {};
}

std::string CUpgradeThread::PutName(const std::string& backupPath, UPHASE phase)
{
  std::string name;
  const int prepared = firmware::PreparePut(backupPath, name);
  if (prepared != firmware::kStaged) {
    ReportError(prepared == firmware::kNoServer ? TERR_SERVER_OFF_LINE : TERR_COULD_NOT_OPEN_FILE, phase);
    return {};
  }
  // Remembered for TakePutFile, which runs only after the scale's reply and needs the name under
  // which the file was stored.
  m_putStagedName = name;
  return name;
}

bool CUpgradeThread::TakePutFile(UPHASE phase)
{
  // Every phase other than UPHASE_SAVE_BOOT selects the application's file, so this must be called
  // from the two save phases only.
  const std::string& destination = phase == UPHASE_SAVE_BOOT ? m_bttName : m_appName;
  if (firmware::TakePut(m_putStagedName, destination))
    return true;
  ReportError(TERR_COULD_NOT_OPEN_FILE, phase);
  return false;
}
