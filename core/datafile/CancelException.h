// The exception that abandons a transfer: the user cancelled, or the data
// being converted or sent is wrong. Thrown by value; the host message is what
// the transfer's entry point returns.
#pragma once
#include "tz418L1_export.h"
#include "platform/exceptions/Exception.h"
#include "platform/types/WinTypes.h"

class TZ418L1_EXPORT CCancelException : public CException {
  TZ_DECLARE_DYNAMIC(CCancelException)
public:
  enum EXERR : std::int32_t {
    userCancelled = -1,
    badData = -2,
    connectionLost = -3, // the connection to the scale has ended: nothing more can be exchanged
  };
  // Host messages of the two causes.
  static constexpr LONG kHostMsgBadData = -104;
  static constexpr LONG kHostMsgUserCancelled = -105;

  // The host message follows from the cause (ExceptionToHostMsg).
  explicit CCancelException(EXERR cause = userCancelled, LONG hostMsg = 0);
  ~CCancelException() override;
  CCancelException(const CCancelException&) = default;
  CCancelException& operator=(const CCancelException&) = default;

  const char* what() const noexcept override;

  // -2 gives -104, -1 gives -105; any other cause keeps hostMsg.
  static LONG ExceptionToHostMsg(EXERR cause, LONG hostMsg);

  EXERR m_cause;
  LONG m_hostMsg;
};

[[noreturn]] TZ418L1_EXPORT void AfxThrowCancelException(CCancelException::EXERR cause, LONG hostMsg);
