/*
 * Shows the progress of a transfer and lets the user choose, start and cancel one. In host mode
 * the dialog has its own worker: a button leads through OnDataTypeButton to StartHostJob, which
 * posts a job, and the worker's updates and final status come back as messages through event().
 * Without a worker a button passes a request to the owner instead. ShowFinal and OnCancel post
 * kEndTransfer to the owner, which ends the dialog. While the cancel question is open, the worker
 * is held and a final status waits for the answer.
 */
#include "app/transfer/DCUProgress.h"

#include "app/gui/AppSwitches.h"
#include "app/transfer/TotalsCollectDlg.h"
#include "app/transfer/WorkerRetirement.h"
#include "comms/report/HostErrorMsg.h"
#include "comms/report/HostReport.h"
#include "comms/report/SocketErrorMsg.h"
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"
#include "comms/workers/WorkerMessages.h"
// WM_DCU_MESSAGE comes with the block link (comms/link/DCUBase.h).
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/host/HComms.h"
#include "core/widgets/GradProgressCtrl.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"
#include "platform/prompt/UserPrompt.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The dialog posts this to itself when no socket can be made; event() treats it as a cancel.
constexpr UINT kWmClose = 0x0010;
// The longest the worker is held while the cancel question waits.
constexpr auto kLongestHold = std::chrono::minutes(10);

QString FromUtf8(const std::string& text)
{
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ButtonText(const char* key, UINT textId)
{
  // A text without a default id is a fixed one.
  return textId == 0 ? std::string(key) : GetLangString(9, key, textId);
}

// A test on the range of numbers: a job numbered between the two ends counts as a receive job, so
// the order of the message constants matters here and in IsSendJob.
bool IsReceiveJob(UINT job) { return job >= WM_HOST_PLU_RECEIVE_ALL && job <= WM_HOST_KEYBOARD_RECEIVE_ALL; }
bool IsSendJob(UINT job) { return job >= WM_HOST_PLU_SEND_ALL && job <= WM_HOST_KEYBOARD_SEND_ALL; }

std::string Printf(const char* format, unsigned long long a, unsigned long long b = 0)
{
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The placeholder must be two characters long, as "%1" is, because two are replaced. The search
// goes on behind the inserted number, so its digits are not searched again: "%1 of %2" with 5 for
// "%1" becomes "5 of %2".
std::string ReplaceArg(std::string text, const char* placeholder, unsigned long long value)
{
  const std::string number = std::to_string(value);
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + number.size()))
    text.replace(at, 2, number);
  return text;
}

} // namespace

// Shared between the dialog and the lambda queued to the worker. Each holds a shared_ptr, so the
// gate outlives whichever lets go first.
struct CDCUProgress::HoldGate {
  std::mutex mutex;
  std::condition_variable released;
  bool held = true;
};

// The total is what the percentage is worked out from; with 0 the progress text shows the amount
// received instead.
CDCUProgress::CDCUProgress(QObject* owner, int direction, DWORD total)
  : m_owner(owner), m_direction(direction), m_total(total)
{
  Build();
  OnInitDialog();
}

// The limits must be loaded before OnInitDialog, which enables buttons by them and starts the
// worker.
CDCUProgress::CDCUProgress(QObject* owner, int direction, const std::string& hostFile, int versionIndex,
                           int scaleType, BOOL deleteFileAfter, BOOL forceUpdate)
  : m_owner(owner), m_direction(direction), m_versionIndex(versionIndex), m_scaleType(scaleType),
    m_hostMode(true), m_forceUpdate(forceUpdate != FALSE), m_deleteFileAfter(deleteFileAfter != FALSE),
    m_hostFile(hostFile)
{
  LoadLimits(versionIndex, scaleType);
  Build();
  OnInitDialog();
}

// Takes the scale type from the registry and begins in the send direction, with no host file
// named.
CDCUProgress::CDCUProgress(QObject* owner, int versionIndex)
  : m_owner(owner), m_direction(kSend), m_versionIndex(versionIndex), m_scaleType(RegGetScaleType()),
    m_hostMode(true)
{
  LoadLimits(versionIndex, m_scaleType);
  Build();
  OnInitDialog();
}

