// The cancel exception's host messages and text.
#include "core/CancelException.h"

// Causes -1 and -2 override the argument: badData with 7 reports -104, while another cause keeps
// the 7.
CCancelException::CCancelException(int cause, int hostMessage) noexcept
  : m_cause(cause),
    m_hostMessage(cause == badData         ? kHostMessageBadData
                  : cause == userCancelled ? kHostMessageCancelled
                                           : hostMessage)
{
}

const char* CCancelException::what() const noexcept
{
  // The texts are literals, so the pointer stays valid after the exception is gone.
  switch (m_cause) {
  case userCancelled: return "transfer cancelled";
  case badData: return "transfer abandoned: wrong data";
  default: return "transfer abandoned";
  }
}
