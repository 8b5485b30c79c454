/*
 * Lets callers throw the invalid-argument exception, by value, through a plain function call.
 */
#include "platform/exceptions/InvalidArgException.h"

TZ_IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

CInvalidArgException::CInvalidArgException() = default;

CInvalidArgException::~CInvalidArgException() = default;

void AfxThrowInvalidArgException()
{
  throw CInvalidArgException();
}
