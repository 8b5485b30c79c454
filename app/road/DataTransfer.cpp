/*
 * Moves a data file, or a single remote command, between the PC and the scale, and shows its
 * progress. OpenConnection settles how the scale is reached. With the host protocol the progress
 * dialog does the work over a connection of its own; otherwise a TCP or serial link is held here.
 * The link's steps and the dialog's requests arrive at this hidden widget as WM_DCU_MESSAGE, and
 * OnDCUMessage turns them into dialog updates, timer starts and the end of the transfer.
 * CloseConnection is the common way out: it drops link, socket and dialog together and stops both
 * timers.
 */
#include "app/road/DataTransfer.h"

#include "app/gui/BalloonHelp.h"
#include "app/gui/RestoreKeysDlg.h"
#include "app/transfer/DCUProgress.h"
#include "app/transfer/DataFileHelpers.h"
#include "comms/link/DCUSerial.h"
#include "comms/link/DCUTcp.h"
#include "comms/socket/DCUSocket.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/BackupFile.h"
#include "core/datafile/DCUError.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "platform/messages/AppMessage.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <QThread>
#include <QTimer>

namespace {

// Each filter is a description and a pattern parted by a bar, and a double bar ends the list.
const char kAllFilesFilter[] = "All Files (*.*)|*.*||";

// Reads a period in milliseconds from the settings. A negative entry falls back to the default,
// while 0 is kept: with a default of 5000, an entry of -1 gives 5000 and an entry of 0 gives 0, so
// a timer fires as soon as the event loop runs.
int TimerPeriod(const char* entry, int defaultMs)
{
  const int ms = GetProfileInt(CDataTransfer::kTimerSection, entry, defaultMs);
  return ms >= 0 ? ms : defaultMs;
}

void ShowError(const char* key, UINT textId)
{
  TzMessageBox(GetLangString(3, key, textId), TZ_MB_OK | TZ_MB_ICONSTOP);
}

// No is the default button, so pressing Enter without reading changes nothing on the scale.
bool AskYesNo(const std::string& question)
{
  return TzMessageBox(question, TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) == TZ_IDYES;
}

// The link waits for the scale's ACK to a logo delete as long as the frame
// waits for any remote command's answer.
void SetRemoteAckWait(CDCUBase* link, DWORD ms)
{
  // The timeout is set on the concrete link types, hence the casts. A null link matches neither
  // and is left alone.
  if (auto* tcp = dynamic_cast<CDCUTcp*>(link))
    tcp->SetAckTimeout(ms);
  else if (auto* serial = dynamic_cast<CDCUSerial*>(link))
    serial->SetAckTimeout(ms);
}

} // namespace

CDataTransfer::CDataTransfer(QWidget* frame, Frame hooks) : QWidget(frame), m_frame(frame), m_hooks(std::move(hooks))
{
  // Of() finds the object by this name, so both strings must stay the same; otherwise Attach would
  // make a second transfer object for the frame.
  setObjectName(QStringLiteral("DataTransfer"));
  // A window of its own only so that the progress dialog finds the frame.
  hide();
  // Both timers are single shot and children of this widget: one start gives at most one timeout,
  // and starting a running one begins its period anew.
  m_remoteReply = new QTimer(this);
  m_remoteReply->setSingleShot(true);
  connect(m_remoteReply, &QTimer::timeout, this, [this] { OnRemoteReplyTimeOut(); });
  m_firstData = new QTimer(this);
  m_firstData->setSingleShot(true);
  connect(m_firstData, &QTimer::timeout, this, [this] { OnFirstDataTimeOut(); });
}

CDataTransfer::~CDataTransfer()
{
  m_remoteReply->stop();
  m_firstData->stop();
  // The link goes before the socket because a TCP link works on the raw pointer of the socket
  // owned here.
  m_link.reset();
  m_socket.reset();
  delete m_progress.data();
}

CDataTransfer* CDataTransfer::Attach(QWidget* frame, Frame hooks)
{
  // A second call for the same frame returns the object already there and drops the new hooks. A
  // null frame gives null.
  if (CDataTransfer* transfer = Of(frame))
    return transfer;
  return frame ? new CDataTransfer(frame, std::move(hooks)) : nullptr;
}

