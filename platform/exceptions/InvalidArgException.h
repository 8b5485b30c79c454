// The framework's invalid-argument exception: an index outside an array, a
// null where an object is required. Thrown by value, caught by reference.
#pragma once
#include "tz418L1_export.h"
#include "platform/exceptions/Exception.h"

class TZ418L1_EXPORT CInvalidArgException : public CException {
  TZ_DECLARE_DYNAMIC(CInvalidArgException)
public:
  CInvalidArgException();
  ~CInvalidArgException() override;
  CInvalidArgException(const CInvalidArgException&) = default;
  CInvalidArgException& operator=(const CInvalidArgException&) = default;
};

[[noreturn]] TZ418L1_EXPORT void AfxThrowInvalidArgException();