CDCUProgress::~CDCUProgress()
{
  // Messages still queued for the dialog are not acted on any more.
  m_destroying = true;
  m_timer->stop();
  // A held worker would sit at the gate for up to kLongestHold, so it is let go before it is asked
  // to end.
  ReleaseWorker();
  const bool ended = RetireWorker(std::move(m_worker), m_stopBoundMs);
  // The file goes only once no worker can still be using it.
  if (m_hostMode && m_deleteFileAfter && ended && !m_hostFile.empty())
    QFile::remove(QString::fromStdString(m_hostFile));
}

// A failed read may leave the limits half filled, so they are set back to a fresh EDIT_LIMITS.
void CDCUProgress::LoadLimits(int versionIndex, int scaleType)
{
  CFileConvert converter(versionIndex, scaleType);
  if (!converter.GetEditorLimits(&m_limits))
    m_limits = EDIT_LIMITS{};
}

void CDCUProgress::Build()
{
  m_developer = tzapp::CAppSwitches::GetDeveloperFlag2();
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
  setModal(false);
  auto* layout = new QGridLayout(this);
  m_status = new QLabel(this);
  m_status->setObjectName(DialogControlName(IDC_STATUS_TEXT));
  layout->addWidget(m_status, 0, 0, 1, 4);
  m_progress = new CGradProgressCtrl(this);
  m_progress->setObjectName(DialogControlName(IDC_PROGRESS));
  m_progress->setMinimumHeight(20);
  layout->addWidget(m_progress, 1, 0, 1, 4);
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row) {
    auto* button = new QPushButton(this);
    button->setObjectName(DialogControlName(GetDataTypeButton(row).id));
    layout->addWidget(button, 2 + static_cast<int>(row / 4), static_cast<int>(row % 4));
    connect(button, &QPushButton::clicked, this, [this, row] { OnDataTypeButton(row); });
    m_buttons[row] = button;
  }
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName(DialogControlName(IDC_CANCEL));
  layout->addWidget(m_cancel, 5, 3);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  m_timer = new QTimer(this);
  m_timer->setInterval(kTimerPeriodMs);
  connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

void CDCUProgress::OnInitDialog()
{
  const std::string caption = GetLangString(9, "fileTransfer", 6700);
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row) {
    const DataTypeButton& b = GetDataTypeButton(row);
    QPushButton* button = m_buttons[row];
    // A row without a send text can't be sent, so its button is hidden in the send direction.
    if (m_direction == kSend && !b.sendKey) {
      button->hide();
      continue;
    }
    button->setText(FromUtf8(m_direction == kSend ? ButtonText(b.sendKey, b.sendTextId)
                                                  : ButtonText(b.receiveKey, b.receiveTextId)));
  }
  if (!m_developer) {
    m_buttons[kRowWizard]->setEnabled(false);
    m_buttons[kRowWizard]->hide();
  }
  // These kinds depend on what the scale type supports. Their buttons also need host mode, so
  // without it the four stay disabled whatever the limits say.
  const std::pair<DataTypeRow, bool> kinds[] = {
    {kRowNutri, m_limits.nutrientData != 0},
    {kRowEmail, m_limits.emailAlerts != 0},
    {kRowTotals, m_limits.totals != 0},
    {kRowKeyboard, m_limits.keyboards != 0},
  };
  for (const auto& [row, allowed] : kinds)
    m_buttons[row]->setEnabled(m_hostMode && allowed);
  m_cancel->setText(FromUtf8(GetLangString(9, "cancel", 6718)));

  // The title names the owner's address for a TCP or host transfer, and the serial port otherwise.
  const std::string where =
    OwnerTcpOpen() || m_hostMode ? OwnerAddress() : GetLangString(4, "serialPort", 6036);
  setWindowTitle(FromUtf8(caption + " - " + where));

  // The size must be final before the move, because centring over the owner's window uses half of
  // it. An owner that is no widget leaves the position alone.
  adjustSize();
  if (auto* ownerWidget = qobject_cast<QWidget*>(m_owner.data()))
    move(ownerWidget->window()->frameGeometry().center() - rect().center());
  show();
  SetStatusText(GetLangString(9, "waitingForCommand", 6701));
  m_timer->start();
  // Comes last, when the controls and the timer are ready for the worker's messages. From here on,
  // a set m_worker is what makes the buttons start host jobs.
  if (m_hostMode)
    StartWorker();
}

