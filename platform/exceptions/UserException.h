// The framework's user exception: thrown once the user has been told what is
// wrong, so that the operation ends without a further message. A failed data
// exchange check throws it.
#pragma once
#include "tz418L1_export.h"
#include "platform/exceptions/Exception.h"

class TZ418L1_EXPORT CUserException : public CException {
  TZ_DECLARE_DYNAMIC(CUserException)
public:
  CUserException() = default;
  ~CUserException() override;
  CUserException(const CUserException&) = default;
  CUserException& operator=(const CUserException&) = default;
};

[[noreturn]] TZ418L1_EXPORT void AfxThrowUserException();
