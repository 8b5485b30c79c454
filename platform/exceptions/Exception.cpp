#include "platform/exceptions/Exception.h"

TZ_IMPLEMENT_DYNAMIC(CException, CObject)

CException::~CException() = default;

const char* CException::what() const noexcept
{
  return GetRuntimeClass()->m_lpszClassName;
}