CDataTransfer* CDataTransfer::Of(const QWidget* frame)
{
  // The search stops at the frame's direct children, where the constructor puts the object.
  return frame ? frame->findChild<CDataTransfer*>(QStringLiteral("DataTransfer"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

std::string CDataTransfer::GetScaleAddressText() const { return m_hooks.scaleIP ? m_hooks.scaleIP() : std::string(); }

// True only while a socket is held here. A host transfer has given its socket up by the time its
// dialog opens, so it counts as not open, as does a serial link.
bool CDataTransfer::IsTcpConnectionOpen() const { return m_socket != nullptr; }

CDCUProgress* CDataTransfer::GetProgress() const { return static_cast<CDCUProgress*>(m_progress.data()); }

// The frame's hook is told of each change, null included, so its copy of the pointer doesn't
// outlive the dialog's use.
void CDataTransfer::SetProgress(CDCUProgress* progress)
{
  m_progress = progress;
  if (m_hooks.setProgress)
    m_hooks.setProgress(progress);
}

void CDataTransfer::DestroyProgress()
{
  CDCUProgress* progress = GetProgress();
  if (!progress)
    return;
  // Cleared before the deferred delete, so OpenConnection sees the transfer as over at once, even
  // though the dialog object lives until control returns to the event loop.
  SetProgress(nullptr);
  // The dialog may be inside its own button's handling (a remote request it
  // sent here), so it goes once that has returned.
  progress->hide();
  progress->deleteLater();
}

// ---- Connection ---------------------------------------------------------------

int CDataTransfer::OpenConnection(int& versionIndex, int* scaleType)
{
  // One transfer at a time: a host transfer holds no link, only its dialog.
  if (m_progress)
    return kNoConnection;
  const int media = m_hooks.media ? m_hooks.media() : 0;
  const std::string address = GetScaleAddressText();
  // Whatever fails this test goes on to the serial branch below, an address that isn't valid
  // included. versionIndex is written only in here; over serial it keeps the caller's value.
  if (!m_socket && (media == kMediaLan || media == kMediaModem) && CDCUSocket::IsValidIP(address) == 1) {
    m_socket = std::make_unique<CDCUSocket>(false);
    // The guarded pointer turns null if the balloon is destroyed while the connection is being
    // made, which is why it is tested before each close.
    QPointer<CBalloonHelp> balloon;
    WaitForConnectBalloonMsg(balloon, address, m_frame);
    int kind = kNoConnection;
    bool failed = !m_socket->Connect(address, kLinkPort);
    if (!failed) {
      // The version must be known first, as it decides between the two protocols. scaleType may be
      // null: the remote commands pass none.
      versionIndex = m_socket->GetProtocolVersionIndex(scaleType);
      if (versionIndex < 0) {
        if (balloon)
          balloon->close();
        TzMessageBox(GetLangString(3, "unsupportedVersion", 5525), TZ_MB_OK | TZ_MB_ICONSTOP);
        CloseConnection();
        return kNoConnection;
      }
      if (DCUHostCommsSupport(versionIndex)) {
        // The progress dialog's worker makes its own connection; this one
        // only shows that the port takes one.
        CDCUSocket host(false);
        failed = !host.Connect(address, kHostPort);
        if (!failed) {
          kind = kHostProtocol;
          // Lets go of the first socket, so a return of kHostProtocol means that neither link nor
          // socket is held here.
          CloseConnection();
        }
      } else {
        // The link borrows the socket; m_socket stays its owner and has to outlive the link.
        m_link = std::make_unique<CDCUTcp>(m_socket.get(), static_cast<QObject*>(this));
        kind = kTcpLink;
      }
    }
    if (balloon)
      balloon->close();
    // A refused link port and a refused host port end here alike, with one message.
    if (failed) {
      ShowError("cantConnectNet", 5538);
      CloseConnection();
      return kNoConnection;
    }
    return kind;
  }
  if (!m_link) {
    auto serial = std::make_unique<CDCUSerial>(static_cast<QObject*>(this), RegGetScaleType());
    if (serial->SetupPort()) {
      // Only a port that was set up becomes m_link, so a link that exists can be used.
      m_link = std::move(serial);
      return kSerialLink;
    }
    // The port object is destroyed before the message box opens, so it isn't kept while the user
    // reads.
    serial.reset();
    TzMessageBox(GetLangString(3, "probsWithPort", 5574), TZ_MB_OK | TZ_MB_ICONSTOP);
    CloseConnection();
    return kNoConnection;
  }
  return kNoConnection;
}

void CDataTransfer::CloseConnection()
{
  // The link first: it answers a tail the scale still waits for on the socket.
  m_link.reset();
  // Can run with nothing open, as each step then does nothing; error paths call it without
  // checking how far they got.
  m_socket.reset();
  DestroyProgress();
  m_remoteReply->stop();
  m_firstData->stop();
}

// ---- Send and receive ---------------------------------------------------------

void CDataTransfer::OnSend()
{
  CFileSaveExtDlg dialog(TRUE, nullptr, nullptr, 0, kAllFilesFilter, m_frame);
  dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "transmitDataFile", 6008)));
  if (dialog.exec() != QDialog::Accepted)
    return;
  const std::string path = dialog.GetPathName();
  char kind = 0;
  fileFormat format = fileFormatBlockData;
  // A negative result is itself the error code to show; otherwise kind and format have been filled
  // in.
  const int result = GetFileDetailsChecked(path, -1, &kind, &format);
  if (result < 0) {
    DisplayDCUFileError(static_cast<DCUERROR>(result));
    return;
  }
  m_fileKind = static_cast<BYTE>(kind);
  SendFile(path, format, false, false);
}

