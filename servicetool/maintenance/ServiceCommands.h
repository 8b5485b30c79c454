// The one-shot service commands of the general-utilities frame: reboot (and,
// from the configuration tab, reboot and reconnect), the diagnostic logs, the
// flash history, the scale's clock, the boot and property enquiries, and the
// memory tests and dump. Each sends one text command; the scale's answers are
// plain text the reply dispatcher shows in the message window.
#pragma once

#include "servicetool/core/ScaleConnectionState.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include <functional>

class QDialog;
class frmMain;

class ServiceCommands : public QObject
{
  Q_OBJECT

public:
  // Lives as long as the window (its child).
  explicit ServiceCommands(frmMain& window);

  // Creates one for the window and wires cmdReboot, cmdSysLog,
  // cmdFlashHistory, btnDateUpdate, cmdEnqBoot and cmdMemTest (added to
  // fraGenUtil when the window has none of that name) and btnReboot2.
  static ServiceCommands* install(frmMain& window);

  // The reboot chooser, then the reboot; true when a reboot went out and the
  // connection was ended here.
  bool cmdReboot_Click();
  // Reboot, wait for the scale to restart, reconnect and fetch the
  // configuration; stops when no reboot went out.
  void btnReboot2_Click();
  void cmdSysLog_Click();
  void cmdFlashHistory_Click();
  void btnDateUpdate_Click();
  // Only the left button counts; Ctrl asks for the properties instead.
  void cmdEnqBoot_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void cmdMemTest_Click();

  // "dd.mm.yyyy hh:mm:ss", 19 characters.
  static QByteArray dateTimeArgument(const QDateTime& at);

  // The last choices of the dialogs and the dump's arguments.
  int rebootChoice = 0;
  int logChoice = 0;
  int memTestChoice = 0;
  QString memDumpStartAddr;
  QString memDumpByteCount;
  QString memDumpColumns;

  // How a modal dialog is run; tests replace it to answer without a user.
  using RunDialog = std::function<int(QDialog& dialog)>;
  void setRunDialog(RunDialog run) { m_runDialog = std::move(run); }
  // The PC clock the date command reads.
  using Clock = std::function<QDateTime()>;
  void setClock(Clock clock) { m_clock = std::move(clock); }
  // The wait for a rebooting scale; by default FrmSumm::delay.
  using Wait = std::function<void(double seconds)>;
  void setWait(Wait wait) { m_wait = std::move(wait); }

  // Seconds a rebooting scale is given before the reconnection.
  static constexpr double restartWaitSeconds(int scaleCpuType) { return scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily ? 20.0 : 3.5; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // As every scale command sends: the not-connected report without a
  // connection, the common error report on a failure. True when sent.
  bool sendCommand(const QByteArray& frame);
  int run(QDialog& dialog);

  frmMain& m_window;
  RunDialog m_runDialog;
  Clock m_clock;
  Wait m_wait;
};
