// The PC's TFTP server as the service tool runs it: Debian's in.tftpd as a
// child of this program, serving only the tool's own TFTP folder (under the
// data folder). Scales fetch staged copies of the engineer's files from it
// and put recalled programs and plot files into it, from where they are
// taken to where the engineer wants them. Only a server this run started is
// ever stopped. Its settings are kept as the server's registry values
// ("HKEY_LOCAL_MACHINE\SOFTWARE\TFTPD32").
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CTftpServer;
class frmMain;

class TftpServerControl : public QObject
{
  Q_OBJECT

public:
  // The server's key and its values: the four numbers the tool fixes, the
  // folder it serves, and where it listens (ours, kept when present).
  static inline const QString keyPath = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\TFTPD32");
  static inline const QString timeoutValue = QStringLiteral("Timeout");
  static inline const QString securityLevelValue = QStringLiteral("SecurityLevel");
  static inline const QString maxRetransmitValue = QStringLiteral("MaxRetransmit");
  static inline const QString showProgressBarValue = QStringLiteral("ShowProgressBar");
  static inline const QString baseDirectoryValue = QStringLiteral("BaseDirectory");
  static inline const QString serverAddressValue = QStringLiteral("ServerAddress");
  static inline const QString serverPortValue = QStringLiteral("ServerPort");
  static inline const QString defaultServerAddress = QStringLiteral("0.0.0.0");
  static constexpr quint16 defaultServerPort = 69;
  // The served folder's name in the data folder.
  static inline const QString folderName = QStringLiteral("tftp");
  // Error numbers: the server cannot start (or does not run), a file cannot
  // be staged.
  static constexpr int serverStartError = 53;
  static constexpr int fileCopyError = 75;

  // The folder the server serves: "tftp" in the data folder.
  static QString servedFolder();

  // Made by install() as a child of the window.
  explicit TftpServerControl(QObject* parent = nullptr);
  ~TftpServerControl() override; // stops the server it started

  // Sets the window's hooks (server settings at start-up, the Help menu's
  // server properties, the stop at closing) and makes the control.
  static TftpServerControl& install(frmMain& window);
  // The window's control; null before install().
  static TftpServerControl* of(frmMain& window);

  // The server's settings to their fixed values, at start-up.
  static void setTftpServerDefaults();
  // The Help menu's "TFTP Server Properties" message.
  static void showTftpServerProperties();

  // Starts the server when it is not running. Throws ServiceToolError when
  // it cannot (the program missing, no rights, the port taken).
  void ensureTftpServerRunning();
  bool isRunning() const;
  void stop();

  // Copies the file into the served folder; the plain name to give the
  // scale. Throws ServiceToolError when the server does not run or the copy
  // fails.
  QString stage(const QString& path);
  // A fresh plain name, unused in the folder, under which a scale may put a
  // file meant for destination.
  QString nameForPut(const QString& destination) const;
  // Moves a file a scale put into the folder to destination (never
  // half-written). False, with the reason in error, when it is missing.
  bool takeFile(const QString& name, const QString& destination, QString* error = nullptr);

  // The address and port the server listens on (settings of its own, 0.0.0.0
  // and 69 by default; tests use a high port on 127.0.0.1).
  QString address() const;
  quint16 port() const;
  QString folder() const;

private:
  std::unique_ptr<CTftpServer> m_server;
};
