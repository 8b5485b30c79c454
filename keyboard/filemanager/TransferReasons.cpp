#include "keyboard/filemanager/TransferReasons.h"

#include "comms/link/DCUBase.h"
#include "comms/report/HostErrorMsg.h"
#include "comms/report/SocketErrorMsg.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"

#include <QString>

namespace transferreason {

namespace {

constexpr int kRefused = 10061;
constexpr int kTimedOut = 10060;

QString Text(const char* key, UINT id) { return QString::fromStdString(GetLangString(4, key, id)); }

std::string LostAt(const QString& where, const QString& of)
{
  return Text("connectionLostAt", 6457).arg(where, of).toStdString();
}

} // namespace

std::string ConnectionFailed(int socketError)
{
  if (socketError == kRefused)
    return Text("connectionRefused", 6455).toStdString();
  if (socketError == kTimedOut)
    return NoAnswer();
  return SocketErrorText(socketError);
}

std::string NoAnswer() { return Text("noAnswerInTime", 6456).toStdString(); }

std::string Amount(unsigned long long bytes)
{
  constexpr unsigned long long kKilo = 1024;
  if (bytes < kKilo)
    return std::to_string(bytes) + " bytes";
  if (bytes < kKilo * kKilo)
    return std::to_string((bytes + kKilo / 2) / kKilo) + " KB";
  return QString::number(static_cast<double>(bytes) / static_cast<double>(kKilo * kKilo), 'f', 1).toStdString() +
         " MB";
}

std::string LinkFailed(int linkError, unsigned long long done, unsigned long long total)
{
  switch (linkError) {
  case dculink::kErrTimedOut:
    // The connection ended, or nothing more came: where the file stood.
    return LostAt(QString::fromStdString(Amount(done)),
                  total > 0 ? QString::fromStdString(Amount(total)) : QStringLiteral("?"));
  case dculink::kErrNoDC3:
    return Text("fileRefused", 6458).toStdString();
  case dculink::kErrNoDC3InTime:
    return NoAnswer();
  default:
    return CDCUBase::GetErrorText(static_cast<UINT>(linkError));
  }
}

std::string HostFailed(int result, int done, int total)
{
  if (result == CHComms::kConnectionLost)
    return LostAt(Text("recordNumber", 6460).arg(done + 1), total > 0 ? QString::number(total) : QStringLiteral("?"));
  return HostErrorMsg(result);
}

std::string TooSlow(int done, int total, long long seconds)
{
  return Text("tooSlowToFinish", 6459)
    .arg(QString::number(done), QString::number(total), QString::number(seconds))
    .toStdString();
}

} // namespace transferreason
