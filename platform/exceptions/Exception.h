// Root of the exceptions that the system's classes throw. They are thrown and
// caught by value (catch by reference); the run-time class record lets a
// catcher ask which kind it holds, as the system's code does.
#pragma once
#include "tz418L1_export.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <exception>

class TZ418L1_EXPORT CException : public CObject, public std::exception {
  TZ_DECLARE_DYNAMIC(CException)
public:
  ~CException() override;
  const char* what() const noexcept override;

protected:
  CException() = default;
  CException(const CException&) = default;
  CException& operator=(const CException&) = default;
};