// The settings are complete before ResumeThread lets the worker run, so it does not start with
// half of them.
void CDCUProgress::StartWorker()
{
  m_worker = std::make_unique<CUpgradeThread>();
  m_worker->SetHostOnly(true);
  m_worker->SetAddress(OwnerAddress());
  m_worker->SetHostDataFile(m_hostFile);
  m_worker->SetVersionIndex(m_versionIndex);
  m_worker->SetKeepUpdate(m_forceUpdate ? 1 : 0);
  m_worker->SetNotifyWindow(this);
  m_worker->ResumeThread();
}

// Gives an empty text when the owner is null or is no IProgressOwner.
std::string CDCUProgress::OwnerAddress() const
{
  const auto* owner = dynamic_cast<const IProgressOwner*>(m_owner.data());
  return owner ? owner->GetScaleAddressText() : std::string();
}

bool CDCUProgress::OwnerTcpOpen() const
{
  const auto* owner = dynamic_cast<const IProgressOwner*>(m_owner.data());
  return owner && owner->IsTcpConnectionOpen();
}

void CDCUProgress::PostToOwner(WPARAM code, LPARAM lParam)
{
  PostAppMessage(m_owner.data(), WM_DCU_MESSAGE, code, lParam);
}

void CDCUProgress::SetStatusText(const std::string& text)
{
  m_statusText = text;
  m_status->setText(FromUtf8(text));
}

void CDCUProgress::SetButtonsEnabled(bool enable)
{
  for (QPushButton* button : m_buttons)
    button->setEnabled(enable);
}

// Leaves the button of this letter as it is and disables the others. A zero or unknown letter
// changes nothing.
void CDCUProgress::SelectDataTypeButton(char letter)
{
  const std::size_t keep = FindDataTypeRowByLetter(letter);
  if (letter == 0 || keep == kDataTypeButtonCount)
    return;
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row)
    if (row != keep)
      m_buttons[row]->setEnabled(false);
}

// An id of -1 enables the whole set and -2 disables it; another id disables the buttons that don't
// carry it, without enabling its own.
void CDCUProgress::EnableDataButtons(int id, int direction)
{
  m_direction = direction;
  if (id == -1 || id == -2) {
    SetButtonsEnabled(id == -1);
    return;
  }
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row)
    if (GetDataTypeButton(row).id != id)
      m_buttons[row]->setEnabled(false);
}

// Starts a send job by its remote code: 10 starts WM_HOST_LOGOS_SEND_ALL. Codes 24 to 33 share the
// keyboard reset job and travel on as its argument, which tells the resets apart. For an unknown
// code just the direction changes.
void CDCUProgress::SendRemoteCommand(int code)
{
  struct Command {
    int code;
    UINT job;
  };
  static constexpr Command kCommands[] = {
    {2, WM_HOST_PLU_SEND_ALL},       {8, WM_HOST_LABELS_SEND_ALL},      {10, WM_HOST_LOGOS_SEND_ALL},
    {15, WM_HOST_LOGOS_DELETE_ALL},  {18, WM_HOST_NUTRI_SEND_ALL},      {20, WM_HOST_EMAIL_ALERT_SEND_ALL},
    {22, WM_HOST_KEYBOARD_SEND_ALL},
  };
  m_direction = kSend;
  if (code >= 24 && code <= 33) {
    StartHostJob(WM_HOST_KEYBOARD_RESET, code);
    return;
  }
  for (const Command& command : kCommands)
    if (command.code == code) {
      StartHostJob(command.job, 0);
      return;
    }
}

