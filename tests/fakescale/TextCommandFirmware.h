// The scale's programs as its text commands see them: which program runs (the
// application, "wide", or the boot loader, "narrow"), the two images it holds,
// where the PC's TFTP server is, and a log of its TFTP transfers. Shared
// between the test's thread and the scale's thread.
//
// A fetched image replaces the program that does not run: the boot loader
// while the application runs, the application while the boot loader runs. An
// LK-family application programs its own application image.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>

namespace fakescale {

enum class ScaleProgram { Application, BootLoader };
enum class ScaleImage { BootLoader, Application };

struct TftpTransfer {
  enum class Kind { Get, Put };
  Kind kind = Kind::Get;
  QByteArray name;  // as the PC gave it
  ScaleImage image = ScaleImage::BootLoader;  // fetched into, or put from
  qsizetype bytes = 0;  // moved
  bool ok = false;
  QString error;  // empty when ok
};

inline constexpr int kDefaultTftpTimeoutMs = 10000;

class TextCommandFirmware {
public:
  TextCommandFirmware();

  void SetProgram(ScaleProgram program);
  ScaleProgram Program() const;
  // An LK-family scale answers ":LKAPPEXE:" while its application runs.
  void SetLkFamily(bool lk);
  bool LkFamily() const;
  // The answer to ":WHICHEXE:": ":WIDEEXE:", ":NARROWEXE:" or ":LKAPPEXE:".
  QByteArray ProgramWord() const;
  // What a restart command does to the program: ":REBOOTWIDE:" starts the
  // application, ":REBOOTNARROW:" the boot loader, ":REBOOTCOLD:",
  // ":REBOOTWARM:" and ":REBOOTFACTORY:" the one that runs. False for any
  // other verb.
  bool Restart(const QByteArray& verb);
  int Restarts() const;

  void SetImage(ScaleImage image, const QByteArray& bytes);
  QByteArray Image(ScaleImage image) const;
  // The image a fetch replaces now.
  ScaleImage FetchTarget() const;

  // The PC's TFTP server; a null address: none known, transfers fail.
  void SetTftpServer(const QHostAddress& address, quint16 port);
  QHostAddress TftpAddress() const;
  quint16 TftpPort() const;
  std::atomic<int> tftpTimeoutMs{kDefaultTftpTimeoutMs};
  // While a restart lasts the text-command port refuses connections.
  std::atomic<int> restartMs{0};

  // The next `times` transfer requests fail without a transfer.
  void InjectTftpError(int times = 1);
  bool TakeTftpError();

  void LogTransfer(const TftpTransfer& transfer);
  QList<TftpTransfer> Transfers() const;
  void ClearTransfers();

private:
  mutable std::mutex m_mutex;
  ScaleProgram m_program = ScaleProgram::Application;
  bool m_lk = false;
  int m_restarts = 0;
  QByteArray m_bootImage;
  QByteArray m_appImage;
  QHostAddress m_tftpAddress;
  quint16 m_tftpPort = 0;
  int m_tftpErrors = 0;
  QList<TftpTransfer> m_transfers;
};

}  // namespace fakescale
