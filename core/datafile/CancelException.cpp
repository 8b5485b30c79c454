/*
 * Settles the host message while the exception is built: the constructor sends the cause and the
 * caller's message through ExceptionToHostMsg, so for two of the causes the caller's value is
 * dropped.
 */
#include "core/datafile/CancelException.h"

TZ_IMPLEMENT_DYNAMIC(CCancelException, CException)

CCancelException::CCancelException(EXERR cause, LONG hostMsg)
  : m_cause(cause), m_hostMsg(ExceptionToHostMsg(cause, hostMsg))
{
}

CCancelException::~CCancelException() = default;

const char* CCancelException::what() const noexcept
{
  switch (m_cause) {
  case userCancelled: return "cancelled by the user";
  case badData: return "wrong data in the transfer";
  case connectionLost: return "the connection to the scale was lost";
  default: return "transfer abandoned";
  }
}

LONG CCancelException::ExceptionToHostMsg(EXERR cause, LONG hostMsg)
{
  // badData with a hostMsg of 7 gives -104, while connectionLost with 7 keeps 7.
  switch (cause) {
  case badData: return kHostMsgBadData;
  case userCancelled: return kHostMsgUserCancelled;
  default: return hostMsg;
  }
}

void AfxThrowCancelException(CCancelException::EXERR cause, LONG hostMsg)
{
  throw CCancelException(cause, hostMsg);
}