// With a worker the row's job starts here; without one the row's remote code goes to the owner.
// Totals always use the receive job, whatever the direction, and first need a choice that becomes
// the job's argument.
void CDCUProgress::OnDataTypeButton(std::size_t row)
{
  const DataTypeButton& b = GetDataTypeButton(row);
  if (m_worker) {
    if (row == kRowTotals) {
      LPARAM argument = 0;
      // A chooser that has been set takes the place of the dialog. Both fill the argument and
      // return false for no choice, and then no job starts.
      const bool chosen = m_totalsChooser ? m_totalsChooser(argument) : [&] {
        CTotalsCollectDlg choice(this);
        if (choice.exec() != QDialog::Accepted)
          return false;
        argument = choice.GetJobArgument();
        return true;
      }();
      if (chosen)
        StartHostJob(b.receiveJob, argument);
      return;
    }
    StartHostJob(m_direction == kSend ? b.sendJob : b.receiveJob, 0);
    return;
  }
  const int code = m_direction == kSend ? b.remoteSend : b.remoteReceive;
  // This kind has no remote code, so there is nothing to ask the owner for.
  if (code == kHostOnly)
    return;
  SendAppMessage(m_owner.data(), WM_DCU_MESSAGE, kRemoteRequest, code);
}

void CDCUProgress::OnPLU() { OnDataTypeButton(kRowPLU); }
void CDCUProgress::OnSystem() { OnDataTypeButton(kRowSystem); }
void CDCUProgress::OnMachine() { OnDataTypeButton(kRowMachine); }
void CDCUProgress::OnLabel() { OnDataTypeButton(kRowLabel); }
void CDCUProgress::OnTotals() { OnDataTypeButton(kRowTotals); }
void CDCUProgress::OnLogo() { OnDataTypeButton(kRowLogo); }
void CDCUProgress::OnCarcass() { OnDataTypeButton(kRowCarcass); }
void CDCUProgress::OnNutri() { OnDataTypeButton(kRowNutri); }
void CDCUProgress::OnEmail() { OnDataTypeButton(kRowEmail); }
void CDCUProgress::OnKeyboard() { OnDataTypeButton(kRowKeyboard); }
void CDCUProgress::OnWizard() { OnDataTypeButton(kRowWizard); }

void CDCUProgress::StartHostJob(UINT job, LPARAM argument)
{
  // One data job per dialog, however the button was reached.
  if (!m_worker || m_jobStarted)
    return;
  if (IsReceiveJob(job)) {
    SetStatusText(GetLangString(9, "collectingData", 6703));
  } else if (IsSendJob(job)) {
    // The file's size becomes the total for the progress text. A missing file has size 0, which
    // selects the text without a total.
    m_total = static_cast<DWORD>(QFileInfo(QString::fromStdString(m_hostFile)).size());
    SetStatusText(GetLangString(9, "sendingData", 6702));
  }
  // The socket is made here but handed to the worker inside the job message. It stays this
  // method's to close if the message can't be posted.
  const qintptr socket = CreateHostSocketHandle();
  if (socket == -1) {
    SocketErrorMsg(kWsaUnknownError);
    // Posted rather than called, so this method has returned before the cancel is handled. No job
    // counts as started yet.
    PostAppMessage(this, kWmClose, 0, 0);
    return;
  }
  m_bytes = 0;
  m_lastBytes = 0;
  m_ticks = 0;
  m_progress->SetPos(0);
  SetButtonsEnabled(false);
  // Deleting logos and resetting a keyboard change the scale, so they count as sending even when
  // the dialog was opened to receive.
  if (job == WM_HOST_LOGOS_DELETE_ALL || job == WM_HOST_KEYBOARD_RESET)
    m_direction = kSend;
  // Set before the post, so a second click is refused even when the post fails.
  m_jobStarted = true;
  if (!m_worker->PostThreadMessage(job, static_cast<WPARAM>(socket), argument)) {
    // A worker that has gone still gives the transfer its end.
    CloseHostSocketHandle(socket);
    // Goes the same way as a worker's own final status. The negative number is stored in an
    // unsigned WPARAM and turned back in OnHostFinalStatus.
    PostAppMessage(this, WM_HOST_FINAL_STATUS, static_cast<WPARAM>(-1116), 0);
  }
}

// For updates without a total the bar just runs round: 99 goes to 100, and 100 goes to 0.
void CDCUProgress::StepProgress()
{
  const int pos = m_progress->GetPos();
  m_progress->SetPos(pos >= 100 ? 0 : pos + 1);
}

