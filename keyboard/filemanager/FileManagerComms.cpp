#include "keyboard/filemanager/FileManagerComms.h"

#include "comms/link/DCUTcp.h"
#include "comms/report/HostReport.h"
#include "comms/socket/DCUSocket.h"
#include "comms/socket/ScaleInfo.h"
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"
#include "comms/workers/WorkerMessages.h"
#include "core/host/HComms.h"
#include "platform/messages/AppMessage.h"
#include "platform/vertz418/VersionTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>

CFileManagerComms::CFileManagerComms(QObject* parent) : QObject(parent) {}

CFileManagerComms::~CFileManagerComms()
{
  m_events = nullptr;
  EndTransfer();
  EndWorker();
}

ScaleVersion CFileManagerComms::QueryVersion(const std::string& ip)
{
  ScaleVersion version;
  CDCUSocket socket(false);
  socket.SetVersionQueryTimeout(m_versionTimeout);
  if (!socket.Connect(ip, kLinkPort)) {
    version.index = -14;
    version.socketError = socket.GetLastSocketError();
    return version;
  }
  SCALEVERSION reply;
  int scaleType = -1;
  const bool verified = socket.VerifyScaleInfo(reply, scaleType);
  version.answered = socket.LastQueryAnswered();
  if (!verified || reply.strProtocol.empty())
    return version;
  const int index = reply.nProtocolPresent ? GetNearestProtocolIndex(reply.strProtocol.c_str())
                                           : GetVersionStringIndex(reply.strProtocol.c_str());
  if (index < 0)
    return version;
  version.index = index;
  version.host = DCUHostCommsSupport(index);
  version.scaleType = scaleType;
  version.endian = static_cast<char>(reply.nEndian);
  return version;
}

int CFileManagerComms::ConnectBlockLink(const std::string& ip)
{
  EndTransfer();
  m_socket = std::make_unique<CDCUSocket>(false);
  if (!m_socket->Connect(ip, kLinkPort)) {
    m_lastSocketError = m_socket->GetLastSocketError();
    m_socket.reset();
    return -7;
  }
  m_lastSocketError = 0;
  m_link = std::make_unique<CDCUTcp>(m_socket.get(), static_cast<QObject*>(this));
  return 0;
}

int CFileManagerComms::StartSend(const std::string& ip, const ScaleVersion& version, const DataKind& kind,
                                 const std::string& file)
{
  if (version.host)
    return StartHostJob(ip, version, kind.hostSend, 0, file);
  if (const int connected = ConnectBlockLink(ip); connected != 0)
    return connected;
  // The link deletes the converted file once it is done with it.
  if (!m_link->OpenDCUFileRead(file, 1)) {
    EndTransfer();
    return -6;
  }
  m_link->SetFileMode('U');
  if (!m_link->SendRemoteDCUMessage(kind.remoteSend, 0)) {
    EndTransfer();
    return -13;
  }
  return 0;
}

int CFileManagerComms::StartReceive(const std::string& ip, const ScaleVersion& version, const DataKind& kind,
                                    unsigned flags, const std::string& file)
{
  if (version.host)
    return StartHostJob(ip, version, kind.hostReceive, flags, file);
  if (ConnectBlockLink(ip) != 0)
    return -7;
  if (!m_link->OpenDCUFileWrite(file)) {
    EndTransfer();
    return -6;
  }
  if (!m_link->SendRemoteDCUMessage(kind.remoteReceive, 0)) {
    EndTransfer();
    return -13;
  }
  return 0;
}

