// The exception that abandons a transfer: the user cancelled it, or the data
// being converted or sent is wrong. Thrown by value; the catcher reads the
// cause and the host message that subsystem 6 reports for it.
#pragma once
#include "tz418L1_export.h"

#include <exception>

class TZ418L1_EXPORT CCancelException : public std::exception {
public:
  // Causes.
  enum EXERR : int {
    userCancelled = -1, // the user cancelled
    badData = -2,       // the data being converted or sent is wrong
  };
  // Host messages derived from the causes.
  static constexpr int kHostMessageBadData = -104;
  static constexpr int kHostMessageCancelled = -105;

  CCancelException() noexcept : CCancelException(userCancelled, 0) {}
  // The host message follows the cause for -1 and -2; any other cause keeps
  // the one given.
  explicit CCancelException(int cause, int hostMessage = 0) noexcept;

  int GetCause() const noexcept { return m_cause; }
  int GetHostMessage() const noexcept { return m_hostMessage; }
  const char* what() const noexcept override;

  int m_cause;
  int m_hostMessage;
};