// The low 16 bits of wParam hold the total and the next 16 the current position: 0x0005000A means
// 5 of 10 and sets the bar to 50. Bits 16 to 31 of lParam hold a command, whose name is shown on
// the bar unless it is 0.
LRESULT CDCUProgress::OnHostCommsUpdate(WPARAM wParam, LPARAM lParam)
{
  const unsigned total = static_cast<unsigned>(wParam & 0xFFFF);
  const unsigned current = static_cast<unsigned>((wParam >> 16) & 0xFFFF);
  if (total > 0)
    m_progress->SetPos(static_cast<int>(current * 100U / total));
  else
    StepProgress();
  const int command = static_cast<int>((static_cast<unsigned long long>(lParam) >> 16) & 0xFFFF);
  if (command != 0)
    m_progress->SetWindowText(CHComms::GetNetCmdString(command));
  // The first update ends the waiting state: the timer starts to count and a cancel now asks
  // before it acts.
  m_waitingForCommand = false;
  return 1;
}

// Ticks before the first update are left out, so waiting time does not lower the rate. The text is
// rebuilt when the byte count has changed since the last tick.
void CDCUProgress::OnTimer()
{
  if (m_waitingForCommand)
    return;
  ++m_ticks;
  if (m_bytes != m_lastBytes) {
    UpdateProgressText();
    m_lastBytes = m_bytes;
  }
  // Keeps the screen saver away during a long transfer.
  if (++m_idleTicks >= 10) {
    QCursor::setPos(QCursor::pos());
    m_idleTicks = 0;
  }
}

void CDCUProgress::UpdateProgressText()
{
  // Also keeps the rate below from dividing by zero ticks.
  if (m_bytes == 0 || m_ticks == 0)
    return;
  const unsigned long long bytes = m_bytes;
  // A tick counts as two seconds, so this factor and kTimerPeriodMs belong together: 6000 bytes
  // after 3 ticks give 1000 a second.
  const unsigned long long rate = bytes / (static_cast<unsigned long long>(m_ticks) * 2);
  std::string text;
  if (m_total > 0) {
    // The count was widened to 64 bits above, so multiplying it by 100 does not overflow: 3000 of
    // 12000 gives 25.
    const unsigned long long percent = bytes * 100 / m_total;
    if (m_hostMode)
      text = ReplaceArg(ReplaceArg(GetLangString(30, "blockOf", 9012), "%1", bytes), "%2", m_total);
    else if (m_developer)
      text = Printf("%llu%% (%llu Bytes/S)", percent, rate);
    else
      text = Printf("%llu%%", percent);
  } else if (m_hostMode) {
    text = ReplaceArg(GetLangString(30, "dataBlocksRxd", 9013), "%1", bytes);
  } else if (m_developer) {
    text = Printf("%llu Bytes/S", rate);
  } else {
    text = Printf("%llu ", bytes) + GetLangString(9, "charsReceived", 6706);
  }
  m_progress->SetWindowText(text);
}

LRESULT CDCUProgress::OnHostFinalStatus(WPARAM wParam, LPARAM)
{
  // Going through the signed LPARAM brings a negative result back: -1116 arrives as a huge
  // unsigned number and is -1116 again here.
  const int result = static_cast<int>(static_cast<LPARAM>(wParam));
  // The end is shown once; a later status is dropped.
  if (m_finished)
    return 1;
  if (m_asking) {
    // The cancel question is on screen: the end is told when it is answered.
    m_deferredFinal = result;
    m_finalDeferred = true;
    return 1;
  }
  ShowFinal(result);
  return 1;
}

