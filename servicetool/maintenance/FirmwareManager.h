// Firmware management on the main window's "cmdManageSoftware" button:
// program a new application or packaged file into the connected scale,
// recall its application or boot loader into a file on this PC, or show
// which firmware a file holds. The scale moves the files itself over TFTP
// with this program's TFTP server: a file to program is staged into the
// server's folder and the scale is given that plain name; a recalled program
// is put there under a fresh plain name and moved to the engineer's path
// when the scale reports success. The scale's status replies, its EXE mode
// and its compile date reach this object through the window's reply router.
#pragma once

#include "servicetool/core/ReplyRouter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class ServiceToolError;
class animform;
class frmMain;

class FirmwareManager : public QObject, public ReplyHandlers
{
  Q_OBJECT

public:
  // Waits of the procedure, in seconds.
  struct Timing
  {
    double exeModeWait = 0.6;     // what has arrived after ":WHICHEXE:" counts
    double compileDateWait = 3.0; // as long as the CPU type query waits
    double rebootWarmWait = 0.4;  // before the connection ends after ":REBOOTWARM:"
  };

  // Lives as long as the window (its child).
  explicit FirmwareManager(frmMain& window);
  ~FirmwareManager() override;

  // Makes one for the window, wires the "cmdManageSoftware" button of the
  // general utilities frame and registers for the replies it owns.
  static FirmwareManager* install(frmMain& window);
  static FirmwareManager* of(frmMain& window);

  // The whole procedure; any run-time failure ends it through the
  // connection's common error report.
  void cmdManageSoftware_Click();

  int softwareOperation() const { return m_softwareOperation; }
  // The progress window; null until the first transfer.
  animform* progressWindow() const;

  void setTiming(const Timing& timing) { m_timing = timing; }
  // The progress window's tick; tests shorten it.
  void setProgressTickInterval(int milliseconds);
  // How a modal dialog is run; tests answer without a user.
  using RunDialog = std::function<int(QDialog& dialog)>;
  void setRunDialog(RunDialog run) { m_runDialog = std::move(run); }

  // Reply reactions.
  void TransferStatusOk() override;
  void TransferStatusError() override;
  void ExeModeReply(int exeMode) override;
  void CompiledDateReply() override;

private:
  struct PendingPut
  {
    QString name;        // as the scale puts it into the server's folder
    QString destination; // where the engineer wants it
  };

  void run();
  void program();
  void recall();
  void queryFileFirmware();
  // False (after saying so) when the scale rejects the file for its family.
  bool acceptIncompatibleFile(const QString& path);
  // False (after saying so) for a path the scale cannot take as single-byte text.
  bool singleBytePath(const QString& path);
  bool confirm(const QString& question, const QString& title);
  void startVideo();
  void stopVideo();
  bool programs() const;
  void reportError(const ServiceToolError& error);
  int runDialog(QDialog& dialog);

  frmMain& m_window;
  // Ends with the connection, which the window destroys before its router.
  ReplyRouter::Registration m_registration;
  Timing m_timing;
  RunDialog m_runDialog;
  QPointer<animform> m_animform;
  int m_progressTickMs = 0;
  qint16 m_softwareOperation = 0;
  std::optional<PendingPut> m_pendingPut;
};
