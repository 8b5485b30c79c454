// The database exception's construction and text.
#include "platform/dao/DaoException.h"

#include <utility>

// Builds the layer's exceptions and throws them by value. Both throw helpers end in these
// constructors; the file helper fixes the code to kFileError and adds the system's error number.
CDaoException::CDaoException(long code, std::string description, std::string source)
  : m_bHasErrorInfo(true), m_errorInfo{code, std::move(source), std::move(description)}
{
}

CDaoException::CDaoException(long code, std::string description, int systemError)
  : CDaoException(code, std::move(description))
{
  m_nSystemError = systemError;
}

const char* CDaoException::what() const noexcept
{
  // The text belongs to this object and lasts only as long as it.
  return m_bHasErrorInfo ? m_errorInfo.m_strDescription.c_str() : "database error";
}

void AfxThrowDaoException(long code, const std::string& description)
{
  throw CDaoException(code, description);
}

void AfxThrowDaoFileException(int systemError, const std::string& description)
{
  throw CDaoException(CDaoException::kFileError, description, systemError);
}