int CFileManagerComms::StartHostJob(const std::string& ip, const ScaleVersion& version, UINT job, unsigned flags,
                                    const std::string& file)
{
  // The port must take a connection; the worker makes its own.
  {
    CDCUSocket probe(false);
    if (!probe.Connect(ip, kHostPort)) {
      m_lastSocketError = probe.GetLastSocketError();
      return -7;
    }
    m_lastSocketError = 0;
  }
  if (!m_worker) {
    m_worker = std::make_unique<CUpgradeThread>();
    m_worker->SetHostOnly(true);
    m_worker->SetNotifyWindow(this);
  }
  m_worker->SetAddress(ip);
  m_worker->SetVersionIndex(version.index);
  m_worker->SetScaleType(version.scaleType);
  m_worker->SetHostDataFile(file);
  if (flags)
    m_worker->SetSaveLoadTypes(static_cast<int>(flags));
  if (!m_worker->IsRunning() && !m_worker->ResumeThread())
    return -8;
  const qintptr socket = CreateHostSocketHandle();
  if (socket == -1)
    return -8;
  if (!m_worker->PostThreadMessage(job, static_cast<WPARAM>(socket), 0)) {
    CloseHostSocketHandle(socket);
    return -8;
  }
  m_hostJob = true;
  return 0;
}

void CFileManagerComms::EndTransfer()
{
  // The link first: it answers a tail the scale still waits for on the socket.
  m_link.reset();
  m_socket.reset();
  m_hostJob = false;
}

void CFileManagerComms::Cancel()
{
  if (m_worker && m_hostJob)
    m_worker->PostThreadMessage(WM_HOST_CANCEL_TRANSFER, 0, 0);
  // The link reports its cancel from the event loop.
  if (m_link)
    m_link->CancelProcess();
}

bool CFileManagerComms::AwaitingScaleAnswer() const { return m_link && m_link->IsAwaitingAnswer(); }

void CFileManagerComms::EndWorker()
{
  if (!m_worker)
    return;
  if (m_worker->IsRunning()) {
    m_worker->PostThreadMessage(WM_HOST_CANCEL_TRANSFER, 0, 0);
    m_worker->PostThreadMessage(WM_QUIT_THREAD, 0, 0);
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_worker->IsRunning() && elapsed.elapsed() < kWorkerEndMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      m_worker->WaitForThreadEnd(10);
    }
  }
  if (m_worker->IsRunning()) {
    // Never freed under a running thread.
    (void)m_worker.release();
    return;
  }
  m_worker.reset();
}

int CFileManagerComms::FirstTableError() const
{
  // Tables in the order the report lists them.
  if (!m_worker || m_worker->GetResultMap().empty())
    return 0;
  return m_worker->GetResultMap().begin()->second.result;
}

void CFileManagerComms::ShowTableReport(const std::string& ip)
{
  if (!m_worker)
    return;
  CHostReport report(ip.c_str());
  report.SetResultMap(&m_worker->GetResultMap());
  report.exec();
  m_worker->GetResultMap().clear();
}

bool CFileManagerComms::event(QEvent* event)
{
  CAppMessageEvent* message = AsAppMessage(event);
  if (!message)
    return QObject::event(event);
  const UINT id = message->Message();
  if (id == WM_DCU_MESSAGE) {
    const auto code = static_cast<int>(message->WParam());
    const auto value = static_cast<long>(message->LParam());
    message->SetResult(1);
    if (!m_events || !m_link)
      return true;
    switch (code) {
    case 5: m_events->OnFinalStatus(0, 0); break;
    case 6: m_events->OnFinalStatus(code, 0); break;
    case 9:
    case 10: m_events->OnFinalStatus(code, static_cast<int>(value)); break;
    default: m_events->OnLinkStep(code, value); break;
    }
    return true;
  }
  if (id == WM_HOST_FINAL_STATUS) {
    message->SetResult(1);
    m_hostJob = false;
    if (m_events)
      m_events->OnFinalStatus(static_cast<int>(message->WParam()), 0);
    return true;
  }
  if (id == WM_HOST_COMMS_UPDATE) {
    message->SetResult(1);
    const auto w = static_cast<DWORD>(message->WParam());
    const auto l = static_cast<DWORD>(message->LParam());
    if (m_events)
      m_events->OnHostProgress(static_cast<int>(w >> 16), static_cast<int>(w & 0xFFFF),
                               CHComms::GetNetCmdString(static_cast<int>(l >> 16)));
    return true;
  }
  return QObject::event(event);
}