// FALSE comes back only for a file in the wrong format or one that can't be opened. TRUE also
// covers a connection that wasn't made and a transfer that has merely begun.
BOOL CDataTransfer::SendFile(const std::string& path, fileFormat format, bool deleteAfter, bool forceUpdate)
{
  int versionIndex = -1;
  int scaleType = 0;
  m_linkKind = OpenConnection(versionIndex, &scaleType);
  if (m_linkKind < 0)
    return TRUE;
  if (m_linkKind == kHostProtocol) {
    auto* progress = new CDCUProgress(this, CDCUProgress::kSend, path, versionIndex, scaleType, deleteAfter ? TRUE : FALSE,
                                      forceUpdate ? TRUE : FALSE);
    SetProgress(progress);
    progress->SelectDataTypeButton(static_cast<char>(m_fileKind));
    // The kind serves one dialog and is then cleared, so a later transfer started without one
    // doesn't show the button of this file.
    m_fileKind = 0;
    return TRUE;
  }
  // Tested after the host branch has returned: only the link is limited to block data.
  if (format != fileFormatBlockData) {
    TzMessageBox(GetLangString(3, "fileNeedsConverting", 5529), TZ_MB_OK | TZ_MB_ICONSTOP);
    CloseConnection();
    return FALSE;
  }
  if (m_link->OpenDCUFileRead(path, deleteAfter ? 1 : 0) != 1) {
    ShowError("fileNotOpened", 5552);
    CloseConnection();
    return FALSE;
  }
  if (forceUpdate)
    m_link->SetFileMode('U');
  // The dialog is built by the handler that also takes the link's steps: code 1 with value 1 for
  // sending, where ReceiveFile passes 0.
  SendAppMessage(this, WM_DCU_MESSAGE, 1, 1);
  return TRUE;
}

void CDataTransfer::OnReceive()
{
  CFileSaveExtDlg dialog(FALSE, nullptr, nullptr, CFileSaveExtModel::kOverwritePrompt, kAllFilesFilter, m_frame);
  dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "receiveDataFile", 6007)));
  if (dialog.exec() != QDialog::Accepted)
    return;
  const std::string path = dialog.GetPathName();
  // The data hasn't come yet, so the kind is taken from the extension of the chosen name; OnSend
  // gets it from the file itself.
  m_fileKind = static_cast<BYTE>(GetDataKindFromExtension(path));
  ReceiveFile(path);
}

// The connection comes first, then the backup, then the opening for writing. A scale that can't be
// reached thus leaves an existing file untouched, and the old contents are copied before the new
// file is opened.
void CDataTransfer::ReceiveFile(const std::string& path)
{
  int versionIndex = -1;
  int scaleType = 0;
  m_linkKind = OpenConnection(versionIndex, &scaleType);
  if (m_linkKind < 0)
    return;
  // An earlier file of that name is kept; without that copy nothing is received.
  if (!CreateBackupFile(path.c_str())) {
    CloseConnection();
    return;
  }
  if (m_linkKind == kHostProtocol) {
    auto* progress = new CDCUProgress(this, CDCUProgress::kReceive, path, versionIndex, scaleType, FALSE, FALSE);
    SetProgress(progress);
    progress->SelectDataTypeButton(static_cast<char>(m_fileKind));
    m_fileKind = 0;
    return;
  }
  if (!m_link->OpenDCUFileWrite(path)) {
    ShowError("fileNotOpened", 5552);
    CloseConnection();
    return;
  }
  SendAppMessage(this, WM_DCU_MESSAGE, 1, 0);
}