void CDCUProgress::ShowFinal(int result)
{
  // Set before the message boxes below, because they run an event loop in which another final
  // status or a cancel can arrive.
  m_finished = true;
  m_timer->stop();
  // A minimised owner is brought back first, so the result does not appear over a hidden window.
  if (auto* ownerWidget = qobject_cast<QWidget*>(m_owner.data()))
    if (ownerWidget->window()->isMinimized())
      ownerWidget->window()->showNormal();
  hide();
  // A critical failure is told first and hides any result map. Otherwise a filled map means that
  // not everything went through, and the report lists it; an empty map leaves the plain result
  // text.
  if (CHComms::IsCriticalFailure(result)) {
    TzMessageBox(HostErrorMsg(result), TZ_MB_OK | TZ_MB_ICONSTOP);
  } else if (m_worker && !m_worker->GetResultMap().empty()) {
    TzMessageBox(GetLangString(30, "notAllData", 9026), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    if (m_reportViewer) {
      m_reportViewer(m_worker->GetResultMap());
    } else {
      CHostReport report(nullptr, nullptr);
      // The report reads the worker's own map, so the worker must live until exec() returns.
      report.SetResultMap(&m_worker->GetResultMap());
      report.exec();
    }
  } else {
    TzMessageBox(HostErrorMsg(result), TZ_MB_OK | TZ_MB_ICONINFORMATION);
  }
  // Comes after the boxes and the report, since the owner ends the dialog on this message.
  PostToOwner(kEndTransfer, 0);
}

void CDCUProgress::HoldWorker()
{
  if (!m_worker || !m_worker->IsRunning())
    return;
  // Made anew for each question, so a hold left over from an earlier one can't close or open this
  // gate.
  m_hold = std::make_shared<HoldGate>();
  // Runs on the worker's thread when it next serves its queue (between two
  // steps of a transfer), so it never stops the worker inside a step.
  QMetaObject::invokeMethod(
    m_worker.get(),
    [gate = m_hold] {
      std::unique_lock<std::mutex> lock(gate->mutex);
      // The condition is tested before waiting, so a worker that gets here after the answer passes
      // straight through. Without an answer it goes on after kLongestHold.
      gate->released.wait_for(lock, kLongestHold, [&] { return !gate->held; });
    },
    Qt::QueuedConnection);
}

void CDCUProgress::ReleaseWorker()
{
  if (!m_hold)
    return;
  {
    std::lock_guard<std::mutex> lock(m_hold->mutex);
    // Changed under the mutex; otherwise the worker could test the old value and miss the wake-up
    // before it starts to wait.
    m_hold->held = false;
  }
  m_hold->released.notify_all();
  // Dropping the gate makes a further call do nothing, so the destructor can call this after
  // OnCancel has.
  m_hold.reset();
}

void CDCUProgress::OnCancel()
{
  if (m_asking || m_finished)
    return;
  // No update has come yet, so the owner is told to end without a question.
  if (m_waitingForCommand) {
    PostToOwner(kEndTransfer, 0);
    return;
  }
  // The question runs an event loop. This flag turns away a second cancel during it and makes
  // OnHostFinalStatus put the end aside.
  m_asking = true;
  if (m_hostMode)
    HoldWorker();
  const bool yes =
    TzMessageBox(GetLangString(30, "cancelTransfer", 9011), TZ_MB_YESNO | TZ_MB_ICONQUESTION) == TZ_IDYES;
  if (m_hostMode) {
    // Posted while the worker is still held, so the request is already in its queue when
    // ReleaseWorker lets it go on.
    if (yes && m_worker)
      m_worker->PostThreadMessage(WM_HOST_CANCEL_TRANSFER, 0, 0);
    ReleaseWorker();
  } else if (yes) {
    PostToOwner(kCancelLink, 0);
  }
  m_asking = false;
  // A transfer that ended during the question is reported now, whichever answer was given.
  // m_asking is already cleared.
  if (m_finalDeferred) {
    m_finalDeferred = false;
    ShowFinal(m_deferredFinal);
  }
}

void CDCUProgress::reject()
{
  // Escape and the close button cancel; the owner ends the dialog.
  OnCancel();
}

void CDCUProgress::closeEvent(QCloseEvent* event)
{
  // Refusing the event keeps the dialog open: closing is just a request to cancel, and the owner
  // decides when the dialog goes.
  event->ignore();
  OnCancel();
}

bool CDCUProgress::event(QEvent* event)
{
  // Messages from the worker arrive as Qt events; other events go on to QDialog.
  CAppMessageEvent* msg = AsAppMessage(event);
  if (!msg)
    return QDialog::event(event);
  if (m_destroying)
    return true;
  switch (msg->Message()) {
  case WM_HOST_COMMS_UPDATE:
    msg->SetResult(OnHostCommsUpdate(msg->WParam(), msg->LParam()));
    return true;
  case WM_HOST_FINAL_STATUS:
    msg->SetResult(OnHostFinalStatus(msg->WParam(), msg->LParam()));
    return true;
  case kWmClose:
    OnCancel();
    return true;
  default:
    return QDialog::event(event);
  }
}
