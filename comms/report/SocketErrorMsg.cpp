/*
 * Turns Qt socket errors into Windows Sockets numbers and looks those up in a short table of
 * translated texts for the message box. A number outside the table still gets a generic text with
 * the number appended.
 */
#include "comms/report/SocketErrorMsg.h"

#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"


namespace {

struct ErrorText {
  int error;
  const char* key;
  unsigned defaultId;
};

constexpr int kTextCategory = 3;

constexpr ErrorText kErrorTexts[] = {
  {10050, "networkIsDown", 5603},
  {10054, "connectionReset", 5604},
  {10056, "socketAlreadyConnected", 5605},
  {10057, "socketNotConnected", 5606},
  {10064, "hostIsDown", 5607},
  {10065, "noRouteToHost", 5608},
};

} // namespace

int WsaErrorFromSocketError(QAbstractSocket::SocketError error)
{
  switch (error) {
  case QAbstractSocket::ConnectionRefusedError: return 10061;
  case QAbstractSocket::RemoteHostClosedError: return 10054;
  case QAbstractSocket::HostNotFoundError: return 11001;
  case QAbstractSocket::SocketAccessError: return 10013;
  case QAbstractSocket::SocketResourceError: return 10055;
  case QAbstractSocket::SocketTimeoutError: return 10060;
  case QAbstractSocket::DatagramTooLargeError: return 10040;
  case QAbstractSocket::NetworkError: return 10050;
  case QAbstractSocket::AddressInUseError: return 10048;
  case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
  case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
  case QAbstractSocket::UnfinishedSocketOperationError: return 10036;
  case QAbstractSocket::OperationError: return 10022;
  // Qt errors without a case above, such as the proxy and TLS ones, end here and are shown as the
  // generic text with "-1".
  default: return kWsaUnknownError;
  }
}

std::string SocketErrorText(int error)
{
  if (error == kWsaBaseError)
    return {};
  for (const ErrorText& entry : kErrorTexts)
    if (entry.error == error)
      return GetLangString(kTextCategory, entry.key, entry.defaultId);
  // A refused connection maps to 10061, which the table lacks, so its text is the generic one
  // followed by " - 10061".
  return GetLangString(kTextCategory, "socketError", 5609) + " - " + std::to_string(error);
}

void SocketErrorMsg(int error)
{
  // SocketErrorText returns an empty text for this number, so without the check an empty box would
  // appear.
  if (error == kWsaBaseError)
    return;
  TzMessageBox(SocketErrorText(error), TZ_MB_OK | TZ_MB_ICONWARNING);
}