// ---- Remote commands ------------------------------------------------------------

void CDataTransfer::StartRemoteCommand(int versionIndex, int code)
{
  auto* progress = new CDCUProgress(this, versionIndex);
  SetProgress(progress);
  progress->SendRemoteCommand(code);
}

void CDataTransfer::OnDeleteLogos()
{
  // Asked before connecting, so a No costs no connection.
  if (!AskYesNo(GetLangString(3, "removeAllLogos", 5541)))
    return;
  int versionIndex = -1;
  m_linkKind = OpenConnection(versionIndex, nullptr);
  if (m_linkKind < 0)
    return;
  if (m_linkKind == kHostProtocol) {
    StartRemoteCommand(versionIndex, static_cast<int>(kDeleteLogosCode));
    return;
  }
  SendRemoteCode(kDeleteLogosCode);
}

void CDataTransfer::OnRestoreKeyboards()
{
  int versionIndex = -1;
  m_linkKind = OpenConnection(versionIndex, nullptr);
  if (m_linkKind != kHostProtocol) {
    // Fixed keyboards are restored only over the host protocol.
    ShowError("cantConnectNet", 5538);
    if (m_link || m_socket)
      CloseConnection();
    return;
  }
  const EDIT_LIMITS limits = m_hooks.editorLimits ? m_hooks.editorLimits() : EDIT_LIMITS{};
  CRestoreKeysDlg dialog(&limits);
  dialog.DoModal();
  const int code = dialog.GetKeyboardCode();
  // Leaving here needs no CloseConnection: the host protocol left no link or socket behind, and no
  // progress dialog exists yet.
  if (code == -1)
    return;
  if (!AskYesNo(GetLangString(7, "restoreDefaults", 6674) + "\n" + GetLangString(4, "areYouSure", 6001)))
    return;
  StartRemoteCommand(versionIndex, code);
}

// ---- The link's steps and the dialog's requests ---------------------------------

bool CDataTransfer::event(QEvent* event)
{
  // The result is stored in the message for its sender, and other events go on to QWidget.
  if (CAppMessageEvent* message = AsAppMessage(event); message && message->Message() == WM_DCU_MESSAGE) {
    message->SetResult(OnDCUMessage(message->WParam(), message->LParam()));
    return true;
  }
  return QWidget::event(event);
}

