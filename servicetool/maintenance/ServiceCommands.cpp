/*
 * Turns clicks on the service buttons into single text commands for the scale. install finds or
 * makes the buttons and connects them. A handler runs its chooser dialog where it has one, keeps
 * the choice in a public field, looks up the verb for it and passes the built frame to
 * sendCommand. That is the common exit: it checks the connection and reports failures, so a
 * handler looks at its result only when something must follow. A reboot does go on: it ends the
 * connection after sending, and btnReboot2_Click adds the wait, the reconnection and the
 * configuration request.
 */
#include "servicetool/maintenance/ServiceCommands.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/StartupHooks.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/WaitCursor.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/selBootform.h"
#include "servicetool/maintenance/selMemtform.h"
#include "servicetool/maintenance/sellogform.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// One row of the tables below: a dialog's choice number and the text command sent for it.
struct VerbOfChoice
{
  int choice;
  const char* verb;
};

constexpr VerbOfChoice rebootVerbs[] = {{selBootform::Warm, ":REBOOTWARM:"},
                                        {selBootform::Cold, ":REBOOTCOLD:"},
                                        {selBootform::BootLoader, ":REBOOTNARROW:"},
                                        {selBootform::FactoryReset, ":REBOOTFACTORY:"}};

constexpr VerbOfChoice logVerbs[] = {{sellogform::SystemLog, ":SYSTEMLOG:"},
                                     {sellogform::KeyLog, ":KEYLOG:"},
                                     {sellogform::CommsLog, ":COMMSLOG:"},
                                     {sellogform::AllLogs, ":ALLLOGS:"}};

constexpr VerbOfChoice memTestVerbs[] = {{selMemtform::InternalPools, ":MEMTEST:"},
                                         {selMemtform::PluFile, ":PLUTEST:"},
                                         {selMemtform::LiveTransactions, ":LIVETEST:"},
                                         {selMemtform::AuditStore, ":AUDITTEST:"}};

// The table's size is deduced from the array, so rows can be added without a count to maintain.
// Null means the choice has no row and no plain command; selMemtform::MemoryDump is such a case,
// because its command needs arguments.
template <std::size_t N>
const char* verbOf(const VerbOfChoice (&table)[N], int choice)
{
  for (const VerbOfChoice& entry : table)
    if (entry.choice == choice)
      return entry.verb;
  return nullptr;
}

constexpr char historyVerb[] = ":HISTORY:";
constexpr char dateTimeVerb[] = ":DATETIME:";
constexpr char enqBootVerb[] = ":ENQBOOT:";
constexpr char propertyVerb[] = ":PROPERTY:";
constexpr char memDumpVerb[] = ":MEMDUMP:";

// The window's own button of that name, or a new one at the end of the
// general-utilities frame.
QPushButton* utilityButton(frmMain& window, const char* name)
{
  const QString objectName = QString::fromLatin1(name);
  // The search covers the whole window, so a button of this name is used wherever it stands and no
  // second one is made.
  if (auto* existing = window.findChild<QPushButton*>(objectName))
    return existing;
  auto* frame = window.findChild<QGroupBox*>(QStringLiteral("fraGenUtil"));
  // Without the frame a new button has no place; install tests for null and leaves that command
  // unwired.
  if (!frame)
    return nullptr;
  auto* button = new QPushButton(frame);
  button->setObjectName(objectName);
  if (auto* layout = qobject_cast<QBoxLayout*>(frame->layout()))
    layout->addWidget(button);
  else if (frame->layout())
    frame->layout()->addWidget(button);
  return button;
}

} // namespace

ServiceCommands::ServiceCommands(frmMain& window)
  : QObject(&window)
  , m_window(window)
{
}

ServiceCommands* ServiceCommands::install(frmMain& window)
{
  // Call install once per window: each call makes a new object and adds its connections to the
  // same buttons, so after a second call one click would run two handlers.
  auto* commands = new ServiceCommands(window);
  const std::pair<const char*, void (ServiceCommands::*)()> clicks[] = {
      {"cmdSysLog", &ServiceCommands::cmdSysLog_Click},
      {"cmdFlashHistory", &ServiceCommands::cmdFlashHistory_Click},
      {"btnDateUpdate", &ServiceCommands::btnDateUpdate_Click},
      {"cmdMemTest", &ServiceCommands::cmdMemTest_Click}};
  for (const auto& [name, slot] : clicks)
    if (QPushButton* button = utilityButton(window, name))
      connect(button, &QPushButton::clicked, commands, slot);
  // cmdReboot_Click returns bool, so it does not fit the table of void members above and is
  // connected on its own.
  if (QPushButton* button = utilityButton(window, "cmdReboot"))
    connect(button, &QPushButton::clicked, commands, [commands] { commands->cmdReboot_Click(); });
  // The enquiry goes on the button's release, whichever mouse button it was.
  if (QPushButton* button = utilityButton(window, "cmdEnqBoot"))
    button->installEventFilter(commands);
  // This button is looked up but not created: a window without it has no reboot-and-reconnect.
  if (auto* button = window.findChild<QPushButton*>(QStringLiteral("btnReboot2")))
    connect(button, &QPushButton::clicked, commands, &ServiceCommands::btnReboot2_Click);
  return commands;
}

// Callers ignore the returned code and read the choice from the dialog, so what is sent depends on
// that choice and not on how the dialog was closed.
int ServiceCommands::run(QDialog& dialog) { return m_runDialog ? m_runDialog(dialog) : dialog.exec(); }