// Codes 1 to 10 follow a transfer or command: start, the command's arrival, data steps, the end
// with its count, a command's outcome, and errors. The remaining cases are requests from the
// dialog. The answer is 1 for every code, unknown ones too.
LRESULT CDataTransfer::OnDCUMessage(WPARAM code, LPARAM value)
{
  switch (code) {
  case 1: {
    auto* progress = new CDCUProgress(this, static_cast<int>(value), m_link ? m_link->GetFileSize() : 0);
    SetProgress(progress);
    progress->SelectDataTypeButton(static_cast<char>(m_fileKind));
    m_fileKind = 0;
    break;
  }
  case 2:
    // One wait hands over to the next: the reply has come, and now the first data must arrive
    // within its own period.
    m_remoteReply->stop();
    m_firstData->start(TimerPeriod(kFirstDataEntry, kFirstDataMs));
    if (CDCUProgress* progress = GetProgress()) {
      // The dialog stays waiting until the first data: a cancel before them
      // has nothing to lose and ends without a question.
      if (value == 17) {
        progress->SetStatusText(GetLangString(9, "sendingData", 6702));
      } else if (value == 18) {
        progress->EnableDataButtons(-2, CDCUProgress::kReceive);
        progress->SetStatusText(GetLangString(9, "collectingData", 6703));
      } else {
        progress->SetStatusText(GetLangString(9, "badCommand", 6704));
      }
      progress->UpdateProgressText();
    }
    break;
  case 3:
  case 4:
    if (CDCUProgress* progress = GetProgress(); progress && m_link) {
      // Data clears the waiting state, also when OnFirstDataTimeOut had set it again, so a
      // transfer that starts late carries on as usual.
      progress->SetWaitingForCommand(false);
      progress->SetBytesTransferred(m_link->GetBytesProcessed());
      progress->StepProgress();
    }
    // Only code 2 starts this timer, so it covers the wait for the first data and not the gaps
    // between later blocks.
    m_firstData->stop();
    break;
  case 5:
  case 6:
    EndBlockTransfer(code, value);
    break;
  case 7:
    TzMessageBox(GetLangString(3, "commandProcessed", 5546), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    CloseConnection();
    break;
  case 8:
    TzMessageBox(GetLangString(3, "commandFailed", 5547), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    CloseConnection();
    break;
  case 9:
  case 10:
    DestroyProgress();
    // An error that arrives after the connection was closed is dropped without a box.
    if (m_link || m_socket) {
      CDCUBase::ErrorMessageBox(static_cast<UINT>(value));
      CloseConnection();
    }
    break;
  case CDCUProgress::kCancelLink:
  case CDCUProgress::kEndTransfer:
    // The link is told to cancel while it still exists; a host transfer has none, and closing is
    // enough.
    if (m_link)
      m_link->CancelProcess();
    CloseConnection();
    break;
  case CDCUProgress::kRemoteRequest:
    SendRemoteCode(value);
    break;
  default:
    break;
  }
  return 1;
}

void CDataTransfer::SendRemoteCode(LPARAM code)
{
  if (m_linkKind == 2 || m_linkKind == kNoConnection)
    return;
  if (m_linkKind == kHostProtocol) {
    if (CDCUProgress* progress = GetProgress())
      progress->SendRemoteCommand(static_cast<int>(code));
    return;
  }
  if (m_link)
    SetRemoteAckWait(m_link.get(), static_cast<DWORD>(TimerPeriod(kRemoteReplyEntry, kRemoteReplyMs)));
  if (m_link && m_link->SendRemoteDCUMessage(static_cast<long>(code), 0)) {
    // Started only once the command was accepted for sending. Code 2 stops it, and so does
    // CloseConnection on any outcome.
    m_remoteReply->start(TimerPeriod(kRemoteReplyEntry, kRemoteReplyMs));
    return;
  }
  ShowError("remoteCommandError", 5566);
  CloseConnection();
}

// Code 5 ends a receive and code 6 a send; count is the number shown to the user.
void CDataTransfer::EndBlockTransfer(WPARAM code, LPARAM count)
{
  if (CDCUProgress* progress = GetProgress(); progress && m_link)
    progress->SetBytesTransferred(m_link->GetBytesProcessed());
  m_firstData->stop();
  // The scale's last characters settle before the connection closes.
  QThread::msleep(static_cast<unsigned long>(TimerPeriod(kEndPauseEntry, kEndPauseMs)));
  // A minimized window is restored first, so the closing message is seen.
  if (QWidget* window = m_frame ? m_frame->window() : nullptr; window && window->isMinimized())
    window->showNormal();
  // Copied now because closing destroys the link that knows the name. The extension is added
  // afterwards, and only to a received file.
  const std::string file = m_link ? m_link->GetWorkingFile() : std::string();
  CloseConnection();
  if (code == 5 && !file.empty())
    AddKindExtension(file);
  const char* key = code == 5 ? "charsReceived" : "charsSent";
  const UINT textId = code == 5 ? 6706 : 6705;
  // A count of 1200 with code 5 shows "1200 " followed by the charsReceived text.
  TzMessageBox(std::to_string(static_cast<long long>(count)) + " " + GetLangString(9, key, textId),
               TZ_MB_OK | TZ_MB_ICONINFORMATION);
}

void CDataTransfer::OnRemoteReplyTimeOut()
{
  // Closed before the message, so no link stays open while the box waits for the user.
  CloseConnection();
  ShowError("remoteCommandError", 5566);
}

void CDataTransfer::OnFirstDataTimeOut()
{
  // The transfer stays open: a cancel from here on ends it without a question.
  if (CDCUProgress* progress = GetProgress())
    progress->SetWaitingForCommand(true);
  ShowError("timedOutBeforeNextChar", 5586);
}