bool ServiceCommands::sendCommand(const QByteArray& frame)
{
  ScaleConnection& connection = m_window.connection();
  if (!m_window.connectionState().scaleConnected) {
    connection.ShowNotConnectedError();
    return false;
  }
  // Only a ServiceToolError becomes a report and a false result; other exceptions pass on to the
  // caller. The window's error hook, when set, takes the place of the connection's own handler.
  try {
    connection.Send(frame);
    return true;
  } catch (const ServiceToolError& error) {
    if (m_window.hooks().standardErrorHandler)
      m_window.hooks().standardErrorHandler(error.Number(), error.Description());
    else
      connection.StandardErrorHandler(error);
    return false;
  }
}

bool ServiceCommands::cmdReboot_Click()
{
  // Tested before the dialog opens, so that no reboot is chosen that cannot be sent. sendCommand
  // tests again, since the connection may end while the dialog is open.
  if (!m_window.connectionState().scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return false;
  }
  // Comes before the dialog, which is constructed with the CPU type held in the connection state.
  m_window.queryCpuType();
  {
    selBootform dialog(m_window.connectionState().scaleCpuType, &m_window);
    run(dialog);
    rebootChoice = dialog.rebootChoice();
  }
  const char* verb = verbOf(rebootVerbs, rebootChoice);
  // A choice without a verb ends here, before the label is cleared or the connection touched.
  if (!verb)
    return false;
  if (auto* label = m_window.findChild<QLabel*>(QStringLiteral("lblWhichEXE")))
    label->clear();
  if (!sendCommand(TextCommandFrame::Build(verb)))
    return false;
  // The scale goes away without a word: the connection ends here at once.
  m_window.connection().TriggerDisconnect();
  return true;
}

void ServiceCommands::btnReboot2_Click()
{
  // Copied before cmdReboot_Click ends the connection, so the length of the wait does not depend
  // on what the state holds afterwards.
  const int notedCpuType = m_window.connectionState().scaleCpuType;
  // Without a reboot there is nothing to wait for, and reconnecting would
  // toggle a live connection off.
  if (!cmdReboot_Click())
    return;
  // Events handled during the wait or the reconnection may destroy the window and, with it, this
  // child object. The guarded pointer is a local, so it can still be asked then.
  QPointer<ServiceCommands> alive(this);
  WaitCursor hourglass;
  // 20 seconds for the LK family, 3.5 for other CPU types.
  const double seconds = restartWaitSeconds(notedCpuType);
  if (m_wait)
    m_wait(seconds);
  else
    FrmSumm::delay(seconds);
  // The order of the test matters: m_window is a member and may be read only after alive has shown
  // that this object still exists.
  if (!alive || m_window.appClosing)
    return;
  m_window.cmdConnect_Click();
  if (!alive || m_window.appClosing)
    return;
  // Going through the button fetches the configuration just as a user's click would; click() does
  // nothing while the button is disabled.
  if (auto* getConfig = m_window.findChild<QPushButton*>(QStringLiteral("btnGetConf")))
    getConfig->click();
}

void ServiceCommands::cmdSysLog_Click()
{
  {
    // The chooser opens even without a connection; the not-connected report then follows from
    // sendCommand, once a log has been chosen.
    sellogform dialog(&m_window);
    run(dialog);
    logChoice = dialog.logChoice();
  }
  if (const char* verb = verbOf(logVerbs, logChoice))
    sendCommand(TextCommandFrame::Build(verb));
}

void ServiceCommands::cmdFlashHistory_Click() { sendCommand(TextCommandFrame::Build(historyVerb)); }

// Days, months and times are padded with zeros, so the 5th goes out as 05 and the length stays the
// same.
QByteArray ServiceCommands::dateTimeArgument(const QDateTime& at)
{
  // Fixed digits and separators, whatever the PC's locale.
  return at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toLatin1();
}

void ServiceCommands::btnDateUpdate_Click()
{
  const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
  sendCommand(TextCommandFrame::Build(dateTimeVerb, {dateTimeArgument(now)}));
}

void ServiceCommands::cmdEnqBoot_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
  if (button != Qt::LeftButton)
    return;
  sendCommand(TextCommandFrame::Build(modifiers.testFlag(Qt::ControlModifier) ? propertyVerb : enqBootVerb));
}

bool ServiceCommands::eventFilter(QObject* watched, QEvent* event)
{
  // The filter sits on cmdEnqBoot alone, so watched needs no test. The clicked signal carries
  // neither the mouse button nor the modifier keys, hence the raw release event.
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* release = static_cast<QMouseEvent*>(event);
    cmdEnqBoot_MouseUp(release->button(), release->modifiers());
  }
  // The base class returns false, so the button still receives the release; swallowing it here
  // would leave the button looking pressed.
  return QObject::eventFilter(watched, event);
}

void ServiceCommands::cmdMemTest_Click()
{
  if (!m_window.connectionState().scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return;
  }
  {
    selMemtform dialog(&m_window);
    run(dialog);
    memTestChoice = dialog.memTestChoice();
    // The dump arguments are copied only for a dump, so another test leaves the previous ones in
    // place.
    if (memTestChoice == selMemtform::MemoryDump) {
      memDumpStartAddr = dialog.memDumpStartAddr();
      memDumpByteCount = dialog.memDumpByteCount();
      memDumpColumns = dialog.memDumpColumns();
    }
  }
  // The memory dump has no row in the table and falls to the second branch, which sends start
  // address, byte count and columns in that order.
  if (const char* verb = verbOf(memTestVerbs, memTestChoice))
    sendCommand(TextCommandFrame::Build(verb));
  else if (memTestChoice == selMemtform::MemoryDump)
    sendCommand(TextCommandFrame::Build(memDumpVerb, {memDumpStartAddr.toLatin1(), memDumpByteCount.toLatin1(),
                                                      memDumpColumns.toLatin1()}));
}
